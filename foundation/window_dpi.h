#pragma once

#include <utility>

#include "platform/win32/windows_types.h"

namespace VSK {

// The DPI (x, y) of the window's monitor when there is a window and the system has per-monitor
// DPI (Windows 8.1 on); otherwise, or when the window lies on no monitor, the screen's
// LOGPIXELSX and LOGPIXELSY, read once. Each answer is kept, so a call without a window answers
// the last one.
std::pair<int, int> GetWindowDpi(HWND window);
// The vertical DPI / 96.
double GetWindowDpiScale(HWND window);
// A size of `pixels` at 96 DPI at `dpi`, truncated to whole pixels.
int ScaleToDpi(int pixels, int dpi);

}  // namespace VSK
