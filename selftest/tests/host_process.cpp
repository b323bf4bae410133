/*
 * Brings the host up once for the whole test program and gives tests three tools on top of it: the
 * loaded module, a spy on a document's sampling part, and a settable clock. The environment loads
 * the framework before it makes the host objects and takes them down in reverse. A SamplingSpy
 * call is first counted, in some methods noted with its arguments, and then passed to the wrapped
 * document, whose result is returned.
 */
#include "host_process.h"

#include "foundation/mox_framework_loader.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/module_library.h"
#include "platform/win32/system_time.h"

#include <gtest/gtest.h>

namespace selftest_testing {
namespace {

class HostEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Kept before the check below: a failed ASSERT returns from SetUp at once, and TearDown
        // still needs the holder to reset. host_objects_ is then null, which its reset accepts.
        framework_ = &VSK::LoadMoxFramework();
        ASSERT_TRUE(framework_->IsLoaded()) << "Mox.so beside the test program";
        host_objects_ = std::make_unique<kymora::hostobjects::HostObjectsRegistration>();
    }
    // Revoked and freed while the platform's tables still exist, not at exit.
    void TearDown() override
    {
        host_objects_.reset();
        framework_->Reset();
    }

private:
    VSK::MoxFrameworkHolder* framework_ = nullptr;
    std::unique_ptr<kymora::hostobjects::HostObjectsRegistration> host_objects_;
};

// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

}  // namespace

struct LoadedModule::Library {
    kymora::hostobjects::ModuleLibrary module{kymora::hostobjects::module_beside_program()};
};

LoadedModule::LoadedModule() : library_(std::make_unique<Library>())
{
    // EXPECT does not stop a constructor, so after a failed registration the object still exists
    // and its destructor still unloads.
    EXPECT_EQ(library_->module.register_class_objects(kymora::hostobjects::application_object()), S_OK);
}

LoadedModule::~LoadedModule()
{
    library_->module.unload();
}

HRESULT SamplingSpy::QueryInterface(REFIID iid, void** object)
{
    // All three ids give the spy itself, so a caller that asks for the sampling part and then for
    // its link stays on the spy. No reference is counted: the test that made the spy must keep it
    // alive.
    if (iid == IID_IUnknown || iid == IID_IDocumentSampling || iid == IID_ISamplingLink) {
        *object = static_cast<ISamplingLink*>(this);
        return S_OK;
    }
    return document_->QueryInterface(iid, object);
}

// Takes the same two steps a caller would, document to sampling part to link, anew for each
// forwarded call. The result is null when either step finds nothing, and the forwarding methods
// use it unchecked, so the wrapped document must offer both.
ComPtr<ISamplingLink> SamplingSpy::link() const
{
    ComPtr<IUnknown> part;
    ComPtr<ISamplingLink> found;
    document_->QueryInterface(IID_IDocumentSampling, reinterpret_cast<void**>(part.ReleaseAndGetAddressOf()));
    if (part) part->QueryInterface(IID_ISamplingLink, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    return found;
}

HRESULT SamplingSpy::CanSample(BSTR* reason, VARIANT_BOOL* can)
{
    ++calls;
    return link()->CanSample(reason, can);
}

HRESULT SamplingSpy::BeginSampling(ULONG reserved)
{
    ++calls;
    return link()->BeginSampling(reserved);
}

HRESULT SamplingSpy::StartRecord(ULONG reserved, IVazorDataSource* source, double tickInterval, double startTime,
                                 double reserved2, ULONG reserved3, ULONG reserved4, ULONG recordOption,
                                 VARIANT_BOOL reserved5)
{
    ++calls;
    // Noted before the call is passed on, so a record the document refuses is listed too.
    records.push_back({source, tickInterval, startTime});
    return link()->StartRecord(reserved, source, tickInterval, startTime, reserved2, reserved3, reserved4,
                               recordOption, reserved5);
}

HRESULT SamplingSpy::TicksAvailable(LONG count)
{
    ++calls;
    ticks.push_back(count);
    return link()->TicksAvailable(count);
}

HRESULT SamplingSpy::EndRecord(ULONG reserved, ULONG* word)
{
    ++calls;
    return link()->EndRecord(reserved, word);
}

HRESULT SamplingSpy::EndSampling(VARIANT_BOOL reserved)
{
    ++calls;
    return link()->EndSampling(reserved);
}

HRESULT SamplingSpy::SetChannel(LONG channel, LONG enabled, VARIANT_BOOL enabledFlag, IUnknown* settings,
                                SamplingPeriod channelPeriod, const SamplingPeriod* tickPeriod, ULONG kind,
                                IVazorDataSource* source)
{
    ++calls;
    // The tick period is copied out of its pointer, which must not be null; the copy stays
    // readable after the caller's own value is gone.
    channels.push_back({channel, enabled, enabledFlag, ComPtr<IUnknown>(settings), channelPeriod, *tickPeriod, kind,
                        source});
    return link()->SetChannel(channel, enabled, enabledFlag, settings, channelPeriod, tickPeriod, kind, source);
}

void SetClock(std::int64_t seconds)
{
    // FILETIME counts 100 ns steps from 1601, and the constant is 1970 on that scale: second 1
    // becomes 116444736010000000.
    const std::int64_t ticks = seconds * 10000000 + 116444736000000000;
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME system{};
    FileTimeToSystemTime(&time, &system);
    standin::set_system_time(system);
}

}  // namespace selftest_testing
