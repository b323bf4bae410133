#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/platform_api.h"

constexpr HRESULT CO_E_CLASSSTRING = hresult_from_bits(0x800401F3);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex; 39 units with the terminator.
// Answers the units written (terminator included), 0 when the buffer is too small.
PLATFORM_API int StringFromGUID2(REFGUID guid, wchar_t* text, int capacity);

// Reads the braced form (hex digits of either case); CO_E_CLASSSTRING for anything else.
PLATFORM_API HRESULT CLSIDFromString(const wchar_t* text, CLSID* clsid);
PLATFORM_API HRESULT IIDFromString(const wchar_t* text, IID* iid);
