#pragma once

// The system's error texts: a table of the Win32 codes the module reports, each text ending
// with CR LF. An HRESULT of FACILITY_WIN32 answers the text of its low word.

#include <cstdarg>

#include "platform/platform_api.h"
#include "platform/win32/language_id.h"
#include "platform/win32/windows_types.h"

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

// FORMAT_MESSAGE_FROM_SYSTEM is the only source and FORMAT_MESSAGE_IGNORE_INSERTS the only other
// flag taken (ERROR_INVALID_PARAMETER otherwise); the texts hold no inserts. The texts are
// English: a language other than neutral or English fails (ERROR_RESOURCE_LANG_NOT_FOUND).
// Answers the length written without the terminator; 0 with ERROR_MR_MID_NOT_FOUND for an
// unknown id, ERROR_INSUFFICIENT_BUFFER when the text and its terminator exceed `size` units.
PLATFORM_API DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id,
                                  DWORD language_id, LPWSTR buffer, DWORD size,
                                  va_list* arguments);
