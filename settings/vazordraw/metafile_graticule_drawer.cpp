/*
 * Draws the graticule as plain GDI lines in lightened shades of the grid colour, for drawers
 * marked GridMetafile. The base class supplies the ticks, column positions and bounds. Each pass
 * draws either the major or the minor lines, and both line methods make a pen for the call and
 * delete it at the end.
 */
#include "foundation/hsv_color.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/graticule_drawer.h"

namespace VazorDraw {
namespace {

constexpr double RowLightening = 0.5;
constexpr double MinorColumnLightening = 0.3;
constexpr double MajorColumnLightening = 0.2;

// A geometric pen one pixel wide in the device's nearest colour.
HPEN LinePen(HDC dc, COLORREF colour)
{
    const LOGBRUSH brush{BS_SOLID, GetNearestColor(dc, colour), 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 1, &brush, 0, nullptr);
}

}  // namespace

MetafileGraticuleDrawer::MetafileGraticuleDrawer(const GraticuleDrawer& other)
    : GraticuleDrawer(other, other.GridFlags() | GridMetafile)
{
}

// The cast picks the constructor above, so the copy carries GridMetafile too; the clone flags are
// not read.
DrawerBase* MetafileGraticuleDrawer::MakeCopy(ULONG) const
{
    return new MetafileGraticuleDrawer(static_cast<const GraticuleDrawer&>(*this));
}

HRESULT MetafileGraticuleDrawer::DrawRowLines(HDC dc, LONG x0, LONG x1, const GridPass& pass)
{
    const LONG height = Bounds.bottom - Bounds.top;
    const HPEN pen = LinePen(dc, VSK::AdjustColorBrightness(GridColour(), RowLightening));
    {
        // The inner block ends the selector before DeleteObject, because a pen must not be deleted
        // while selected into a DC.
        const VSK::DCFontSelector selected(dc, pen);
        for (const auto& [row, kind] : TickList()) {
            // Rows count from Bounds.top: with a height of 100, only rows 0 to 99 are drawn.
            if (row < 0 || row >= height || IsMajorTick(kind) != pass.major) continue;
            MoveToEx(dc, x0, Bounds.top + row, nullptr);
            LineTo(dc, x1, Bounds.top + row);
        }
    }
    DeleteObject(pen);
    return S_OK;
}

HRESULT MetafileGraticuleDrawer::DrawColumnLines(HDC dc, LONG x0, LONG x1, LONGLONG origin,
                                                 double firstX, double step, const GridPass& pass)
{
    const double lightening = pass.major ? MajorColumnLightening : MinorColumnLightening;
    const HPEN pen = LinePen(dc, VSK::AdjustColorBrightness(GridColour(), lightening));
    {
        const VSK::DCFontSelector selected(dc, pen);
        ForEachGridColumn(x0, x1, origin, firstX, step, [&](LONG x) {
            MoveToEx(dc, x, Bounds.top, nullptr);
            LineTo(dc, x, Bounds.bottom);
        });
    }
    DeleteObject(pen);
    return S_OK;
}

}  // namespace VazorDraw
