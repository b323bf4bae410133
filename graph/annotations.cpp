/*
 * Turns a mouse position or a data value into a query to the target, keeps the point it answers
 * and marks that point on the plot. OnMouseMove and SetPosition both fill a GraphHint and hand it
 * to Resolve, which sets the state that GetHint and Draw read. Draw also remembers where the mark
 * went, so that in invert mode the next Draw can erase it, unless ResetDrawState came between.
 */
#include "graph/annotations.h"

#include <algorithm>
#include <cmath>

namespace MGraph1 {
namespace {

// The value at a pixel of the plot (counted from its edge); 0.0 for a zero scale.
double ValueAt(int pixel, const Transform& transform)
{
    // Undoes (value + offset) * scale: with scale 2 and offset 10, pixel 100 gives 40, and (40 +
    // 10) * 2 is 100 again.
    return transform.scale == 0.0 ? 0.0 : pixel / transform.scale - transform.offset;
}

// A pixel offset for a query, kept inside what the pixel map's arithmetic takes.
LONG QueryPixel(double value, const Transform& transform)
{
    const double pixel = (value + transform.offset) * transform.scale;
    // NaN would pass through the clamp, and converting it or an out-of-range double to LONG is
    // undefined, so both are dealt with before the cast.
    if (std::isnan(pixel)) return 0;
    return static_cast<LONG>(std::clamp(pixel, -1e9, 1e9));
}

}  // namespace

void ClickAnnotation::Draw(HDC, HDC, const RECT&, const RECT&) {}

bool ClickAnnotation::OnClick(const RECT& plot, UINT keys, POINT down, POINT up)
{
    // HandleClick is virtual, so a derived class can take clicks by overriding it alone; here it
    // declines them.
    return HandleClick(m_targetKey, plot, keys, down, up);
}

bool ClickAnnotation::OnMouseMove(int, int, const RECT&, const RECT&) { return false; }

bool ClickAnnotation::SetPosition(double, double) { return false; }

bool ClickAnnotation::GetHint(std::wstring&) { return false; }

bool ClickAnnotation::HandleClick(LONG, const RECT&, UINT, POINT, POINT) { return false; }

BasicAnnotation::~BasicAnnotation()
{
    if (m_ownsTarget) delete m_target;
}

bool BasicAnnotation::SetTarget(PlotDataBase* target, LONG targetKey, bool owns)
{
    // Setting the same target again keeps the object and changes only its key and ownership. A
    // point already found stays until the next query.
    if (m_ownsTarget && m_target != target) delete m_target;
    m_target = target;
    m_targetKey = targetKey;
    m_ownsTarget = owns;
    return owns;
}

bool BasicAnnotation::OnClick(const RECT& plot, UINT keys, POINT down, POINT up)
{
    return HandleClick(m_targetKey, plot, keys, down, up);
}

bool BasicAnnotation::HandleClick(LONG, const RECT&, UINT, POINT, POINT) { return false; }

// Without a position the caller's text is left untouched.
bool BasicAnnotation::GetHint(std::wstring& text)
{
    if (m_hasPosition) text = m_text;
    return m_hasPosition;
}

bool BasicAnnotation::Resolve(GraphHint& query)
{
    // Cleared first, so a miss leaves nothing to draw or hint at, while m_x and m_y keep what the
    // caller put there.
    m_hasPosition = false;
    m_shown = false;
    if (m_target == nullptr || !m_target->HitTest(m_targetKey, &query)) return false;
    if (std::isnan(query.FoundX) || std::isnan(query.FoundY)) return false;
    m_text = query.Text;
    m_x = query.FoundX;
    m_y = query.FoundY;
    // A point found but not marked valid still has a position and a hint; only the drawing is held
    // back.
    m_shown = query.Valid;
    m_hasPosition = true;
    return true;
}

bool BasicAnnotation::OnMouseMove(int x, int y, const RECT& plot, const RECT&)
{
    if (XTransform() == nullptr || YTransform() == nullptr) return false;
    GraphHint query;
    query.MouseX = x;
    query.MouseY = y;
    query.PlotX = x - plot.left;
    query.PlotY = y - plot.top;
    query.ValueX = ValueAt(query.PlotX, *XTransform());
    query.ValueY = ValueAt(query.PlotY, *YTransform());
    // Stored before the query, so that after a miss the position reads as the mouse's own value.
    m_x = query.ValueX;
    m_y = query.ValueY;
    Resolve(query);
    return m_hasPosition;
}

bool BasicAnnotation::SetPosition(double x, double y)
{
    m_x = x;
    m_y = y;
    GraphHint query;
    query.ValueX = x;
    query.ValueY = y;
    // A target that resolves by pixels looks where the value lies.
    if (XTransform() != nullptr && YTransform() != nullptr) {
        query.PlotX = QueryPixel(x, *XTransform());
        query.PlotY = QueryPixel(y, *YTransform());
    }
    Resolve(query);
    // True even when the target finds nothing; HasPosition() tells the two apart.
    return true;
}

void BasicAnnotation::Draw(HDC dc, HDC, const RECT& plot, const RECT&)
{
    if (!m_hasPosition || !m_shown || !IsVisible() || XTransform() == nullptr ||
        YTransform() == nullptr || !std::isfinite(m_x) || !std::isfinite(m_y))
        return;
    // Tested as doubles: a far point is neither cut to a wrong pixel nor taken for one above.
    const double px = (m_x + XTransform()->offset) * XTransform()->scale + plot.left;
    const double py = (m_y + YTransform()->offset) * YTransform()->scale + plot.top;
    // Written as a negated range so that a NaN px is refused too. A point outside to the left or
    // right is not drawn, but one above or below goes on to get a chevron at that edge.
    if (!(px >= plot.left && px < plot.right) || std::isnan(py)) return;
    const bool below = py >= plot.bottom;
    const bool above = py < plot.top;
    const int x = static_cast<int>(px);
    // The edge shapes do not use y, and a far py might not fit an int, so it is converted only
    // when inside the plot.
    const int y = below || above ? 0 : static_cast<int>(py);
    const int previous = SetROP2(dc, m_rasterMode);
    if (m_shape == Cross) {
        // Inverted, the cross drawn last goes when it is drawn again.
        if (IsInvertMode() && m_drawn) DrawCross(dc, plot, m_lastX, m_lastY, m_lastBelow, m_lastAbove);
        DrawCross(dc, plot, x, y, below, above);
        m_lastX = x;
        m_lastY = y;
        // The edge flags are kept with the pixel because erasing by inversion must repeat exactly
        // the same shape.
        m_lastBelow = below;
        m_lastAbove = above;
        m_drawn = true;
    }
    SetROP2(dc, previous);
}

void BasicAnnotation::DrawCross(HDC dc, const RECT& plot, int px, int py, bool below,
                                bool above) const
{
    // LineTo leaves out its end pixel, hence the extra 1 at the far ends: with px 50 and s 3 the
    // horizontal arm covers 47 to 53.
    const int s = m_halfSize;
    if (below) {
        // A chevron pointing down at the bottom edge.
        const int b = plot.bottom - 2;
        MoveToEx(dc, px - s, b - s, nullptr);
        LineTo(dc, px, b);
        LineTo(dc, px + s + 1, b - s - 1);
    } else if (above) {
        MoveToEx(dc, px - s, plot.top + s, nullptr);
        LineTo(dc, px, plot.top);
        LineTo(dc, px + s + 1, plot.top + s + 1);
    } else {
        MoveToEx(dc, px, py - s, nullptr);
        LineTo(dc, px, py + s + 1);
        MoveToEx(dc, px - s, py, nullptr);
        LineTo(dc, px + s + 1, py);
    }
}

}  // namespace MGraph1
