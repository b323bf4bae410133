#include "platform/owl/layout_window.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"

namespace OWL {

void TLayoutConstraint::Set(TEdge edge, TRelationship relationship, TWindow* other, TEdge otherEdge,
                            int value)
{
    MyEdge = edge;
    Relationship = relationship;
    RelWin = other;
    OtherEdge = otherEdge;
    Value = value;
}

void TLayoutConstraint::PercentOf(TWindow* other, TEdge edge, int percent)
{
    Set(edge, lmPercentOf, other, edge, percent);
}

TLayoutMetrics::TLayoutMetrics()
{
    X.AsIs(lmLeft);
    Y.AsIs(lmTop);
    Width.AsIs(lmWidth);
    Height.AsIs(lmHeight);
}

void TLayoutMetrics::SetMeasurementUnits(TMeasurementUnits units)
{
    X.Units = Y.Units = Width.Units = Height.Units = units;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TLayoutWindow, TWindow)
EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

TLayoutWindow::TLayoutWindow(TWindow* parent, const wchar_t* title, TModule* module)
    : TWindow(parent, title, module)
{
}

void TLayoutWindow::SetChildLayoutMetrics(TWindow& child, const TLayoutMetrics& metrics)
{
    m_metrics[&child] = metrics;
}

bool TLayoutWindow::GetChildLayoutMetrics(TWindow& child, TLayoutMetrics& metrics) const
{
    const auto found = m_metrics.find(&child);
    if (found == m_metrics.end()) return false;
    metrics = found->second;
    return true;
}

bool TLayoutWindow::RemoveChildLayoutMetrics(TWindow& child) { return m_metrics.erase(&child) > 0; }

void TLayoutWindow::EvSize(UINT sizeType, const SIZE& size)
{
    TWindow::EvSize(sizeType, size);
    Layout();
}

namespace {

// A span along one axis: its low and high edges once known.
struct Span {
    std::optional<int> low;
    std::optional<int> high;
    bool known() const { return low && high; }
};

struct Placed {
    Span across;  // x
    Span down;    // y
};

int edge_of(const Span& span, TEdge edge)
{
    switch (edge) {
        case lmLeft:
        case lmTop: return *span.low;
        case lmRight:
        case lmBottom: return *span.high;
        case lmCenter: return (*span.low + *span.high) / 2;
        default: return *span.high - *span.low;
    }
}

bool horizontal(TEdge edge) { return edge == lmLeft || edge == lmRight || edge == lmWidth; }

}  // namespace

int TLayoutWindow::LayoutUnit() const
{
    const HDC dc = GetDC(GetHandle());
    const HFONT font = GetWindowFont();
    const HGDIOBJ previous = SelectObject(
        dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(GetHandle(), dc);
    return metrics.tmHeight;
}

void TLayoutWindow::Layout()
{
    if (GetHandle() == nullptr) return;
    const RECT client = GetClientRect();
    const int unit = LayoutUnit();
    const Placed parent{{0, static_cast<int>(client.right)}, {0, static_cast<int>(client.bottom)}};
    std::map<TWindow*, Placed> placed;
    const auto current = [this](TWindow* window) {
        RECT rect = window->GetWindowRect();
        MapWindowPoints(nullptr, GetHandle(), reinterpret_cast<POINT*>(&rect), 2);
        return Placed{{rect.left, rect.right}, {rect.top, rect.bottom}};
    };
    // Where a window lies: the parent's client area, a child placed already, or one this
    // window does not place; nothing for a child still to be placed.
    const auto where = [&](TWindow* window) -> std::optional<Placed> {
        if (window == lmParent) return parent;
        if (const auto found = placed.find(window); found != placed.end()) return found->second;
        if (m_metrics.count(window) == 0) return current(window);
        return std::nullopt;
    };
    const auto pixels = [unit](const TLayoutConstraint& c) {
        return c.Units == lmLayoutUnits ? MulDiv(c.Value, unit, 8) : c.Value;
    };
    const auto evaluate = [&](TWindow* child, const TLayoutConstraint& c,
                              bool across) -> std::optional<int> {
        if (c.Relationship == lmAsIs) {
            const Placed now = current(child);
            return edge_of(across ? now.across : now.down, c.MyEdge);
        }
        if (c.Relationship == lmAbsolute) return pixels(c);
        const std::optional<Placed> other = where(c.RelWin);
        if (!other) return std::nullopt;
        const bool other_across = c.OtherEdge == lmCenter ? across : horizontal(c.OtherEdge);
        const int base = edge_of(other_across ? other->across : other->down, c.OtherEdge);
        switch (c.Relationship) {
            case lmPercentOf: return base * c.Value / 100;
            case lmAbove: return base - pixels(c);
            default: return base + pixels(c);
        }
    };
    // One axis from an edge and a size or a second edge.
    const auto resolve = [&](TWindow* child, const TLayoutConstraint& edge,
                             const TLayoutConstraint& size, bool across) -> std::optional<Span> {
        const std::optional<int> at = evaluate(child, edge, across);
        const std::optional<int> extent = evaluate(child, size, across);
        if (!at || !extent) return std::nullopt;
        if (size.MyEdge == lmWidth || size.MyEdge == lmHeight) {
            if (edge.MyEdge == lmLeft || edge.MyEdge == lmTop) return Span{*at, *at + *extent};
            if (edge.MyEdge == lmRight || edge.MyEdge == lmBottom) return Span{*at - *extent, *at};
            return Span{*at - *extent / 2, *at - *extent / 2 + *extent};
        }
        return Span{std::min(*at, *extent), std::max(*at, *extent)};
    };
    std::vector<TWindow*> waiting;
    for (const auto& entry : m_metrics)
        if (entry.first->GetHandle() != nullptr) waiting.push_back(entry.first);
    for (bool progress = true; progress && !waiting.empty();) {
        progress = false;
        for (auto it = waiting.begin(); it != waiting.end();) {
            const TLayoutMetrics& metrics = m_metrics.at(*it);
            const auto across = resolve(*it, metrics.X, metrics.Width, true);
            const auto down = resolve(*it, metrics.Y, metrics.Height, false);
            if (across && down) {
                placed[*it] = {*across, *down};
                it = waiting.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
    }
    for (const auto& [child, at] : placed)
        child->MoveWindow(*at.across.low, *at.down.low, *at.across.high - *at.across.low,
                          *at.down.high - *at.down.low, true);
}

}  // namespace OWL
