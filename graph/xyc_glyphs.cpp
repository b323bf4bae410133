/*
 * Turns a style bit into GDI calls around a centre point. Filled shapes use a brush that lives for
 * one call; outlines and the cross use the pen already in the DC. Shapes reach 2 or 2.5 times w
 * and h from the centre, the cross about 1.
 */
#include "graph/xyc_glyphs.h"

#include "graph/draw_line.h"
#include "graph/xyc_plotter.h"

namespace MGraph1 {
namespace {

// Takes ownership of the region, so callers pass a fresh one and must not use it afterwards.
void FillRegion(HDC dc, HRGN region, HBRUSH brush)
{
    FillRgn(dc, region, brush);
    DeleteObject(region);
}

void FilledPolygon(HDC dc, const POINT* points, int count, HBRUSH brush)
{
    // Polygon also strokes the edge with the DC's pen. The old brush is put back because the
    // caller deletes this one, which must not be selected then.
    const HGDIOBJ previous = SelectObject(dc, brush);
    Polygon(dc, points, count);
    SelectObject(dc, previous);
}

// Polyline does not close a figure, so callers repeat the first point at the end.
template <std::size_t N>
void Outline(HDC dc, const POINT (&points)[N])
{
    Polyline(dc, points, static_cast<int>(N));
}

}  // namespace

void DrawXYCGlyph(HDC dc, int x, int y, int w, int h, COLORREF colour, ULONG flags,
                  float penWidth)
{
    using namespace XYCStyle;
    const HBRUSH brush = CreateSolidBrush(colour);
    // Truncated: w = 3 gives 7.
    const int W = static_cast<int>(w * 2.5);
    const int H = static_cast<int>(h * 2.5);
    if (flags & FilledTriangleUp) {
        const POINT points[] = {{x, y - H}, {x - W, y + H}, {x + W, y + H}};
        FillRegion(dc, CreatePolygonRgn(points, 3, ALTERNATE), brush);
    } else if (flags & FilledSquare) {
        FillRegion(dc, CreateRectRgn(x - W, y - H, x + W, y + H), brush);
    } else if (flags & FilledDiamond) {
        const POINT points[] = {{x - W, y}, {x, y + H}, {x + W, y}, {x, y - H}};
        FilledPolygon(dc, points, 4, brush);
    } else if (flags & FilledTriangleDown) {
        const POINT points[] = {{x, y + H}, {x - W, y - H}, {x + W, y - H}};
        FilledPolygon(dc, points, 3, brush);
    } else if (flags & TriangleUp) {
        Outline(dc, {{x, y - 2 * h}, {x - 2 * w, y + 2 * h}, {x + 2 * w, y + 2 * h},
                     {x, y - 2 * h}});
    } else if (flags & Square) {
        Outline(dc, {{x - 2 * w, y + 2 * h}, {x + 2 * w, y + 2 * h}, {x + 2 * w, y - 2 * h},
                     {x - 2 * w, y - 2 * h}, {x - 2 * w, y + 2 * h}});
    } else if (flags & Diamond) {
        Outline(dc, {{x - W, y}, {x, y + H}, {x + W, y}, {x, y - H}, {x - W, y}});
    } else if (!(flags & TriangleDown)) {
        // The lines leave out their ends: one pixel further for a thin pen keeps the cross
        // symmetric.
        const int d = static_cast<int>(1.0 - (penWidth - 1.0));
        // At (10, 10) with w = h = 2 and pen width 1, d is 1: the line runs to (13, 7), so its
        // last pixel is (12, 8), opposite (8, 12).
        DrawLine(dc, x - w, y + h, x + w + d, y - h - d);
        DrawLine(dc, x - w, y - h, x + w + d, y + h + d);
    } else {
        Outline(dc, {{x, y + 2 * h}, {x - 2 * w, y - 2 * h}, {x + 2 * w, y - 2 * h},
                     {x, y + 2 * h}});
    }
    DeleteObject(brush);
}

}  // namespace MGraph1
