#pragma once

// The shell's link object (CLSID_ShellLink), which CoCreateInstance makes: it loads a shortcut
// of this system's form, a text file whose first line is the target's path, or a symbolic
// link, which resolves to what it points at. Only reading is offered: the other operations
// answer E_NOTIMPL.

#include "platform/com/guid.h"
#include "platform/com/persist.h"
#include "platform/com/unknown.h"
#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

// {00021401-0000-0000-C000-000000000046}
inline constexpr CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000,
                                          {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000214F9-0000-0000-C000-000000000046}
inline constexpr IID IID_IShellLinkW = {0x000214F9, 0x0000, 0x0000,
                                        {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010B-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000,
                                         {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr DWORD SLGP_SHORTPATH = 0x1;
constexpr DWORD SLGP_UNCPRIORITY = 0x2;
constexpr DWORD SLGP_RAWPATH = 0x4;

struct WIN32_FIND_DATAW;

struct IShellLinkW : IUnknown {
    // The target's path (no short names here: SLGP_SHORTPATH gives the path as it is); S_FALSE
    // and an empty text without a target.
    virtual HRESULT GetPath(LPWSTR path, int size, WIN32_FIND_DATAW* data, DWORD flags) = 0;
    // S_OK when a shortcut with a target was loaded; whether the target exists is the caller's
    // to ask.
    virtual HRESULT Resolve(HWND window, DWORD flags) = 0;

protected:
    ~IShellLinkW() = default;
};

struct IPersistFile : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(LPCWSTR fileName, DWORD mode) = 0;
    virtual HRESULT Save(LPCWSTR fileName, BOOL remember) = 0;
    virtual HRESULT SaveCompleted(LPCWSTR fileName) = 0;
    virtual HRESULT GetCurFile(LPWSTR* fileName) = 0;

protected:
    ~IPersistFile() = default;
};

namespace platform_com_detail {

// A new link object, one reference, asked for `iid`.
HRESULT create_shell_link(REFIID iid, void** object);

}  // namespace platform_com_detail
