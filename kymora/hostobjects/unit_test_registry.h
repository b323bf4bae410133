#pragma once

#include "host/framework_interfaces.h"
#include "host/unit_test_interface.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/process_object.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace kymora::hostobjects {

// The host's registry of self-tests (CLSID_UnitTestRegistry): it keeps each test handed to it,
// in arrival order, until the module that gave it is unloaded.
class KYMORA_HOSTOBJECTS_API UnitTestRegistry final
    : public ProcessObject<IUnitTestRegistry, IID_IUnitTestRegistry> {
public:
    // Keeps the test's IUnitTest (one reference) and journals it with its place, 1 upward in
    // arrival order within the module's load. E_POINTER for null; E_FAIL while the host
    // refuses and E_NOINTERFACE without IUnitTest, keeping nothing.
    HRESULT AddTest(IUnknown* test) override;

    std::vector<ComPtr<IUnitTest>> tests() const;

private:
    void drop(IUnitTest* test);

    mutable std::mutex mutex_;
    std::vector<ComPtr<IUnitTest>> tests_;
};

KYMORA_HOSTOBJECTS_API UnitTestRegistry& unit_test_registry();

}  // namespace kymora::hostobjects
