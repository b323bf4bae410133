/*
 * Draws a plot's grid from whatever its two axes can supply. Draw prefers the pixel offsets of the
 * axes' own ticks and falls back to a regular step for both when either axis lacks them, so one
 * grid does not mix the two sources. Both ways use the rectangle from SetRect, which must be set
 * before Draw, and the display info, whose style picks lines or dots. Failed tick queries yield
 * empty lists, which lead to the fallback or to no grid.
 */
#include "graph/graph_graticule.h"

#include <vector>

#include "graph/axis_query.h"
#include "graph/draw_line.h"

namespace MGraph1 {
namespace {

// The pixel offsets of an axis's ticks; empty when it gives none.
std::vector<LONG> TickOffsets(IGraphAxisGeometry& geometry)
{
    LONG count = 0;
    if (FAILED(geometry.GetTickCount(&count)) || count <= 0) return {};
    std::vector<GraphAxisTick> ticks(static_cast<std::size_t>(count));
    if (FAILED(geometry.GetTicks(count, ticks.data()))) return {};
    std::vector<LONG> offsets;
    offsets.reserve(ticks.size());
    for (const GraphAxisTick& tick : ticks) offsets.push_back(tick.offset);
    return offsets;
}

// The positions of the regular grid from the line farthest from the edge back to the edge;
// none unless the step goes back (< 0) in at most about 10000 lines.
std::vector<double> RegularPositions(IGraphAxis& axis)
{
    double first = 0.0, offset = 0.0, step = 0.0;
    // The negated comparisons refuse a NaN step or offset too, and the bound keeps a tiny step
    // from filling memory with positions.
    if (FAILED(axis.GetRegularTicks(&first, &offset, &step)) || !(step < 0.0) ||
        !(offset / -step <= 10000.0))
        return {};
    std::vector<double> positions;
    // An offset of 100 with a step of -25 gives 100, 75, 50, 25, 0; a negative offset gives
    // nothing.
    for (double p = offset; p >= 0.0; p += step) positions.push_back(p);
    return positions;
}

// A dotted cosmetic pen of the grid's colour, selected while it lives.
class GridPen {
public:
    GridPen(HDC dc, COLORREF colour)
        : m_dc(dc), m_pen(CreatePen(PS_DOT, 0, colour)), m_previous(SelectObject(dc, m_pen))
    {
    }
    ~GridPen()
    {
        // GDI does not delete a pen that is still selected, so the old one goes back first.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_pen);
    }
    GridPen(const GridPen&) = delete;
    GridPen& operator=(const GridPen&) = delete;

private:
    // Initialising m_previous selects m_pen, so the members must stay declared in this order.
    HDC m_dc;
    HPEN m_pen;
    HGDIOBJ m_previous;
};

}  // namespace

GraphGraticule::GraphGraticule(const GraphDisplayInfo& info, IGraphAxis* xSource,
                               IGraphAxis* ySource)
    : m_x(xSource), m_y(ySource), m_info(info)
{
}

void GraphGraticule::SetTickSources(IGraphAxis* xSource, IGraphAxis* ySource)
{
    m_x = ComPtr<IGraphAxis>(xSource);
    m_y = ComPtr<IGraphAxis>(ySource);
}

bool GraphGraticule::OutsideClip(const RECT* clip) const
{
    // Right and bottom edges are exclusive, so a clip that only touches the rectangle counts as
    // outside.
    return clip != nullptr && (clip->right <= m_rect.left || clip->left >= m_rect.right ||
                               clip->bottom <= m_rect.top || clip->top >= m_rect.bottom);
}

void GraphGraticule::Draw(HDC dc, HDC, const RECT* clip)
{
    const auto xGeometry = AxisInterface<IGraphAxisGeometry>(m_x.Get(), IID_IGraphAxisGeometry);
    const auto yGeometry = AxisInterface<IGraphAxisGeometry>(m_y.Get(), IID_IGraphAxisGeometry);
    if (OutsideClip(clip)) return;
    if (!xGeometry || !yGeometry) {
        DrawRegularGrid(dc);
        return;
    }
    RECT xRect{}, yRect{};
    // An axis rectangle less than 2 pixels long ends the drawing here, without the regular
    // fallback.
    if (FAILED(xGeometry->GetRect(&xRect)) || FAILED(yGeometry->GetRect(&yRect)) ||
        xRect.right - xRect.left < 2 || yRect.bottom - yRect.top < 2)
        return;
    const std::vector<LONG> xs = TickOffsets(*xGeometry.Get());
    const std::vector<LONG> ys = TickOffsets(*yGeometry.Get());
    if (!xs.empty() && !ys.empty())
        DrawTickGrid(dc, xs, ys);
    else
        DrawRegularGrid(dc);
}

void GraphGraticule::DrawTickGrid(HDC dc, const std::vector<LONG>& xs,
                                  const std::vector<LONG>& ys) const
{
    const RECT& r = m_rect;
    std::vector<int> columns, rows;
    // Offsets count from the rectangle's left or top. With left 50 and right 250, offsets 0 and
    // 100 give 50 and 150, while 200 gives 250 and is dropped.
    for (const LONG offset : xs)
        if (const int x = r.left + offset; x >= r.left && x < r.right) columns.push_back(x);
    for (const LONG offset : ys)
        if (const int y = r.top + offset; y >= r.top && y < r.bottom) rows.push_back(y);
    if (m_info.GridStyle != 0) {
        for (const int x : columns)
            for (const int y : rows) SetPixel(dc, x, y, m_info.Colour);
        return;
    }
    const GridPen pen(dc, m_info.Colour);
    for (const int x : columns) DrawLine(dc, x, r.top, x, r.bottom);
    for (const int y : rows) DrawLine(dc, r.left, y, r.right, y);
}

void GraphGraticule::DrawRegularGrid(HDC dc) const
{
    if (!m_x || !m_y) return;
    const std::vector<double> xs = RegularPositions(*m_x.Get());
    const std::vector<double> ys = RegularPositions(*m_y.Get());
    if (xs.empty() || ys.empty()) return;
    const RECT& r = m_rect;
    if (m_info.GridStyle != 0) {
        for (const double p : xs) {
            const int x = r.left + static_cast<int>(p);
            // Positions run downwards, so later ones may still fit; hence continue and not break.
            if (x > r.right) continue;
            for (const double q : ys) SetPixel(dc, x, r.top + static_cast<int>(q), m_info.Colour);
        }
        return;
    }
    const GridPen pen(dc, m_info.Colour);
    for (const double p : xs)
        if (const int x = r.left + static_cast<int>(p); x <= r.right)
            DrawLine(dc, x, r.top, x, r.bottom);
    for (const double q : ys)
        if (const int y = r.top + static_cast<int>(q); y <= r.bottom)
            DrawLine(dc, r.left, y, r.right, y);
}

}  // namespace MGraph1

