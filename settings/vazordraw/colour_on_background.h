#pragma once

// A colour as it shows on the pane's background: on white it is kept; on black each component
// is raised (a dark colour) or lowered (a light one) by one amount from the colour's sum, so
// that dark traces stay visible; on other backgrounds it is kept.

#include "platform/win32/gdi.h"

namespace VazorDraw {

COLORREF ColourOnBackground(COLORREF colour, COLORREF background);

}  // namespace VazorDraw
