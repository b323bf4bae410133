#include "foundation/hsv_color.h"

#include <algorithm>
#include <cmath>

namespace VSK {

HSVColor::HSVColor(COLORREF color) : top(static_cast<BYTE>(color >> 24))
{
    const double r = GetRValue(color) / 256.0;
    const double g = GetGValue(color) / 256.0;
    const double b = GetBValue(color) / 256.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    value = high;
    saturation = high > 0 ? (high - low) / high : 0.0;
    if (saturation == 0) {
        hue = -1;
        return;
    }
    const double delta = high - low;
    if (r == high)
        hue = (g - b) / delta;
    else if (g == high)
        hue = 2 + (b - r) / delta;
    else
        hue = 4 + (r - g) / delta;
    hue *= 60;
    if (hue < 0) hue += 360;
}

COLORREF HSVColor::ToColor() const
{
    double r = value, g = value, b = value;
    if (saturation > 0 && hue >= 0) {
        const double sector = hue / 60;
        const int whole = static_cast<int>(std::floor(sector)) % 6;
        const double fraction = sector - std::floor(sector);
        const double p = value * (1 - saturation);
        const double q = value * (1 - saturation * fraction);
        const double t = value * (1 - saturation * (1 - fraction));
        switch (whole) {
        case 0: r = value, g = t, b = p; break;
        case 1: r = q, g = value, b = p; break;
        case 2: r = p, g = value, b = t; break;
        case 3: r = p, g = q, b = value; break;
        case 4: r = t, g = p, b = value; break;
        default: r = value, g = p, b = q; break;
        }
    }
    // Channels are byte / 256: a channel of 1 is 256, which is clamped to 255, never wrapped.
    auto byte = [](double channel) {
        return static_cast<BYTE>(std::clamp(channel * 256.0, 0.0, 255.0));
    };
    return RGB(byte(r), byte(g), byte(b)) | (static_cast<COLORREF>(top) << 24);
}

COLORREF AdjustColorBrightness(COLORREF color, double factor)
{
    HSVColor hsv(color);
    if (std::abs(factor) > 0.01) {
        hsv.value += factor > 0 ? (1 - hsv.value) * factor : hsv.value * factor;
        hsv.value = std::clamp(hsv.value, 0.0, 1.0);
    }
    return hsv.ToColor();
}

void AdjustColorTowardGrey(COLORREF& result, COLORREF color, double factor, int level)
{
    const int r = GetRValue(color);
    const int g = GetGValue(color);
    const int b = GetBValue(color);
    const double shift = (3.0 * level - r - g - b) * factor / 3;
    auto moved = [&](int channel) {
        return static_cast<BYTE>(std::clamp(static_cast<int>(channel + shift), 0, level));
    };
    result = RGB(moved(r), moved(g), moved(b));
}

}  // namespace VSK
