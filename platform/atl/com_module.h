#pragma once

// The module's COM module object: its instance (by default the module that holds the object),
// the instance its resources come from, and its lock count. Making one makes it the module's
// (_pModule), which the window and dialog classes ask for their resource instance.

#include "platform/com/interlocked.h"
#include "platform/win32/windows_types.h"

namespace ATL {

class CComModule {
public:
    CComModule();
    CComModule(const CComModule&) = delete;
    CComModule& operator=(const CComModule&) = delete;
    ~CComModule();

    HRESULT Init(const void* objectMap, HINSTANCE instance);
    void Term();
    HINSTANCE GetModuleInstance() const { return m_instance; }
    HINSTANCE GetResourceInstance() const { return m_resourceInstance; }
    LONG Lock() { return InterlockedIncrement(&m_locks); }
    LONG Unlock() { return InterlockedDecrement(&m_locks); }
    LONG GetLockCount() const { return m_locks; }

private:
    HINSTANCE m_instance = nullptr;
    HINSTANCE m_resourceInstance = nullptr;
    volatile LONG m_locks = 0;
};

// The module's COM module, null while there is none.
extern CComModule* _pModule;

// The instance dialogs and window classes take their resources from: the COM module's, or the
// main program's when the module has none.
HINSTANCE ResourceInstance();

}  // namespace ATL
