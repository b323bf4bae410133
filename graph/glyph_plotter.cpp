/*
 * Draws single marks and their labels from the records the plot data supply. Draw first builds a
 * DrawState, which keeps the DC's settings and puts them back on every way out, then fetches the
 * marks for the visible x range and switches the pen to each mark's colour before DrawMark.
 * DrawMark converts data units to pixels and discards or cuts whatever lies outside the plot.
 * Lines across the plot carry their label beside them, while free segments use DrawLineLabel,
 * which writes in the plot's top left corner and also serves derived plotters.
 */
#include "graph/glyph_plotter.h"

#include <algorithm>
#include <vector>

#include "foundation/shell_dlg_font.h"
#include "graph/draw_line.h"
#include "graph/segment_clip.h"
#include "platform/win32/gdi_text.h"

namespace MGraph1 {
namespace {

// The pen's colour until the first UsePen, which Draw calls before each mark.
constexpr COLORREF FirstPenColour = 0xFFFF00;

// A 9-point label with its bottom at (x, y), turned by `angle` tenths of a degree; nothing
// (and no font) for an empty text.
void WriteMarkLabel(HDC dc, const std::wstring& text, int x, int y, int angle)
{
    if (text.empty()) return;
    HFONT font = nullptr;
    VSK::CreateShellDlgFontForDC(dc, &font, 9, angle != 0 ? &angle : nullptr, false);
    const HGDIOBJ previousFont = SelectObject(dc, font);
    const UINT previousAlign = SetTextAlign(dc, TA_BOTTOM);
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    SetTextAlign(dc, previousAlign);
    // The font must leave the DC before it is deleted: GDI does not free a font that is still
    // selected.
    SelectObject(dc, previousFont);
    DeleteObject(font);
}

}  // namespace

// m_pen is declared last and so constructed last, when the DC's own pen is already kept in
// m_previousPen.
GlyphPlotter::DrawState::DrawState(const GlyphPlotter& plotter, HDC dc)
    : m_dc(dc),
      m_previousPen(SelectObject(dc, GetStockObject(BLACK_PEN))),
      m_previousBrush(SelectObject(dc, GetStockObject(BLACK_BRUSH))),
      m_previousRaster(SetROP2(dc, plotter.m_rasterOperation)),
      m_previousFillMode(SetPolyFillMode(dc, WINDING)),
      m_pen(plotter, dc, FirstPenColour)
{
}

// Members are destroyed after this body, so the previous pen is back in the DC before m_pen goes.
GlyphPlotter::DrawState::~DrawState()
{
    SelectObject(m_dc, m_previousPen);
    SelectObject(m_dc, m_previousBrush);
    SetROP2(m_dc, m_previousRaster);
    SetPolyFillMode(m_dc, m_previousFillMode);
}

GlyphPlotData* GlyphPlotter::GetGlyphData() const
{
    return dynamic_cast<GlyphPlotData*>(GetPlotData());
}

void GlyphPlotter::OnXLimitsChanged()
{
    GlyphPlotData* data = GetGlyphData();
    double min, max;
    GetXLimits(min, max);
    if (data != nullptr && data->XRange.Take(min, max)) data->SetModified(true);
}

void GlyphPlotter::OnYLimitsChanged()
{
    GlyphPlotData* data = GetGlyphData();
    double min, max;
    GetYLimits(min, max);
    if (data != nullptr && data->YRange.Take(min, max)) data->SetModified(true);
}

// Calling this, even with 0, also stops DrawLineLabel from shortening long labels, because its
// width test assumes text that starts at x.
void GlyphPlotter::SetLabelAlignment(UINT alignment)
{
    m_labelAlignment = alignment;
    m_useAlignment = true;
}

void GlyphPlotter::Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT&)
{
    DrawState state(*this, dc);
    GlyphPlotData* data = GetGlyphData();
    if (data == nullptr) return;
    double xMin, xMax;
    GetXLimits(xMin, xMax);
    std::vector<GlyphRecord> marks;
    if (!data->GetRegressionLine(xMin, xMax, GetKey(), marks)) return;
    for (const GlyphRecord& mark : marks) {
        state.UsePen(mark.Colour);
        DrawMark(dc, attributeDc, plot, mark);
    }
}

