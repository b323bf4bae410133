/*
 * Maps a marker's live position to pixels, and uses those pixels both to measure its distance from
 * a point and to draw it. Distances count from the plot's corner, while drawing adds the plot's
 * left and top to reach the DC's coordinates. A marker whose pixel lies outside the plot is not
 * drawn.
 */
#include "graph/queen.h"

#include <algorithm>
#include <cmath>

#include "graph/draw_line.h"

namespace MGraph1 {

void Queen::SetPosition(double x, double y)
{
    m_committed = m_live = {x, y};
}

void Queen::AddFixedConstraint(const QueenConstraint& constraint)
{
    m_fixed.push_back(constraint);
}

void Queen::AddLinkConstraint(const QueenConstraint& constraint)
{
    m_links.push_back(constraint);
}

double Queen::PixelX() const
{
    const Transform x = TransformOr(XTransform());
    return (m_live.X + x.offset) * x.scale;
}

double Queen::PixelY() const
{
    const Transform y = TransformOr(YTransform());
    // With scale -2 and offset -50, a live Y of 30 gives (30 - 50) × -2 = 40.
    return (m_live.Y + y.offset) * y.scale;
}

void QueenLine::DrawLineOf(HDC dc, int x0, int y0, int x1, int y1) const
{
    const HPEN pen = CreatePen(PS_SOLID, 1, m_colour);
    const HGDIOBJ previous = SelectObject(dc, pen);
    DrawLine(dc, x0, y0, x1, y1);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

double QueenLineV::Distance(double px, double) const { return std::abs(px - PixelX()); }

void QueenLineV::Draw(HDC dc, HDC, const RECT& plot, const RECT&)
{
    const double x = plot.left + PixelX();
    // Tested as a double, because a position far outside the plot may not fit the int it is cast
    // to.
    if (x >= plot.left && x < plot.right)
        DrawLineOf(dc, static_cast<int>(x), plot.top, static_cast<int>(x), plot.bottom);
}

double QueenLineH::Distance(double, double py) const { return std::abs(py - PixelY()); }

void QueenLineH::Draw(HDC dc, HDC, const RECT& plot, const RECT&)
{
    const double y = plot.top + PixelY();
    if (y >= plot.top && y < plot.bottom)
        DrawLineOf(dc, plot.left, static_cast<int>(y), plot.right, static_cast<int>(y));
}

double QueenBox::Distance(double px, double py) const
{
    const double half = GetMarkerDistance();
    // Only the part beyond the box counts: with a half size of 8, a point 11 across and 12 down
    // leaves 3 and 4, a distance of 5.
    const double dx = std::max(0.0, std::abs(px - PixelX()) - half);
    const double dy = std::max(0.0, std::abs(py - PixelY()) - half);
    return std::hypot(dx, dy);
}

void QueenBox::Draw(HDC dc, HDC, const RECT& plot, const RECT&)
{
    const double x = plot.left + PixelX();
    const double y = plot.top + PixelY();
    if (!(x >= plot.left && x < plot.right && y >= plot.top && y < plot.bottom)) return;
    const int cx = static_cast<int>(x);
    const int cy = static_cast<int>(y);
    const int half = static_cast<int>(GetMarkerDistance());
    const HPEN pen = CreatePen(PS_SOLID, 1, m_colour);
    const HGDIOBJ previousPen = SelectObject(dc, pen);
    const HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out its right and bottom edges; the + 1 keeps the outline centred on the
    // point.
    Rectangle(dc, cx - half, cy - half, cx + half + 1, cy + half + 1);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

}  // namespace MGraph1
