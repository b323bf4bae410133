#include "settings/vazordraw/colour_on_background.h"

#include <algorithm>

namespace VazorDraw {

COLORREF ColourOnBackground(COLORREF colour, COLORREF background)
{
    if (background != RGB(0, 0, 0)) return colour;
    const int sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
    // Single precision, truncated, as the amount has always been worked out.
    const int raise = static_cast<int>((765.0f - 2.0f * static_cast<float>(sum)) / 255.0f / 3.0f * 255.0f);
    const auto moved = [&](int component) {
        return static_cast<BYTE>(std::clamp(component + raise, 0, 255));
    };
    return RGB(moved(GetRValue(colour)), moved(GetGValue(colour)), moved(GetBValue(colour)));
}

}  // namespace VazorDraw
