#pragma once

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

// Automation strings: the byte length is stored just before the text, and the text is always
// followed by a terminator. A unit is a wchar_t here, so a "byte" length counts
// sizeof(wchar_t) bytes per unit on both sides.
using OLECHAR = wchar_t;
using BSTR = OLECHAR*;

// A copy of the terminated text; null for null text.
PLATFORM_API BSTR SysAllocString(const OLECHAR* text);
// `length` units copied from text (units left zero when text is null).
PLATFORM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `length` bytes copied from bytes (left zero when bytes is null), terminated.
PLATFORM_API BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);
PLATFORM_API void SysFreeString(BSTR text);
// Whole units of the stored length; 0 for null.
PLATFORM_API UINT SysStringLen(BSTR text);
PLATFORM_API UINT SysStringByteLen(BSTR text);
