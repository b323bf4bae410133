#pragma once

// The mouse cursor of a headless desktop: the cursor shape last set and the pointer's position
// on the screen. Nothing is drawn; tests read the state and count the pointer moves. Each move
// sends the window under the point (or the capture) its mouse-move.

#include <cstddef>

#include "platform/platform_api.h"
#include "platform/win32/resource.h"
#include "platform/win32/geometry.h"
#include "platform/win32/monitors.h"
#include "platform/win32/windows_types.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_HAND MAKEINTRESOURCEW(32649)

// Only the system cursors (a null instance and an IDC_ id) exist; each has one handle for the
// process. Anything else answers null with ERROR_RESOURCE_NAME_NOT_FOUND (1814).
PLATFORM_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Answers the cursor set before; a null cursor hides it.
PLATFORM_API HCURSOR SetCursor(HCURSOR cursor);
// FALSE with ERROR_INVALID_PARAMETER for a null point.
PLATFORM_API BOOL GetCursorPos(POINT* point);
// The position is kept within the screen (standin::screen_width, standin::screen_height). The
// window under it gets WM_NCHITTEST and WM_SETCURSOR, and a WM_MOUSEMOVE is posted to it.
PLATFORM_API BOOL SetCursorPos(int x, int y);

namespace standin {

STANDIN_API HCURSOR current_cursor();
// The SetCursorPos calls since the last reset.
STANDIN_API std::size_t cursor_moves();
// Puts the pointer at (0, 0) with no cursor and no moves counted.
STANDIN_API void reset_cursor();

}  // namespace standin
