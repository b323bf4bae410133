#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "foundation/boot_log.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fresh_process.h"
#include "host/tests/test_objects.h"
#include "platform/com/class_objects.h"
#include "platform/com/ole_initialize.h"
#include "platform/win32/module.h"

namespace {

using host_tests::ExpectInFreshProcess;
using host_tests::PlainObject;

fake::FakeFramework* LoadedFramework()
{
    const HMODULE library = GetModuleHandleW(L"Mox.dll");
    if (library == nullptr) return nullptr;
    using Accessor = fake::FakeFramework* (*)();
    const auto accessor = reinterpret_cast<Accessor>(GetProcAddress(library, "HostTestsFramework"));
    return accessor != nullptr ? accessor() : nullptr;
}

void QuietBootLog() { VSK::SetBootLogSink([](std::string_view) {}); }

// Makes test objects on request, as the host's test-document class does.
class GetterDocumentClass final : public IMOXClassObjectFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IMOXClassObjectFactory) return E_NOINTERFACE;
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (outer != nullptr || iid != IID_IHostTestObject) return E_NOINTERFACE;
        return made.QueryInterface(IID_IUnknown, object);
    }

    LONG references = 0;
    PlainObject made;
};

TEST(HostGetters, FetchOnceKeepNoReferenceAndAskAgainAfterAMiss)
{
    ExpectInFreshProcess([] {
        fake::InstallFramework();
        fake::FakeFramework& framework = fake::Framework();
        const LONG heldByRegistration = framework.references;

        IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
        EXPECT_EQ(registry, static_cast<IMOXClassObjectRegistry*>(&framework));
        EXPECT_EQ(MOX::GetClassObjectRegistry(), registry);
        EXPECT_EQ(framework.queries[IID_IMOXClassObjectRegistry], 1);
        EXPECT_NE(MOX::GetEventManager(), nullptr);
        EXPECT_NE(MOX::GetMessageDispatcher(), nullptr);
        EXPECT_NE((COMClassObjectAccessor<IMessageFactory, &CLSID_MOXFrameWork>::Get()), nullptr);

        EXPECT_EQ(MOX::GetMessageCreator(), static_cast<IMessageCreator*>(&framework));
        EXPECT_EQ(MOX::GetMessageCreator(), static_cast<IMessageCreator*>(&framework));
        EXPECT_EQ(framework.objectRequests[MessageCreatorKey], 1);

        // Nothing under the key yet: asked again until something is there.
        EXPECT_EQ(MOX::GetHostObject8000001A(), nullptr);
        EXPECT_EQ(MOX::GetHostObject8000001A(), nullptr);
        EXPECT_EQ(framework.objectRequests[HostObject8000001AKey], 2);

        // Classes the host has not registered: null, and the framework library is not loaded
        // while the framework itself is known.
        EXPECT_EQ(MOX::GetUnitTestRegistry(), nullptr);
        EXPECT_EQ(MOX::GetApplicationObject(), nullptr);
        EXPECT_EQ(GetModuleHandleW(L"Mox.dll"), nullptr);
        // Every reference the getters and the fallback's check were given went back.
        EXPECT_EQ(framework.references, heldByRegistration);
    });
}

