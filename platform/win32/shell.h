#pragma once

// The shell, in process: ShellExecuteW records what it was asked to open and answers success;
// SHGetFolderPathW answers the folders tests preset (by default under the home folder).

#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Answers a value above 32 (success).
PLATFORM_API HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                     LPCWSTR folder, int show);
// CSIDL 2, 5, 23 and 38 (with CSIDL_FLAG_CREATE the folder is made); others E_INVALIDARG.
// `path` holds MAX_PATH units.
PLATFORM_API HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags,
                                      LPWSTR path);

namespace standin {

struct ShellExecution {
    HWND owner;
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
    std::wstring folder;
    int show;
};

STANDIN_API std::vector<ShellExecution> shell_executions();
STANDIN_API void clear_shell_executions();
STANDIN_API void set_folder_path(int csidl, const std::wstring& path);

}  // namespace standin
