// A stand-in for the host's framework library: its DllGetClassObject hands out one static
// class object (or, built with FAKE_MOX_FAILS, fails). The object is torn down at exit like
// any library's static; a release after that ends the process with status 3.
#include <cstdio>
#include <cstdlib>

#include "foundation/mox_framework_loader.h"
#include "platform/com/unknown.h"
#include "platform/platform_api.h"

namespace {

bool destroyed = false;

class FrameworkClassObject : public IUnknown {
public:
    ~FrameworkClassObject() { destroyed = true; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override
    {
        if (destroyed) {
            std::fputs("FakeMox: class object released after its destruction\n", stderr);
            std::_Exit(3);
        }
        return static_cast<ULONG>(--references);
    }

    LONG references = 0;
};

FrameworkClassObject classObject;

} // namespace

PLATFORM_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
#ifdef FAKE_MOX_FAILS
    (void)clsid;
    (void)iid;
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
#else
    if (clsid != CLSID_MOXFrameWork) {
        *object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return classObject.QueryInterface(iid, object);
#endif
}

PLATFORM_API LONG FakeMoxReferences() { return classObject.references; }
