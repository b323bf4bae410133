#pragma once

// The zoom a comment draws to lead the eye to its marker: ten steps from one rectangle to
// another, each drawn with the "not" raster operation, shown for a tenth of the duration and
// undone, on the window DC of the window's first ancestor with a sizing border.

#include "kymora/vazor/vazor_comment.h"

namespace VazorClient {

enum class ZoomShape : ULONG { Rectangle = 0, Ellipse = 1 };

// `from` and `to` are in the client coordinates of `window`. False (nothing drawn) when the
// window or that ancestor is hidden or minimised, or when there is no such ancestor. A
// negative duration counts as 0.
bool ZoomOutline(HWND window, ZoomShape shape, const VazorRect& from, const VazorRect& to,
                 LONG duration);

}  // namespace VazorClient