TEST(HostGetters, KeyedObjectsComeFromTheClassRegistryUnderTheirMessageIds)
{
    ExpectInFreshProcess([] {
        fake::InstallFramework();
        fake::FakeFramework& framework = fake::Framework();
        PlainObject objectFactory(IID_IMOXObjectFactory);
        GetterDocumentClass testDocuments;
        ULONG factoryKey = 0;
        ULONG testDocumentKey = 0;
        MsgIdClass<&ObjectFactoryKeyGUID, 0>::GetMsgId(&factoryKey);
        MsgIdClass<&TestDocumentKeyGUID, 0>::GetMsgId(&testDocumentKey);
        EXPECT_EQ(factoryKey & 0xFFFF, 0u);
        EXPECT_NE(factoryKey, testDocumentKey);

        IUnknown* made = reinterpret_cast<IUnknown*>(1);
        MOX::GetHostObjectAD6CD303(&made);
        EXPECT_EQ(made, nullptr);

        framework.objects[factoryKey] = &objectFactory;
        framework.objects[testDocumentKey] = &testDocuments;
        EXPECT_EQ(MOX::GetObjectFactory(), &objectFactory);
        EXPECT_EQ(objectFactory.references, 0);

        for (int call = 0; call < 2; ++call) {
            MOX::GetHostObjectAD6CD303(&made);
            EXPECT_EQ(made, &testDocuments.made);
        }
        // Each new object is the caller's; the class object is kept without a reference.
        EXPECT_EQ(testDocuments.made.references, 2);
        EXPECT_EQ(testDocuments.references, 0);
        EXPECT_EQ(framework.objectRequests[testDocumentKey], 2);
    });
}

TEST(HostGetters, UnregisteredFrameworkIsLoadedFromBesideTheProgram)
{
    ExpectInFreshProcess([] {
        ASSERT_EQ(GetModuleHandleW(L"Mox.dll"), nullptr);
        IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
        fake::FakeFramework* loaded = LoadedFramework();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(registry, static_cast<IMOXClassObjectRegistry*>(loaded));
        EXPECT_EQ(MOX::GetClassObjectRegistry(), registry);
        EXPECT_EQ(loaded->queries[IID_IMOXClassObjectRegistry], 1);
        // The framework's registration holds the one reference left.
        EXPECT_EQ(loaded->references, 1);
        EXPECT_EQ(standin::ole_initialize_count(), 1u);
        EXPECT_NE(MOX::GetEventManager(), nullptr);
    });
}

TEST(HostGetters, OleInitialisedByTheHostStillLetsTheFrameworkLoad)
{
    ExpectInFreshProcess([] {
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        EXPECT_NE(MOX::GetMessageDispatcher(), nullptr);
        EXPECT_NE(LoadedFramework(), nullptr);
        EXPECT_EQ(standin::ole_initialize_count(), 2u);
    });
}

TEST(HostGetters, FailingFrameworkLeavesTheGetterNullAndTheProcessRunning)
{
    ExpectInFreshProcess([] {
        QuietBootLog();
        setenv("HOST_TESTS_FRAMEWORK_FAILS", "1", 1);
        EXPECT_EQ(MOX::GetClassObjectRegistry(), nullptr);
        EXPECT_EQ(MOX::GetClassObjectRegistry(), nullptr);
        EXPECT_EQ(MOX::GetMessageCreator(), nullptr);
        // A host that registers the framework later is found on the next call.
        fake::InstallFramework();
        EXPECT_EQ(MOX::GetClassObjectRegistry(),
                  static_cast<IMOXClassObjectRegistry*>(&fake::Framework()));
    });
}

TEST(HostGetters, RefusedOleLoadsNothing)
{
    ExpectInFreshProcess([] {
        QuietBootLog();
        standin::set_ole_initialize_failure(hresult_from_bits(0x80010106));
        EXPECT_EQ(MOX::GetEventManager(), nullptr);
        EXPECT_EQ(GetModuleHandleW(L"Mox.dll"), nullptr);
        EXPECT_EQ(standin::ole_initialize_count(), 0u);
    });
}

TEST(OleInitialize, CountsPerThreadAndAnswersSFalseOnARepeat)
{
    std::thread([] {
        EXPECT_EQ(OleInitialize(reinterpret_cast<void*>(1)), E_INVALIDARG);
        EXPECT_EQ(OleInitialize(nullptr), S_OK);
        EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
        EXPECT_EQ(standin::ole_initialize_count(), 2u);
        OleUninitialize();
        OleUninitialize();
        OleUninitialize();
        EXPECT_EQ(standin::ole_initialize_count(), 0u);
        EXPECT_EQ(OleInitialize(nullptr), S_OK);
        OleUninitialize();
    }).join();
}

}  // namespace
