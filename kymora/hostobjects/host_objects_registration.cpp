/*
 * Registers two host objects with COM for as long as a HostObjectsRegistration lives. The
 * constructor takes the application object first and the unit-test registry second, keeping the
 * cookie of each, and the destructor revokes them in reverse order. A cookie of 0 means that
 * nothing was registered here, so nothing is revoked.
 */
#include "kymora/hostobjects/host_objects_registration.h"

#include "host/framework_interfaces.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/unit_test_registry.h"
#include "platform/com/class_objects.h"

#include <stdexcept>
#include <string>

namespace kymora::hostobjects {
namespace {

// 0 when the class is known to COM already: what someone else registered stays theirs.
DWORD register_class(REFCLSID clsid, IUnknown* object, const char* what)
{
    void* known = nullptr;
    if (SUCCEEDED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, &known))) {
        // The lookup is only a probe, so the reference it returned goes back at once.
        static_cast<IUnknown*>(known)->Release();
        return 0;
    }
    DWORD cookie = 0;
    const HRESULT result =
        CoRegisterClassObject(clsid, object, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (FAILED(result))
        throw std::runtime_error(std::string("the host could not register its ") + what);
    return cookie;
}

}  // namespace

HostObjectsRegistration::HostObjectsRegistration()
    : application_cookie_(register_class(CLSID_MOXApplication, application_object(),
                                         "application object"))
{
    try {
        unit_test_registry_cookie_ =
            register_class(CLSID_UnitTestRegistry, &unit_test_registry(), "unit-test registry");
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the first registration has
        // to be undone here.
        if (application_cookie_ != 0) CoRevokeClassObject(application_cookie_);
        throw;
    }
}

HostObjectsRegistration::~HostObjectsRegistration()
{
    if (unit_test_registry_cookie_ != 0) CoRevokeClassObject(unit_test_registry_cookie_);
    if (application_cookie_ != 0) CoRevokeClassObject(application_cookie_);
}

}  // namespace kymora::hostobjects
