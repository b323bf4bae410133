#include "foundation/module_instance.h"
#include "foundation/show_pre_release_version.h"
#include "host/host_seams_binding.h"
#include "host/module_object.h"
#include "host/module_registration.h"
#include "host/module_version.h"
#include "platform/owl/module.h"

// Process attach and detach: the module object lives from load to unload.
namespace {

__attribute__((constructor)) void AttachProcess()
{
    Tavrin::RegisterModuleVersion(VSK::ModuleInstance());
    Tavrin::SetModule(new OWL::TModule(nullptr, VSK::ModuleInstance(), true));
    MOX::ConnectHostSeams();
    VSK::ShowPreReleaseVersion();
}

__attribute__((destructor)) void DetachProcess()
{
    delete Tavrin::Module();
    Tavrin::SetModule(nullptr);
    Tavrin::UnregisterModuleVersion(VSK::ModuleInstance());
}

}  // namespace

// The module's one export: the host calls it once after loading the library. No exception
// leaves it: it answers the exception's HRESULT instead.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterClassObjects(IUnknown* host)
{
    try {
        return Tavrin::RegisterModule(host);
    } catch (...) {
        return Tavrin::HResultOfCurrentException();
    }
}
