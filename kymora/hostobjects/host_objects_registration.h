#pragma once

#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/win32/windows_types.h"

namespace kymora::hostobjects {

// The host's own class objects made known to COM before a module loads: the application
// object and the unit-test registry, each unless it is known already. What this registered is
// revoked when it goes.
class KYMORA_HOSTOBJECTS_API HostObjectsRegistration {
public:
    // Throws std::runtime_error when COM refuses a registration.
    HostObjectsRegistration();
    HostObjectsRegistration(const HostObjectsRegistration&) = delete;
    HostObjectsRegistration& operator=(const HostObjectsRegistration&) = delete;
    ~HostObjectsRegistration();

private:
    DWORD application_cookie_ = 0;
    DWORD unit_test_registry_cookie_ = 0;
};

}  // namespace kymora::hostobjects
