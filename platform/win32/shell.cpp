#include "platform/win32/shell.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/com/hresult.h"
#include "platform/win32/utf8_codec.h"

namespace {


struct Shell {
    std::mutex mutex;
    std::vector<standin::ShellExecution> executions;
    std::map<int, std::wstring> folders;
    INT_PTR result = 42;
};

Shell& shell()
{
    static Shell* const instance = new Shell;
    return *instance;
}

std::wstring text(LPCWSTR value) { return value != nullptr ? value : L""; }

std::wstring default_folder(int csidl)
{
    const char* home = std::getenv("HOME");
    bool invalid = false;
    const std::wstring base = win32_detail::decode_utf8(home != nullptr ? home : "/tmp", invalid);
    switch (csidl) {
    case CSIDL_PERSONAL: return base + L"/Documents";
    case CSIDL_PROGRAMS: return base + L"/Start Menu/Programs";
    case CSIDL_COMMON_PROGRAMS: return L"/usr/local/share/Start Menu/Programs";
    case CSIDL_PROGRAM_FILES: {
        const char* programFiles = std::getenv("ProgramFiles");
        return programFiles != nullptr ? win32_detail::decode_utf8(programFiles, invalid) : L"/opt";
    }
    default: return L"";
    }
}

}  // namespace

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                        int show)
{
    Shell& all = shell();
    const std::lock_guard lock(all.mutex);
    all.executions.push_back({owner, text(verb), text(file), text(parameters), text(folder), show});
    return reinterpret_cast<HINSTANCE>(all.result);
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    const int csidl = folder & ~CSIDL_FLAG_CREATE;
    if (path == nullptr) return E_INVALIDARG;
    std::wstring found;
    {
        Shell& all = shell();
        const std::lock_guard lock(all.mutex);
        const auto preset = all.folders.find(csidl);
        found = preset != all.folders.end() ? preset->second : default_folder(csidl);
    }
    if (found.empty() || found.size() >= MAX_PATH) return E_INVALIDARG;
    if ((folder & CSIDL_FLAG_CREATE) != 0) {
        std::error_code error;
        std::filesystem::create_directories(win32_detail::encode_utf8(found), error);
        if (error) return E_FAIL;
    }
    found.copy(path, found.size());
    path[found.size()] = L'\0';
    return S_OK;
}

namespace standin {

std::vector<ShellExecution> shell_executions()
{
    Shell& all = shell();
    const std::lock_guard lock(all.mutex);
    return all.executions;
}

void clear_shell_executions()
{
    Shell& all = shell();
    const std::lock_guard lock(all.mutex);
    all.executions.clear();
}

void set_folder_path(int csidl, const std::wstring& path)
{
    Shell& all = shell();
    const std::lock_guard lock(all.mutex);
    all.folders[csidl] = path;
}

}  // namespace standin

namespace standin {

void set_shell_execute_result(INT_PTR result)
{
    Shell& all = shell();
    const std::lock_guard lock(all.mutex);
    all.result = result;
}

}  // namespace standin