void GlyphPlotter::DrawMark(HDC dc, HDC attributeDc, const RECT& plot,
                            const GlyphRecord& mark) const
{
    const Transform x = TransformOr(XTransform());
    const Transform y = TransformOr(YTransform());
    // The offset is added in data units before scaling: X = 12 with offset -10, scale 5 and a plot
    // starting at 40 gives (12 - 10) * 5 + 40 = 50.
    const double px = (mark.X + x.offset) * x.scale + plot.left;
    const double py = (mark.Y + y.offset) * y.scale + plot.top;
    // The comparisons are strict, so a mark exactly on an edge is not drawn. They are also false
    // for NaN and infinities, which keeps such values from the casts to int below.
    const bool acrossColumns = plot.left < px && px < plot.right;
    const bool acrossRows = plot.top < py && py < plot.bottom;
    switch (mark.Kind) {
    case GlyphRecord::Arrow:
        if (acrossColumns) {
            // Its tip 10 pixels below the top edge.
            const int ax = static_cast<int>(px);
            const int top = plot.top;
            const POINT arrow[] = {{ax, top + 10},    {ax + 5, top + 5}, {ax + 3, top + 5},
                                   {ax + 3, top},     {ax - 3, top},     {ax - 3, top + 5},
                                   {ax - 5, top + 5}, {ax, top + 10}};
            // The eighth point repeats the first. For px = 100.7 and top = 20 the tip is at (100,
            // 30), the head spans 95 to 105 at row 25, and the shaft 97 to 103 above it.
            Polygon(dc, arrow, 8);
        }
        break;
    case GlyphRecord::HorizontalLine:
        if (acrossRows) {
            const int row = static_cast<int>(py);
            DrawLine(dc, plot.left, row, plot.right, row);
            WriteMarkLabel(dc, mark.Label, plot.left + 2, row, 0);
        }
        break;
    case GlyphRecord::VerticalLine:
        if (acrossColumns) {
            const int column = static_cast<int>(px);
            DrawLine(dc, column, plot.top, column, plot.bottom);
            // 900 tenths of a degree turn the text to read upwards, starting 5 pixels above the
            // bottom edge.
            WriteMarkLabel(dc, mark.Label, column, plot.bottom - 5, 900);
        }
        break;
    case GlyphRecord::HorizontalSegment: {
        // Drawn wherever it overlaps the plot's columns, cut at the edges.
        const double x2 = (mark.X2 + x.offset) * x.scale + plot.left;
        // The ends may come in either order. With columns 0 to 200, ends at 250 and -30 become low
        // -30 and high 250, and the line is cut to 0 to 200.
        const double low = std::min(px, x2);
        const double high = std::max(px, x2);
        if (acrossRows && low < plot.right && high > plot.left) {
            const double start = std::max<double>(low, plot.left);
            const double end = std::min<double>(high, plot.right);
            const int row = static_cast<int>(py);
            DrawLine(dc, static_cast<int>(start), row, static_cast<int>(end), row);
            WriteMarkLabel(dc, mark.Label, static_cast<int>(start + 2), row, 0);
        }
        break;
    }
    case GlyphRecord::Segment: {
        const double x2 = (mark.X2 + x.offset) * x.scale + plot.left;
        const double y2 = (mark.Y2 + y.offset) * y.scale + plot.top;
        POINT from, to;
        // The label depends on the clipped segment: when no part of it is visible, the corner
        // label is left out too.
        if (ClipSegment(px, py, x2, y2, plot, from, to)) {
            DrawLine(dc, from.x, from.y, to.x, to.y);
            DrawLineLabel(dc, attributeDc, plot, mark.Label, mark.ShowSample);
        }
        break;
    }
    default: break;
    }
}

void GlyphPlotter::DrawLineLabel(HDC dc, HDC attributeDc, const RECT& plot,
                                 const std::wstring& text, bool showSample) const
{
    if (text.empty()) return;
    HFONT font = nullptr;
    VSK::CreateShellDlgFontHandle(dc, &font, VSK::PointsToFontHeight(dc, 10), nullptr, false);
    const HGDIOBJ previousFont = SelectObject(dc, font);
    const UINT previousAlign = SetTextAlign(dc, m_useAlignment ? m_labelAlignment : 0);
    // Point sizes are scaled by the attribute DC when there is one, so the layout follows that
    // device's resolution rather than that of the DC drawn on.
    const HDC device = attributeDc != nullptr ? attributeDc : dc;
    const double ppx = GetDeviceCaps(device, LOGPIXELSX) / 72.0;
    const double ppy = GetDeviceCaps(device, LOGPIXELSY) / 72.0;
    const int drop = static_cast<int>(m_labelDrop * ppy);
    int textOffset = m_labelIndent;
    if (showSample) {
        // The sample lies half of a 10-point text height below the text's top. At 96 dpi, without
        // drop or indent, it is at top + 7 and runs from left + 5 to left + 26, and the text
        // begins at left + 28.
        const int y = static_cast<int>(plot.top + 1 + drop + ppy * 10 * 0.5);
        const int sampleEnd = static_cast<int>(ppx * 16 + m_labelIndent);
        DrawLine(dc, plot.left + 5 + m_labelIndent, y, plot.left + 5 + sampleEnd, y);
        textOffset = static_cast<int>(ppx * 2 + sampleEnd);
    }
    const int x = plot.left + 5 + textOffset;
    const int y = plot.top + 1 + drop;
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // x + extent.cx is the text's right end only with alignment 0, where x is its left edge; with
    // a chosen alignment the text is written whole.
    if (!m_useAlignment && x + extent.cx > plot.right) {
        // Wider than the plot: the label ends at a whole word and "…", never inside a number.
        RECT room{x, y, plot.right, y + extent.cy};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room,
                  DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    } else {
        TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    }
    SetTextAlign(dc, previousAlign);
    SelectObject(dc, previousFont);
    DeleteObject(font);
}

}  // namespace MGraph1
