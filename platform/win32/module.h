#pragma once

// Modules (the main program and shared libraries) over the dynamic loader. An HMODULE is the
// load base address of the image, as on Windows.
//
// File names: a name ending in ".dll" (any case) or without an extension names the shared
// library "<name>.so"; other names are taken as they stand. A name with a folder keeps it (a
// relative folder is relative to the working folder); a name without one is looked up in the
// folder of the main program. "\" separates folders like "/".

#include <cstddef>
#include <functional>

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

// Windows declares INT_PTR (*)(); the generic function type here lets callers cast an export to
// its own type without a cast-function-type warning.
using FARPROC = void (*)();

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// Failures answer null with GetLastError ERROR_MOD_NOT_FOUND.
PLATFORM_API HMODULE LoadLibraryW(LPCWSTR file_name);
// Finds only what the module itself exports; a null module fails (ERROR_INVALID_HANDLE), a
// missing name answers null with ERROR_PROC_NOT_FOUND.
PLATFORM_API FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name);
// Releases one reference taken by LoadLibraryW or GetModuleHandleExW; the library unloads with
// the last one. Any other handle fails (ERROR_MOD_NOT_FOUND).
PLATFORM_API BOOL FreeLibrary(HMODULE module);
// Null names the main program; otherwise a module already loaded, by file name.
PLATFORM_API HMODULE GetModuleHandleW(LPCWSTR module_name);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, module_name is an address inside the module.
// Without GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT the caller owns a reference that
// FreeLibrary releases.
PLATFORM_API BOOL GetModuleHandleExW(DWORD flags, LPCWSTR module_name, HMODULE* module);
// The full path of the module's file; null is the main program. A path that does not fit is
// cut to size - 1 units and terminated, answers `size` and sets ERROR_INSUFFICIENT_BUFFER.
PLATFORM_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size);

namespace standin {

// The language of every resource the build's lists and tables hold: English (United States).
constexpr WORD resource_language = 0x0409;

struct StringTableEntry {
    UINT id;
    const wchar_t* text;
};

// Adds a string table in `language` to a module's resources (the build's tables do this when
// their module loads); a null module is the main program; an id already present in that
// language takes the new text. An id above 65535 or a text of more than 65535 UTF-16 units
// throws std::invalid_argument.
STANDIN_API void register_string_table(HMODULE module, const StringTableEntry* entries,
                                       std::size_t count, WORD language = resource_language);
// Removes the module's string tables (when it unloads).
STANDIN_API void unregister_string_tables(HMODULE module);

struct ResourceEntry {
    LPCWSTR type;  // MAKEINTRESOURCEW(n) or a name
    LPCWSTR name;
    const unsigned char* data;  // not copied: it lives as long as the module
    std::size_t size;
};

// Adds resources other than strings, in `language`, to a module (the build's resource lists do
// this when their module loads); a null module is the main program.
STANDIN_API void register_resources(HMODULE module, const ResourceEntry* entries, std::size_t count,
                                    WORD language = resource_language);
STANDIN_API void unregister_resources(HMODULE module);

// Called at each GetProcAddress of a name, before the lookup; an empty one stops watching.
STANDIN_API void set_proc_address_watcher(
    std::function<void(HMODULE module, const char* name)> watcher);

}  // namespace standin
