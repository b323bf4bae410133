#include "platform/com/unknown.h"

// The module's one export: the host calls it once after loading the library.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterClassObjects(IUnknown* host)
{
    if (host == nullptr) return E_FAIL;
    return S_OK;
}
