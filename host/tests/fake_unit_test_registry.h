#pragma once

// A stand-in of the host's unit-test registry: keeps every test handed to it, in order.

#include <vector>

#include "host/framework_interfaces.h"
#include "platform/com/com_ptr.h"

namespace fake {

class FakeUnitTestRegistry final : public IUnitTestRegistry {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT AddTest(IUnknown* test) override;

    std::vector<ComPtr<IUnknown>> tests;
};

// The process's registry, registered as the class object of CLSID_UnitTestRegistry.
FakeUnitTestRegistry& InstallUnitTestRegistry();

}  // namespace fake
