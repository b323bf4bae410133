#include "platform/win32/module.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/win32/last_error.h"
#include "platform/win32/module_base.h"
#include "platform/win32/utf8_codec.h"

namespace {

// References taken by LoadLibraryW and GetModuleHandleExW: one dlopen per reference.
struct Reference {
    void* handle = nullptr;
    int count = 0;
};

struct References {
    std::mutex mutex;
    std::map<HMODULE, Reference> by_module;
};

// Never destroyed: static holders in other libraries free their modules at exit, after a
// static table here could already be gone.
References& references()
{
    static References* const instance = new References;
    return *instance;
}

std::filesystem::path main_program_path()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

bool is_dll_extension(std::wstring_view extension)
{
    return extension.size() == 4 && extension[0] == L'.' &&
           std::towlower(static_cast<wint_t>(extension[1])) == L'd' &&
           std::towlower(static_cast<wint_t>(extension[2])) == L'l' &&
           std::towlower(static_cast<wint_t>(extension[3])) == L'l';
}

// The shared library a module name stands for (see module.h).
std::filesystem::path library_path(std::wstring name)
{
    std::replace(name.begin(), name.end(), L'\\', L'/');
    const std::size_t slash = name.rfind(L'/');
    const std::size_t file_start = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot < file_start) {
        name += L".so";
    } else if (is_dll_extension(std::wstring_view(name).substr(dot))) {
        name.replace(dot, std::wstring::npos, L".so");
    }
    const std::filesystem::path path(win32_detail::encode_utf8(name));
    if (slash == std::wstring::npos) {
        return main_program_path().parent_path() / path;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
}

HMODULE module_of_handle(void* handle)
{
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return nullptr;
    }
    return win32_detail::module_of_address(map->l_ld);
}

// A new loader reference to a module that is loaded, or null.
void* open_loaded(HMODULE module)
{
    if (module == win32_detail::main_program_module()) {
        return dlopen(nullptr, RTLD_LAZY);
    }
    Dl_info info{};
    if (module == nullptr || dladdr(module, &info) == 0 || info.dli_fbase != module ||
        info.dli_fname == nullptr) {
        return nullptr;
    }
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
}

void add_reference(HMODULE module, void* handle)
{
    References& all = references();
    const std::lock_guard lock(all.mutex);
    Reference& reference = all.by_module[module];
    reference.handle = handle;
    ++reference.count;
}

HMODULE loaded_module(LPCWSTR module_name)
{
    if (module_name == nullptr) {
        return win32_detail::main_program_module();
    }
    void* handle = dlopen(library_path(module_name).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) {
        return nullptr;
    }
    const HMODULE module = module_of_handle(handle);
    dlclose(handle);
    return module;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR file_name)
{
    if (file_name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* handle = *file_name == L'\0'
                       ? nullptr
                       : dlopen(library_path(file_name).c_str(), RTLD_NOW | RTLD_LOCAL);
    const HMODULE module = handle == nullptr ? nullptr : module_of_handle(handle);
    if (module == nullptr) {
        if (handle != nullptr) {
            dlclose(handle);
        }
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    add_reference(module, handle);
    return module;
}

namespace {

std::function<void(HMODULE, const char*)>& proc_address_watcher()
{
    thread_local std::function<void(HMODULE, const char*)> watcher;
    return watcher;
}

}  // namespace

FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name)
{
    // glibc would search the whole process for a null handle; Windows has no such module.
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Exports by ordinal do not exist here.
    if (reinterpret_cast<ULONG_PTR>(proc_name) >> 16 == 0) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (proc_address_watcher()) proc_address_watcher()(module, proc_name);
    void* handle = open_loaded(module);
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(handle, proc_name);
    dlclose(handle);
    // dlsym also searches the module's dependencies; an export is the module's own.
    if (symbol == nullptr || win32_detail::module_of_address(symbol) != module) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
    void* handle = nullptr;
    {
        References& all = references();
        const std::lock_guard lock(all.mutex);
        const auto found = all.by_module.find(module);
        if (found == all.by_module.end()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        handle = found->second.handle;
        if (--found->second.count == 0) {
            all.by_module.erase(found);
        }
    }
    // Outside the lock: unloading runs the library's destructors, which may call back here.
    dlclose(handle);
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR module_name)
{
    const HMODULE module = loaded_module(module_name);
    if (module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    return module;
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR module_name, HMODULE* module)
{
    constexpr DWORD supported =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (module == nullptr || (flags & ~supported) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    const HMODULE found = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0
                              ? win32_detail::module_of_address(module_name)
                              : loaded_module(module_name);
    if (found == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) == 0) {
        void* handle = open_loaded(found);
        if (handle == nullptr) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        add_reference(found, handle);
    }
    *module = found;
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size)
{
    if (file_name == nullptr && size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (module == nullptr) {
        module = win32_detail::main_program_module();
    }
    std::filesystem::path path;
    Dl_info info{};
    if (module == win32_detail::main_program_module()) {
        path = main_program_path();
    } else if (dladdr(module, &info) != 0 && info.dli_fbase == module && info.dli_fname != nullptr) {
        std::error_code error;
        path = std::filesystem::absolute(info.dli_fname, error);
    }
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    bool invalid = false;
    const std::wstring text = win32_detail::decode_utf8(path.native(), invalid);
    if (text.size() + 1 > size) {
        if (size != 0) {
            std::copy_n(text.begin(), size - 1, file_name);
            file_name[size - 1] = L'\0';
        }
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(text.begin(), text.end(), file_name);
    file_name[text.size()] = L'\0';
    return static_cast<DWORD>(text.size());
}

void standin::set_proc_address_watcher(std::function<void(HMODULE, const char*)> watcher)
{
    proc_address_watcher() = std::move(watcher);
}
