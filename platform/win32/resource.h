#pragma once

// Resources of a module: string tables, and what the build's resource lists hold (bitmaps,
// menus, accelerator tables, PNG images; by number or by name). String tables are held as on
// Windows: block n (RT_STRING, name n) holds
// the ids 16(n-1) .. 16(n-1)+15, each entry a 16-bit length followed by that many UTF-16LE
// units. Every resource has a language: the build's are English (United States, 0x0409,
// standin::resource_language); tests may register others. FindResourceExW finds a resource
// only in the language asked for (ERROR_RESOURCE_LANG_NOT_FOUND when the name exists in another
// one); language 0, and so FindResourceW and LoadStringW, find the module's own language's,
// else any language's. A null module is the main program.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

inline LPWSTR MAKEINTRESOURCEW(WORD id)
{
    return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id));
}

inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)

// Failures answer null with ERROR_RESOURCE_DATA_NOT_FOUND (the module has no resources of the
// kind: string tables, or the others), ERROR_RESOURCE_TYPE_NOT_FOUND (none of that type),
// ERROR_RESOURCE_NAME_NOT_FOUND (no such name) or ERROR_RESOURCE_LANG_NOT_FOUND.
PLATFORM_API HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
PLATFORM_API HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// A resource handle of another module fails (ERROR_INVALID_HANDLE).
PLATFORM_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
PLATFORM_API LPVOID LockResource(HGLOBAL data);
// The size in bytes.
PLATFORM_API DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies the text of string `id` (at most buffer_size - 1 units and a terminator) and answers
// its length, 0 when there is none. A buffer_size of 0 stores in *(const wchar_t**)buffer a
// read-only pointer to the text, which here is terminated, and answers its length.
PLATFORM_API int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int buffer_size);
