#pragma once

// A screen font made again for a printer: its height scaled by the two devices' vertical
// resolutions and its width by their horizontal ones, each truncated to whole units.

#include "platform/win32/gdi.h"

namespace TVF_Grid {

// The screen's resolution along LOGPIXELSX or LOGPIXELSY; 96 when the screen gives none.
int ScreenPixelsPerInch(int index);

// The caller deletes the font.
HFONT PrinterFont(HFONT screenFont, HDC printer);

}  // namespace TVF_Grid
