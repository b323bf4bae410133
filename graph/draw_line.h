#pragma once

#include "platform/win32/gdi.h"

namespace MGraph1 {

// A line in the DC's pen from (x0, y0) up to, not including, (x1, y1).
inline void DrawLine(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

}  // namespace MGraph1
