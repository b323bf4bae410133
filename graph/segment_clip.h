#pragma once

// The part of a line segment inside a plot rectangle, by the Cohen–Sutherland method in 32-bit
// floats: the rectangle holds left <= x < right and top <= y < bottom, and an end clipped at
// the right or bottom edge lands on right - 1 or bottom - 1.

#include "platform/win32/geometry.h"

namespace MGraph1 {

// False when nothing of the segment lies inside, or when an end is not finite as a double or
// as a float (the line breaks there rather than drawing from a pixel no integer can hold).
bool ClipSegment(double x0, double y0, double x1, double y1, const RECT& rect, POINT& from,
                 POINT& to);

}  // namespace MGraph1
