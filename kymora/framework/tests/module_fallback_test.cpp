// The module in a host that did not register the framework: it loads Mox.so itself through
// its fallback. Each scenario runs in a fresh run of this program, as a module starts.

#include "foundation/si_prefix.h"
#include "host/host_getters.h"
#include "host/host_seams_binding.h"
#include "host/message_class_guids.h"
#include "host/message_handler.h"
#include "host/message_ids.h"
#include "host/proxy_event_handler.h"
#include "host/subject.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/services/document_calc.h"
#include "platform/com/class_objects.h"
#include "platform/com/ole_initialize.h"
#include "platform/com/query_interface.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kymora::framework::testing {
namespace {

void ExpectInFreshProcess(void (*scenario)())
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The platform's module table is made first so that it goes last at exit, after
            // the framework library that the scenario's loader frees then.
            HMODULE program = nullptr;
            GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                               reinterpret_cast<LPCWSTR>(&ExpectInFreshProcess), &program);
            FreeLibrary(program);
            scenario();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A message-handler node of the module that records the ids it accepts, as the module's event
// handlers accept them.
class Node final : public MOXMessageHandler {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        static constexpr InterfaceEntry interfaces[] = {
            make_interface_entry<Node, IMessageHandler>(IID_IMessageHandler)};
        return query_interface_from_table(this, interfaces, iid, object);
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        const ULONG left = --references;
        if (left == 0) delete this;
        return left;
    }
    ULONG HandleMessage(IMessage* message) override
    {
        if (!AcceptsMessage(message)) return 0;
        ULONG id = 0;
        message->GetId(&id);
        seen.push_back(id);
        return MOXMessageHandler::HandleMessage(message);
    }

    ULONG references = 1;
    std::vector<ULONG> seen;
};

// A model of the module: an observable object.
class Model final : public MOXSubject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        static constexpr InterfaceEntry interfaces[] = {
            make_interface_entry<Model, ISubject>(IID_ISubject)};
        return query_interface_from_table(this, interfaces, iid, object);
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

std::vector<ULONG> changes;

// A plain object of the module (a view) that watches models through its proxy.
class View : public MOX::MOXEventTableOwner<View, MOXCppEventHandler> {
public:
    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{
            MOX::OnObserverEvent(MsgIdClass<&TavrinDocumentGUID, 33>::GetMsgId, &View::Changed),
        };
        return table;
    }
    void Changed(ULONG flags) { changes.push_back(flags); }
};

void ObserversAttachSubscribeAreNotifiedAndRemoved()
{
    ULONG changed = 0, other = 0;
    MsgIdClass<&TavrinDocumentGUID, 33>::GetMsgId(&changed);
    MsgIdClass<&TavrinDocumentGUID, 38>::GetMsgId(&other);
    const ULONG pending = 0x14;
    Model model;
    {
        View view;
        view.AddEventSource(&model);
        EXPECT_EQ(model.Notify(changed, &pending), S_OK);
        EXPECT_EQ(model.Notify(other, &pending), S_OK);
        EXPECT_EQ(changes, std::vector<ULONG>{0x14});
    }
    // The view's proxy has left the event manager with the view.
    model.Notify(changed, &pending);
    EXPECT_EQ(changes.size(), 1u);
}

