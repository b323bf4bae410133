/*
 * Stores an element's limits, transforms and plot size, and draws it together with the elements
 * chained behind it. The limit and size setters store their values before calling the change hook,
 * so an override of the hook reads the new ones. Share gives this state to another element without
 * passing ownership, so the transforms must outlive that element's use of them.
 */
#include "graph/graph_drawer.h"

#include <iterator>

#include "platform/win32/gdi_text.h"

namespace MGraph1 {

void GraphDrawer::Held::Set(Transform* replacement, bool owns)
{
    // Setting the record already held changes only its ownership; without that test an owned one
    // would be freed and then kept.
    if (owned && record != replacement) delete record;
    record = replacement;
    owned = owns;
}

GraphDrawer::~GraphDrawer() = default;

void GraphDrawer::SetXLimits(double min, double max)
{
    m_xMin = min;
    m_xMax = max;
    OnXLimitsChanged();
}

void GraphDrawer::SetZLimits(double min, double max)
{
    m_zMin = min;
    m_zMax = max;
    OnZLimitsChanged();
}

void GraphDrawer::SetYLimits(double min, double max)
{
    m_yMin = min;
    m_yMax = max;
    OnYLimitsChanged();
}

void GraphDrawer::GetXLimits(double& min, double& max) const
{
    min = m_xMin;
    max = m_xMax;
}

void GraphDrawer::GetYLimits(double& min, double& max) const
{
    min = m_yMin;
    max = m_yMax;
}

void GraphDrawer::Draw(HDC dc, HDC, const RECT& plot, const RECT&)
{
    static constexpr wchar_t reminder[] = L"You forgot the OnDraw handler";
    const UINT previous = SetTextAlign(dc, TA_CENTER);
    TextOutW(dc, (plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2, reminder,
             static_cast<int>(std::size(reminder) - 1));
    SetTextAlign(dc, previous);
}

void GraphDrawer::AfterDraw(HDC, HDC, const RECT&, const RECT&) {}

void GraphDrawer::DrawChain(HDC dc, HDC attributeDc, RECT plot, RECT clip)
{
    // For a chain A, B, C the order is Draw A, B, C, then AfterDraw C, B, A. The recursion ends at
    // a null next, so a chain must not loop.
    Draw(dc, attributeDc, plot, clip);
    if (m_next != nullptr) m_next->DrawChain(dc, attributeDc, plot, clip);
    AfterDraw(dc, attributeDc, plot, clip);
}

void GraphDrawer::SetXTransform(Transform* transform, bool owned)
{
    m_xTransform.Set(transform, owned);
}

void GraphDrawer::SetYTransform(Transform* transform, bool owned)
{
    m_yTransform.Set(transform, owned);
}

void GraphDrawer::SetXAxisScale(Transform* scale, bool owned) { m_xScale.Set(scale, owned); }

void GraphDrawer::SetYAxisScale(Transform* scale, bool owned) { m_yScale.Set(scale, owned); }

void GraphDrawer::Share(GraphDrawer& element) const
{
    // Limits go first and the size last, so OnPlotSizeChanged runs with the new transforms in
    // place, while the limit hooks still see the old ones.
    element.SetXLimits(m_xMin, m_xMax);
    element.SetYLimits(m_yMin, m_yMax);
    element.SetXTransform(m_xTransform.record, false);
    element.SetYTransform(m_yTransform.record, false);
    element.SetXAxisScale(m_xScale.record, false);
    element.SetYAxisScale(m_yScale.record, false);
    element.SetPlotSize(m_plotWidth, m_plotHeight);
}

void GraphDrawer::SetPlotSize(LONG width, LONG height)
{
    m_plotWidth = width;
    m_plotHeight = height;
    OnPlotSizeChanged();
}

}  // namespace MGraph1
