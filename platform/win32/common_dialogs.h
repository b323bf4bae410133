#pragma once

// The save dialog, answered in process: with the path a test preset, or cancelled when none
// was. Tests read what each dialog was asked.

#include <optional>
#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};

// TRUE with the preset path in lpstrFile (and the offsets of its name and extension); FALSE when
// cancelled (CommDlgExtendedError 0) or on an error it tells.
PLATFORM_API BOOL GetSaveFileNameW(OPENFILENAMEW* dialog);
PLATFORM_API DWORD CommDlgExtendedError();

namespace standin {

struct FileDialogRecord {
    HWND owner;
    std::wstring title;
    std::wstring filter;  // the pairs separated by '|'
    std::wstring initial_file;
    std::wstring initial_folder;
    std::wstring default_extension;
    DWORD flags;
};

// The answer of the next save dialog: a path, or nothing to cancel it.
STANDIN_API void preset_save_file_name(const std::optional<std::wstring>& path);
STANDIN_API std::vector<FileDialogRecord> file_dialogs();
STANDIN_API void clear_file_dialogs();

}  // namespace standin
