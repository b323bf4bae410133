// The framework library as the module's fallback finds it beside the test program: it hands
// out the fake framework, or fails when HOST_TESTS_FRAMEWORK_FAILS is set.
#include <cstdlib>

#include "host/tests/fake_framework.h"
#include "platform/platform_api.h"

PLATFORM_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    *object = nullptr;
    if (clsid != CLSID_MOXFrameWork || std::getenv("HOST_TESTS_FRAMEWORK_FAILS") != nullptr)
        return CLASS_E_CLASSNOTAVAILABLE;
    return fake::Framework().QueryInterface(iid, object);
}

// The library's framework, for the tests to tell it from their own.
PLATFORM_API fake::FakeFramework* HostTestsFramework() { return &fake::Framework(); }