void FirstGetterLoadsTheFrameworkAndTheSecondAttemptSuppliesTheCache()
{
    void* object = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_MOXFrameWork, MOX::HostClassContext, nullptr, IID_IUnknown,
                               &object),
              REGDB_E_CLASSNOTREG);

    IMOXClassObjectRegistry* const registry = MOX::GetClassObjectRegistry();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(MOX::GetClassObjectRegistry(), registry);
    ASSERT_EQ(CoGetClassObject(CLSID_MOXFrameWork, MOX::HostClassContext, nullptr,
                               IID_IMOXClassObjectRegistry, &object),
              S_OK);
    EXPECT_EQ(object, registry);
    EXPECT_EQ(standin::ole_initialize_count(), 1u);
    EXPECT_TRUE(standin::message_boxes().empty());

    EXPECT_NE(MOX::GetEventManager(), nullptr);
    EXPECT_NE(MOX::GetMessageDispatcher(), nullptr);
    EXPECT_NE(MOX::GetMessageCreator(), nullptr);
    EXPECT_NE((COMClassObjectAccessor<IMessageFactory, &CLSID_MOXFrameWork>::Get()), nullptr);
    EXPECT_NE(MOX::GetObjectFactory(), nullptr);
    // Each call makes a new test document.
    IUnknown* testObject = nullptr;
    IUnknown* secondTestObject = nullptr;
    MOX::GetHostObjectAD6CD303(&testObject);
    MOX::GetHostObjectAD6CD303(&secondTestObject);
    ASSERT_NE(testObject, nullptr);
    ASSERT_NE(secondTestObject, nullptr);
    EXPECT_NE(testObject, secondTestObject);
    void* calc = nullptr;
    EXPECT_EQ(testObject->QueryInterface(IID_IDocumentCalc, &calc), S_OK);
    static_cast<IUnknown*>(calc)->Release();
    secondTestObject->Release();
    testObject->Release();

    // The foundation's units come from the engine's factory behind the host object factory.
    MOX::ConnectHostSeams();
    IUnitName* units = nullptr;
    VSK::PrefixedUnit(L"Pa", 9).CreateHostUnits(&units);
    ASSERT_NE(units, nullptr);
    IVSKString* text = nullptr;
    ASSERT_EQ(units->GetText(&text), S_OK);
    EXPECT_EQ(calc::string_text(text), L"kPa");
    text->Release();
    units->Release();

    // The module's message ids come from the engine's one registry.
    ULONG analyze = 0;
    MsgIdClass<&TavrinDocumentGUID, 21>::GetMsgId(&analyze);
    EXPECT_EQ(analyze, (ULONG{calc::CalcRegistry::instance().class_id(TavrinDocumentGUID)} << 16) | 21);
}

void AMessageSentInTheModulesHandlerTreeReachesItsRoot()
{
    auto* root = new Node;
    auto* sender = new Node;
    root->AddHandler(sender);
    ASSERT_EQ(sender->Target(), root);

    struct ViewOpening {
        ULONG kind;
        ULONG view_type;
    };
    const MessageRecord<ViewOpening> record{0x80010000, 0, {4, 0x00120002}};
    // The root offers it to its sub-handlers, which take none of it.
    EXPECT_EQ(sender->SendMessage(sender->Target(), record, 0), S_FALSE);
    EXPECT_EQ(root->seen, std::vector<ULONG>{0x80010000});
    EXPECT_EQ(sender->seen, std::vector<ULONG>{0x80010000});
    // Not back to the part that sent it.
    EXPECT_EQ(sender->SendMessage(sender->Target(), record, MessageFlagNotToSender), S_FALSE);
    EXPECT_EQ(sender->seen.size(), 1u);
    EXPECT_EQ(root->seen.size(), 2u);

    root->RemoveHandler(sender);
    sender->Release();
    root->Release();
}

// A class object of a module library, which the process may unload before it ends: no call
// may reach it then.
bool moduleUnloaded = false;

class ModuleClassObject final : public IMOXClassObject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        static constexpr InterfaceEntry interfaces[] = {
            make_interface_entry<ModuleClassObject, IMOXClassObject>(IID_IMOXClassObject)};
        return query_interface_from_table(this, interfaces, iid, object);
    }
    ULONG AddRef() override { return Called(); }
    ULONG Release() override { return Called(); }
    HRESULT GetMessageId(ULONG* id) override
    {
        static constexpr GUID ModuleClassGuid = {
            0x2C7E4B90, 0x51A3, 0x4D0F, {0x8E, 0x61, 0x3B, 0x9A, 0x04, 0xD2, 0x7C, 0x15}};
        *id = ULONG{calc::CalcRegistry::instance().class_id(ModuleClassGuid)} << 16;
        return S_OK;
    }
    HRESULT GetKindGuid(const GUID** kind) override
    {
        *kind = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetNameBstr(BSTR*) override { return E_NOTIMPL; }
    HRESULT IsKind(const GUID*) override { return S_FALSE; }

private:
    static ULONG Called()
    {
        if (moduleUnloaded) std::abort();
        return 1;
    }
};

