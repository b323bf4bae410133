#include "foundation/system_color_cache.h"

#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"

namespace VSK {
namespace {

void Read(SysColorCache& cache)
{
    const COLORREF colors[6] = {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNSHADOW),
                                GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT),
                                RGB(255, 255, 255),         GetSysColor(COLOR_WINDOW)};
    for (int i = 0; i < 6; ++i) {
        cache.colors[i] = colors[i];
        cache.tcolors[i] = OWL::TColor(colors[i]);
    }
}

// Read when first used, as at start.
SysColorCache& Cache()
{
    static SysColorCache cache = [] {
        SysColorCache made;
        Read(made);
        return made;
    }();
    return cache;
}

}  // namespace

const SysColorCache& SysColors() { return Cache(); }

void RefreshSysColors() { Read(Cache()); }

void DrawFrameRect(HDC dc, const RECT& rect)
{
    const COLORREF previous = SetBkColor(dc, Cache().colors[BtnShadow]);
    const RECT sides[4] = {{rect.left, rect.top, rect.right, rect.top + 1},
                           {rect.left, rect.top, rect.left + 1, rect.bottom},
                           {rect.right - 1, rect.top, rect.right, rect.bottom},
                           {rect.left, rect.bottom - 1, rect.right, rect.bottom}};
    for (const RECT& side : sides) ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &side, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

}  // namespace VSK
