#pragma once

// Conversions between wide text and the narrow code pages. The ANSI code page is 1252 with
// its real table (0x80 is the euro sign); CP_UTF8 is UTF-8. Wide text is one wchar_t per code
// point, so a character above U+FFFF is one unit on either side of a conversion.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_WINDOWS_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;

// MultiByteToWideChar: precomposed characters (what code page 1252 gives anyway; CP_UTF8 takes
// no flag but MB_ERR_INVALID_CHARS).
constexpr DWORD MB_PRECOMPOSED = 0x01;
// MultiByteToWideChar: fail on an invalid sequence instead of writing U+FFFD.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
// WideCharToMultiByte, code page 1252 only: map a character without an exact counterpart to
// the default character. No best-fit mapping is ever made here, so this is how it always is.
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

// A length of -1 converts up to and including the terminator. An output size of 0 answers the
// count the conversion needs and writes nothing. Failures answer 0 and set GetLastError:
// ERROR_INVALID_PARAMETER (no input, an input length of 0, an unknown code page),
// ERROR_INVALID_FLAGS, ERROR_INSUFFICIENT_BUFFER (nothing of the result is then usable),
// ERROR_NO_UNICODE_TRANSLATION (invalid UTF-8 with MB_ERR_INVALID_CHARS).
PLATFORM_API int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte,
                                     int multi_byte_count, LPWSTR wide, int wide_count);

// An unmappable character becomes the default character ('?' or *default_char, code page 1252
// only) and sets *used_default_char; CP_UTF8 takes neither (they must be null).
PLATFORM_API int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count,
                                     LPSTR multi_byte, int multi_byte_count,
                                     LPCSTR default_char, BOOL* used_default_char);

PLATFORM_API UINT GetACP();