void RegistrationsAreNotReleasedWhenTheProcessEnds()
{
    static ModuleClassObject classObject;
    ASSERT_EQ(MOX::GetClassObjectRegistry()->RegisterClassObject(&classObject), S_OK);
    moduleUnloaded = true;
}

TEST(ModuleWithoutRegisteredFramework, RegistrationsAreNotReleasedWhenTheProcessEnds)
{
    ExpectInFreshProcess(RegistrationsAreNotReleasedWhenTheProcessEnds);
}

TEST(ModuleWithoutRegisteredFramework, FirstGetterLoadsItThroughTheLoaderAndTheSecondAttemptSuppliesTheCache)
{
    ExpectInFreshProcess(FirstGetterLoadsTheFrameworkAndTheSecondAttemptSuppliesTheCache);
}

TEST(ModuleWithoutRegisteredFramework, AMessageSentInTheModulesHandlerTreeReachesItsRoot)
{
    ExpectInFreshProcess(AMessageSentInTheModulesHandlerTreeReachesItsRoot);
}

TEST(ModuleWithoutRegisteredFramework, ObserversAttachSubscribeAreNotifiedAndRemoved)
{
    ExpectInFreshProcess(ObserversAttachSubscribeAreNotifiedAndRemoved);
}

// Set in a copy of this program that runs where no Mox.so lies beside it.
constexpr const char* LibraryMissingVariable = "KYMORA_FRAMEWORK_TESTS_LIBRARY_MISSING";

TEST(ModuleWithoutFrameworkLibrary, GettersAnswerNullAndTheProcessGoesOn)
{
    if (std::getenv(LibraryMissingVariable) == nullptr)
        GTEST_SKIP() << "runs in a copy of the program without Mox.so";
    EXPECT_EQ(MOX::GetClassObjectRegistry(), nullptr);
    EXPECT_EQ(MOX::GetMessageDispatcher(), nullptr);
    EXPECT_EQ(MOX::GetEventManager(), nullptr);
    WORD classId = 7;
    EXPECT_FALSE(MsgIdClass<&TavrinDocumentGUID>::TryGetClassId(classId));
    EXPECT_EQ(classId, 0);
    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(L"Zevar failed to load ", 0), 0u);
    EXPECT_NE(boxes[0].text.find(L"Mox.dll"), std::wstring::npos);
}

TEST(ModuleWithoutFrameworkLibrary, RunsInACopyOfTheProgramWithoutTheLibrary)
{
    if (std::getenv(LibraryMissingVariable) != nullptr) GTEST_SKIP() << "the copy itself";
    namespace fs = std::filesystem;
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const fs::path folder = fs::temp_directory_path() / ("kymora-framework-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / program.filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    ASSERT_FALSE(fs::exists(folder / "Mox.so"));

    // The copy finds the platform's libraries where the program's lie.
    const std::string command = std::string(LibraryMissingVariable) + "=1 LD_LIBRARY_PATH='" +
                                program.parent_path().string() + "' '" + copy.string() +
                                "' --gtest_filter=ModuleWithoutFrameworkLibrary."
                                "GettersAnswerNullAndTheProcessGoesOn > '" +
                                (folder / "output").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "see " << (folder / "output");
    if (status == 0) fs::remove_all(folder);
}

}  // namespace
}  // namespace kymora::framework::testing
