#pragma once

// The shell, in process: ShellExecuteW records what it was asked to open and answers success,
// or the failure a test preset;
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

// Answers a value above 32 (success) unless a test preset another answer.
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
// What ShellExecuteW answers from now on (42 at start; 32 or below is a failure, as
// SE_ERR_NOASSOC 31 or ERROR_FILE_NOT_FOUND 2).
STANDIN_API void set_shell_execute_result(INT_PTR result);

}  // namespace standin
