#pragma once

// The one-pixel edges the grid's parts draw around their boxes.

#include "platform/win32/gdi.h"

namespace TVF_Grid {

// Top and right in COLOR_BTNHIGHLIGHT, bottom and left in COLOR_BTNSHADOW, from (x0, y0) to
// (x1, y1); the DC's pen is restored.
void DrawGridEdge(HDC dc, int x0, int y0, int x1, int y1);
// A raised edge on the rectangle's sides: top and left in COLOR_BTNHIGHLIGHT, bottom and
// right in COLOR_BTNSHADOW.
void DrawRaisedEdge(HDC dc, const RECT& rect);
// A one-pixel line in a solid colour.
void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color);

}  // namespace TVF_Grid
