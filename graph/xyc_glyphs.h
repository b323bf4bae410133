#pragma once

// The glyph of an XYC point or legend entry, centred at (x, y), of size (w, h) pixels, in
// `colour`: the first shape whose style bit is set, tested from 0x8 up; a diagonal cross when
// none is. Outlines are drawn with the DC's pen, which must already be of that colour.

#include "platform/win32/gdi.h"

namespace MGraph1 {

void DrawXYCGlyph(HDC dc, int x, int y, int w, int h, COLORREF colour, ULONG flags,
                  float penWidth);

}  // namespace MGraph1
