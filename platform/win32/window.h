#pragma once

// Windows as far as the foundation needs them: an object with a text. Handles are never
// reused, so a destroyed window's handle stays invalid.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

PLATFORM_API BOOL IsWindow(HWND window);
// Copies at most size - 1 units and a terminator; answers the units copied (0, with
// ERROR_INVALID_WINDOW_HANDLE, for a handle that is not a window).
PLATFORM_API int GetWindowTextW(HWND window, LPWSTR text, int size);
PLATFORM_API int GetWindowTextLengthW(HWND window);
// A null text sets the empty text.
PLATFORM_API BOOL SetWindowTextW(HWND window, LPCWSTR text);

namespace standin {

STANDIN_API HWND create_window(const wchar_t* text);
STANDIN_API void destroy_window(HWND window);

}  // namespace standin
