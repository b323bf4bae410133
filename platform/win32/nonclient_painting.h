#pragma once

#include "platform/win32/gdi.h"

namespace win32_detail {

// The frame, caption, edges and scroll-bar areas of a window, drawn into a DC whose origin is
// the window's top-left.
void paint_nonclient(HWND window, HDC dc);

}  // namespace win32_detail
