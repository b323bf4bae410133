#pragma once

#include "foundation/mox_framework_loader.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_ptr.h"

#include <stdexcept>

namespace app {

// A service of the host framework (CLSID_MOXFrameWork) as the program's own code reaches it.
// Throws std::runtime_error when the framework is not registered or lacks the interface.
template <class Interface>
ComPtr<Interface> framework_service(REFIID iid)
{
    ComPtr<Interface> service;
    if (FAILED(CoGetClassObject(CLSID_MOXFrameWork, CLSCTX_INPROC_SERVER, nullptr, iid,
                                reinterpret_cast<void**>(service.ReleaseAndGetAddressOf()))) ||
        !service)
        throw std::runtime_error("the host framework library is not loaded");
    return service;
}

}  // namespace app
