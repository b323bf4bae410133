#pragma once

// Version resources. A module registers its version block while it is loaded (as its string
// table); the functions find it by the module's file name. The block is the stand-in's own
// layout: only VerQueryValueW reads inside it.

#include <string>
#include <utility>
#include <vector>

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The size of the version block of the module loaded from `file_name` (a full path, or a
// bare file name); 0 with ERROR_RESOURCE_TYPE_NOT_FOUND (1813) when it has none. *handle is
// set to 0.
PLATFORM_API DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, DWORD* handle);
// Copies the block; FALSE with ERROR_INSUFFICIENT_BUFFER when `size` is too small for it.
PLATFORM_API BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD handle, DWORD size, LPVOID data);
// Sub-blocks: "\" (a VS_FIXEDFILEINFO), "\VarFileInfo\Translation" (one DWORD: language in the
// low word, code page in the high word) and "\StringFileInfo\<llllcccc>\<name>" (the text,
// terminated; *length counts its characters and the terminator). FALSE for anything else;
// the pointers point into `block`.
PLATFORM_API BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, UINT* length);

namespace standin {

struct VersionInfo {
    DWORD file_version_ms = 0;
    DWORD file_version_ls = 0;
    DWORD product_version_ms = 0;
    DWORD product_version_ls = 0;
    WORD language = 0x0409;
    WORD code_page = 1200;
    std::vector<std::pair<std::wstring, std::wstring>> strings;  // name, text
};

// Replaces the module's version block; a null module is the main program.
STANDIN_API void register_version_info(HMODULE module, const VersionInfo& info);
STANDIN_API void unregister_version_info(HMODULE module);

}  // namespace standin
