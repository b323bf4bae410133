#pragma once

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

// The absolute form of `name`: relative to the current folder, with ".", ".." and repeated
// separators resolved by the text alone (the file need not exist); a trailing '/' stays.
// Answers the units written without the terminator, with `file_part` (when given) at the
// last component or null after a trailing '/'; when `size` units do not hold the path and
// its terminator, the units needed. 0 on failure: ERROR_INVALID_PARAMETER (no name),
// ERROR_INVALID_NAME (an empty name), or the current folder's error.
PLATFORM_API DWORD GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* file_part);
