#include "host/tests/fake_unit_test_registry.h"

#include "platform/com/class_objects.h"

namespace fake {

HRESULT FakeUnitTestRegistry::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IUnitTestRegistry) return E_NOINTERFACE;
    *object = static_cast<IUnitTestRegistry*>(this);
    return S_OK;
}

HRESULT FakeUnitTestRegistry::AddTest(IUnknown* test)
{
    tests.emplace_back(test);
    return S_OK;
}

FakeUnitTestRegistry& InstallUnitTestRegistry()
{
    static FakeUnitTestRegistry registry;
    static const bool installed = [] {
        DWORD cookie = 0;
        CoRegisterClassObject(CLSID_UnitTestRegistry, &registry, CLSCTX_INPROC_SERVER,
                              REGCLS_MULTIPLEUSE, &cookie);
        return true;
    }();
    (void)installed;
    return registry;
}

}  // namespace fake
