#pragma once

#include "platform/win32/gdi.h"

namespace VSK {

// A colour in hue (degrees, -1 for a grey), saturation and value, each channel taken as
// byte / 256 (so white has value 255 / 256); the COLORREF's top byte is kept.
struct HSVColor {
    explicit HSVColor(COLORREF color);
    // Back to a COLORREF: each channel × 256, clamped to 255 (a value of 1 is 255, never 0).
    COLORREF ToColor() const;

    double hue;
    double saturation;
    double value;
    BYTE top;
};

// Moves the value toward 1 (factor > 0) or 0 (factor < 0) by the factor, when its magnitude
// exceeds 0.01; the value is clamped to 0 .. 1.
COLORREF AdjustColorBrightness(COLORREF color, double factor);
// Adds (3 × level − r − g − b) × factor / 3 to each channel, clamped to 0 .. level.
void AdjustColorTowardGrey(COLORREF& result, COLORREF color, double factor, int level);

}  // namespace VSK
