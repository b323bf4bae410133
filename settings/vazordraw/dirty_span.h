#pragma once

// The span of columns a pane layer has to repaint: [left, right), clean when left == right.

#include <algorithm>

#include "platform/win32/geometry.h"

namespace VazorDraw {

inline bool IsClean(const RECT& span) { return span.left >= span.right; }

// The span grows to cover [x0, x1); its top and bottom are the layer area's.
inline void GrowSpan(RECT& span, LONG x0, LONG x1, const RECT& area)
{
    if (IsClean(span)) {
        span.left = x0;
        span.right = x1;
    } else {
        span.left = std::min(span.left, x0);
        span.right = std::max(span.right, x1);
    }
    span.top = area.top;
    span.bottom = area.bottom;
}

// Takes [x0, x1) out of the span where what remains is one run of columns, so that a span
// painted in pieces (record by record, left to right) comes clean with its last piece.
inline void RemoveFromSpan(RECT& span, LONG x0, LONG x1)
{
    if (x0 <= span.left && x1 > span.left)
        span.left = std::min(x1, span.right);
    else if (x1 >= span.right && x0 < span.right)
        span.right = std::max(x0, span.left);
    if (IsClean(span)) span.left = span.right;
}

}  // namespace VazorDraw
