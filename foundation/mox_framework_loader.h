#pragma once

#include "platform/com/guid.h"
#include "platform/win32/windows_types.h"

// {818DA440-8037-11D3-80BC-005004AD3C53}
inline constexpr CLSID CLSID_MOXFrameWork = {0x818DA440, 0x8037, 0x11D3,
                                             {0x80, 0xBC, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};

namespace VSK {

// The host framework library loaded by the module and its class object's registration. It
// has no destructor: a destructor would run at exit after the library had destroyed the class
// object it released; the loader orders that release itself.
class MoxFrameworkHolder {
public:
    MoxFrameworkHolder() = default;
    MoxFrameworkHolder(const MoxFrameworkHolder&) = delete;
    MoxFrameworkHolder& operator=(const MoxFrameworkHolder&) = delete;

    HMODULE Module() const { return m_module; }
    DWORD Cookie() const { return m_cookie; }
    bool IsLoaded() const { return m_module != nullptr; }

    // Revokes the registration and frees the library.
    void Reset();

private:
    friend MoxFrameworkHolder& LoadMoxFramework(const wchar_t* libraryName);

    void SetModule(HMODULE module);

    HMODULE m_module = nullptr;
    DWORD m_cookie = 0;
};

// Loads the framework library from the host program's folder (libraryName gives the file
// name) and registers its class object. When the library or its DllGetClassObject is
// missing, the user is told and the holder stays empty; a failing DllGetClassObject or
// registration throws XHResult. Answers the process-wide holder. A registration still held at
// exit, or when the library holding this code is unloaded, is revoked before the framework
// library's own teardown.
MoxFrameworkHolder& LoadMoxFramework(const wchar_t* libraryName = L"Mox.dll");

} // namespace VSK
