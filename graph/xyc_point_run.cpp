/*
 * Turns series points into pixels on a device context, one at a time and in order. Each point is
 * mapped to pixel coordinates in doubles and classified against the plot rectangle, and that class
 * decides whether a map cell, a line and a mark follow. The previous mapped point is the state
 * that joins one call to the next, so points must arrive in series order. Finishing adds the
 * legend rows and then the highlight square, using the same pen and transforms.
 */
#include "graph/xyc_point_run.h"

#include <algorithm>
#include <cmath>

#include "foundation/shell_dlg_font.h"
#include "graph/draw_line.h"
#include "graph/segment_clip.h"
#include "graph/xyc_glyphs.h"
#include "platform/win32/gdi_text.h"

namespace MGraph1 {
// The plotter and the settings are held by reference and must outlive the run.
XYCPointRun::XYCPointRun(const XYCPlotterBase& plotter, HDC dc, const XYCDrawSettings& settings,
                         ULONG generation)
    : m_plotter(plotter),
      m_dc(dc),
      m_settings(settings),
      m_generation(generation),
      m_x(TransformOr(plotter.XTransform())),
      m_y(TransformOr(plotter.YTransform())),
      m_pen(plotter, dc, RGB(0, 0, 0))
{
}

// The body runs before the members are destroyed, so the pen is already off the DC when its owner
// goes; GDI does not delete a selected pen.
XYCPointRun::~XYCPointRun() { SelectObject(m_dc, m_pen.Previous()); }

// Tested in doubles: a NaN x, or a pixel beyond any integer, lies outside; a NaN y on a
// column of the plot marks the top edge only.
XYCPointRun::Mapped XYCPointRun::Map(double x, double y) const
{
    const RECT& plot = m_settings.plot;
    // The offset is added before scaling: x 2 with offset 1, scale 10 and a plot left of 50 gives
    // pixel 80.
    Mapped mapped{(x + m_x.offset) * m_x.scale + plot.left,
                  (y + m_y.offset) * m_y.scale + plot.top, Place::outside};
    // Written as a negated range test because each comparison with NaN is false; testing x < left
    // || x >= right would let NaN through.
    if (!(mapped.x >= plot.left && mapped.x < plot.right)) return mapped;
    if (std::isnan(mapped.y))
        mapped.place = Place::nanY;
    else if (mapped.y >= plot.top && mapped.y < plot.bottom)
        mapped.place = Place::inside;
    return mapped;
}

void XYCPointRun::Add(float x, float y, COLORREF colour)
{
    const XYCDrawSettings& s = m_settings;
    const RECT& plot = s.plot;
    // Counts points outside the plot too, so firstIndex + i stays the point's position in the
    // series.
    const LONG i = m_index++;
    const Mapped point = Map(x, y);
    const bool inside = point.place == Place::inside;
    // Cells count from the plot's corner: pixel 80.6 with a plot left of 50 goes to column 30.
    // Only an inside point gets here, so both cell coordinates are in range.
    if (inside && s.mapped && !(s.flags & XYCStyle::Unmapped))
        s.data->SetCell(static_cast<LONG>(point.x - plot.left),
                        static_cast<LONG>(point.y - plot.top), x, y, s.firstIndex + i,
                        m_generation, colour);
    if (s.drawLines && i > 0) {
        m_pen.Use(colour);
        // With both ends inside, the integer casts cannot overflow and no clipping is needed.
        // Otherwise the doubles go to the clipper, which supplies the integer ends.
        if (inside && m_previous.place == Place::inside) {
            DrawLine(m_dc, static_cast<int>(m_previous.x), static_cast<int>(m_previous.y),
                 static_cast<int>(point.x), static_cast<int>(point.y));
        } else {
            POINT from, to;
            if (ClipSegment(m_previous.x, m_previous.y, point.x, point.y, plot, from, to))
                DrawLine(m_dc, from.x, from.y, to.x, to.y);
        }
    }
    // Stored before the early return, so a point outside the plot still starts the next line.
    m_previous = point;
    if (!inside && !(point.place == Place::nanY && s.drawGlyphs)) return;
    m_pen.Use(colour);
    const int px = static_cast<int>(point.x);
    // The mark for a NaN y is a dash along the top edge: x 100 with glyph width 3 runs from 97 to
    // 104.
    if (!s.drawGlyphs)
        SetPixel(m_dc, px, static_cast<int>(point.y), colour);
    else if (!inside)
        DrawLine(m_dc, static_cast<int>(point.x - s.glyphWidth), plot.top,
             static_cast<int>(point.x + s.glyphWidth + 1.0), plot.top);
    else
        DrawXYCGlyph(m_dc, px, static_cast<int>(point.y), s.glyphWidth, s.glyphHeight, colour,
                     s.flags, m_plotter.GetPenWidth());
}

void XYCPointRun::Finish(COLORREF seriesColour)
{
    // The highlight comes last, so it lies over the legend, and it does not depend on the legend
    // flag.
    if (m_settings.flags & XYCStyle::Legend) DrawLegend(seriesColour);
    DrawHighlight();
}

// One line per glyph bit set: a sample line 15 average characters long, the glyph at its
// middle and the series name half a row to its right, the first line n + 1 rows below the
// plot's top for the series' legend row n.
void XYCPointRun::DrawLegend(COLORREF seriesColour)
{
    // The order here is the order of the legend rows from top to bottom.
    static constexpr ULONG shapes[] = {
        XYCStyle::FilledTriangleUp, XYCStyle::FilledSquare,  XYCStyle::FilledDiamond,
        XYCStyle::FilledTriangleDown, XYCStyle::TriangleUp, XYCStyle::Square,
        XYCStyle::Diamond,          XYCStyle::TriangleDown};
    const XYCDrawSettings& s = m_settings;
    if (!std::any_of(std::begin(shapes), std::end(shapes),
                     [&](ULONG shape) { return (s.flags & shape) != 0; }))
        return;
    HFONT font = nullptr;
    VSK::CreateShellDlgFontForDC(m_dc, &font, 9, nullptr, false);
    const HGDIOBJ previousFont = SelectObject(m_dc, font);
    const UINT previousAlign = SetTextAlign(m_dc, TA_LEFT | TA_TOP);
    TEXTMETRICW metrics{};
    GetTextMetricsW(m_dc, &metrics);
    // With a text height of 14 and an average width of 6, a row is 21 high; from a plot left of 50
    // the line runs from 60 to 150 and the name starts at 160.
    const int rowHeight = static_cast<int>(1.5 * metrics.tmHeight);
    const int lineLeft = s.plot.left + rowHeight / 2;
    const int lineRight = lineLeft + 15 * metrics.tmAveCharWidth;
    const std::wstring& name = s.data->Name;
    SIZE text{};
    GetTextExtentPoint32W(m_dc, name.c_str(), static_cast<int>(name.size()), &text);
    const int textLeft = lineRight + rowHeight / 2;
    XYCPlotDataBase::LegendBox& box = s.data->Legend;
    m_pen.Use(seriesColour);
    // Advances only for shapes that are set, so the rows leave no gaps.
    int row = box.Row + 1;
    for (const ULONG shape : shapes) {
        if (!(s.flags & shape)) continue;
        const int y = s.plot.top + row++ * rowHeight;
        DrawLine(m_dc, lineLeft, y, lineRight, y);
        // Passes the single shape rather than all the flags, so each row shows one glyph.
        DrawXYCGlyph(m_dc, (lineLeft + lineRight) / 2, y, s.glyphWidth, s.glyphHeight,
                     seriesColour, shape, m_plotter.GetPenWidth());
        TextOutW(m_dc, textLeft, y - metrics.tmHeight / 2, name.c_str(),
                 static_cast<int>(name.size()));
        // The box only grows here, so it also covers whatever extent it held before this call.
        box.Left = std::min<LONG>(box.Left, lineLeft);
        box.Right = std::max<LONG>(box.Right, textLeft + text.cx);
        box.Top = std::min<LONG>(box.Top, y - rowHeight / 2);
        box.Bottom = std::max<LONG>(box.Bottom, y + rowHeight / 2);
        box.Width = box.Right - box.Left;
    }
    SetTextAlign(m_dc, previousAlign);
    // The font must leave the DC before it is deleted.
    SelectObject(m_dc, previousFont);
    DeleteObject(font);
}

// Tested in doubles before any integer is taken; the square is cut to the right and bottom
// edges and drawn only when it keeps two pixels each way.
void XYCPointRun::DrawHighlight()
{
    const XYCPlotDataBase& data = *m_settings.data;
    const double hx = data.HighlightX;
    const double hy = data.HighlightY;
    if (!std::isfinite(hx) || !std::isfinite(hy) || hx == XYCPlotDataBase::NoHighlight ||
        hy == XYCPlotDataBase::NoHighlight)
        return;
    const RECT& plot = m_settings.plot;
    // Floor rounds down on both sides of zero, whereas a cast would pull -0.5 up to pixel 0.
    const double px = std::floor((hx + m_x.offset) * m_x.scale + plot.left);
    const double py = std::floor((hy + m_y.offset) * m_y.scale + plot.top);
    // With a plot from 50 to 250, centres 52 to 248 pass. A huge value fails here, before the
    // casts to int.
    if (!(px > plot.left + 1 && py > plot.top + 1 && px < plot.right - 1 &&
          py < plot.bottom - 1))
        return;
    const int x = static_cast<int>(px);
    const int y = static_cast<int>(py);
    // Held in 64 bits so that the products below are not computed in int.
    const long long factor = data.HighlightSizeFactor;
    // Factor 2 and glyph width 3 ask for 24; at x 240 with a right edge of 250 this is cut to 9,
    // and the square spans 231 to 249.
    const long long halfWidth = std::min<long long>(factor * m_settings.glyphWidth * 4,
                                                    plot.right - x - 1);
    const long long halfHeight = std::min<long long>(factor * m_settings.glyphHeight * 4,
                                                     plot.bottom - y - 1);
    if (halfWidth < 2 || halfHeight < 2) return;
    const int w = static_cast<int>(halfWidth);
    const int h = static_cast<int>(halfHeight);
    m_pen.Use(data.HighlightColour);
    // The first corner is repeated because Polyline does not close the figure.
    const POINT square[] = {{x - w, y - h}, {x + w, y - h}, {x + w, y + h}, {x - w, y + h},
                            {x - w, y - h}};
    Polyline(m_dc, square, 5);
}

}  // namespace MGraph1
