// The drawer's side of its axes: installing them, keeping them in step with its units, titles,
// limits, extents and minimum spans, and freezing one while its strip is dragged.

#include <cmath>

#include "foundation/application_queries.h"
#include "graph/axis_query.h"
#include "graph/graph2d_drawer.h"

namespace MGraph1 {
namespace {

// Hands over a scale with no text; SyncAxes does the reverse and hands over text with no scale, so
// the two halves of the unit record travel in separate calls.
void SetUnitFactor(IGraphAxis* axis, double factor)
{
    if (axis == nullptr) return;
    const Transform scale{factor, 0.0};
    axis->SetUnits(&scale, nullptr);
}

// The axis takes the upper bound first: limits of 0 to 10 go out as SetLimits(10, 0). HandExtent
// swaps its arguments the same way, while the callers here keep min before max.
void HandLimits(IGraphAxis* axis, double min, double max)
{
    if (const auto options = AxisInterface<IGraphAxisOptions>(axis, IID_IGraphAxisOptions))
        options->SetLimits(max, min);
}

void HandExtent(IGraphAxis* axis, double min, double max)
{
    if (const auto options = AxisInterface<IGraphAxisOptions>(axis, IID_IGraphAxisOptions))
        options->SetExtent(max, min);
}

void HandMinimumSpan(IGraphAxis* axis, const double (&pair)[2])
{
    if (const auto options = AxisInterface<IGraphAxisOptions>(axis, IID_IGraphAxisOptions))
        options->SetMinimumSpan(pair[0], pair[1]);
}

// Width comes first, then start: limits of 2 to 10 are handed over as 8 and 2.
void HandSpan(IGraphAxis* axis, double width, double start)
{
    if (const auto span = AxisInterface<IGraphAxisSpan>(axis, IID_IGraphAxisSpan))
        span->SetSpan(width, start);
}

void SetOptionBit(IGraphAxis* axis, ULONG bit)
{
    const auto options = AxisInterface<IGraphAxisOptions>(axis, IID_IGraphAxisOptions);
    ULONG bits = 0;
    // The bits are read first so that those already set survive: 0x5 with 0x200 added becomes
    // 0x205. When the read fails nothing is written, since writing the bit alone would clear the
    // others.
    if (options && SUCCEEDED(options->GetOptions(&bits))) options->SetOptions(bits | bit);
}

ComPtr<IGraphAxis> CloneOf(IGraphAxis* axis)
{
    ComPtr<IGraphAxis> clone;
    // An axis without the options interface gives an empty result, and so does a failed Clone,
    // whatever it left in the pointer.
    if (const auto options = AxisInterface<IGraphAxisOptions>(axis, IID_IGraphAxisOptions))
        if (FAILED(options->Clone(clone.ReleaseAndGetAddressOf()))) clone.Reset();
    return clone;
}

// The axis's unit record set anew with another scale and the same text.
void Rescale(IGraphAxis* axis, const Transform& scale)
{
    if (axis == nullptr) return;
    Transform current;
    BSTR text = nullptr;
    // The text is read back only to be handed in again beside the new scale; the old scale is
    // dropped. A text that stays null goes back as an empty string.
    axis->GetUnits(&current, &text);
    axis->SetUnits(&scale, text != nullptr ? text : L"");
    // The caller owns the BSTR it was given, and SysFreeString accepts null.
    SysFreeString(text);
}

}  // namespace

// Either axis may be null. The drawer's own members hold the units, titles, limits, extents and
// spans, so a newly installed pair takes over the state of the one before it.
void Graph2DDrawer::SetAxes(IGraphAxis* xAxis, IGraphAxis* yAxis, bool xFollowsOwnView,
                            bool yFollowsOwnView)
{
    m_xFollowsOwnView = xFollowsOwnView;
    m_yFollowsOwnView = yFollowsOwnView;
    m_xAxis = ComPtr<IGraphAxis>(xAxis);
    m_yAxis = ComPtr<IGraphAxis>(yAxis);
    *m_xUnit = {m_xUnitFactor, 0.0};
    *m_yUnit = {m_yUnitFactor, 0.0};
    SetUnitFactor(xAxis, m_xUnitFactor);
    SetUnitFactor(yAxis, m_yUnitFactor);
    SyncAxes();
}

void Graph2DDrawer::SyncAxes()
{
    // The axes are brought into step only as a pair; with one of them missing, just the domain and
    // range below are set again.
    if (m_xAxis && m_yAxis) {
        m_xAxis->SetUnits(nullptr, m_xUnits.c_str());
        m_yAxis->SetUnits(nullptr, m_yUnits.c_str());
        m_xAxis->SetTitle(m_xTitle.c_str());
        m_yAxis->SetTitle(m_yTitle.c_str());
        HandExtent(m_xAxis.Get(), m_xExtentMin, m_xExtentMax);
        HandExtent(m_yAxis.Get(), m_yExtentMin, m_yExtentMax);
        HandLimits(m_xAxis.Get(), m_xLimitsMin, m_xLimitsMax);
        HandLimits(m_yAxis.Get(), m_yLimitsMin, m_yLimitsMax);
        // The pair is handed on only once SetMinimumSpan has filled it, which it does only on an
        // initialised drawer.
        if (m_xMinimumSpanSet) HandMinimumSpan(m_xAxis.Get(), m_xMinimumSpanPair);
        if (m_yMinimumSpanSet) HandMinimumSpan(m_yAxis.Get(), m_yMinimumSpanPair);
        // The span is fed from the limits, not from the visible domain.
        if (XSpanFeed) HandSpan(m_xAxis.Get(), m_xLimitsMax - m_xLimitsMin, m_xLimitsMin);
        if (YSpanFeed) HandSpan(m_yAxis.Get(), m_yLimitsMax - m_yLimitsMin, m_yLimitsMin);
        // These may widen the extent and the visible range, so they come after the stored extents
        // have been handed over and before the domain and range are set for the last time.
        SetMinimumXSpan(m_xMinimumSpan);
        SetMinimumYSpan(m_yMinimumSpan);
    }
    SetDomain(m_domainMin, m_domainMax);
    SetRange(m_rangeMin, m_rangeMax);
}

// The factor is kept in the drawer as well as in the axis, because SetAxes hands it to any axis
// installed later.
void Graph2DDrawer::SetXAxisScaleFactor(double factor)
{
    m_xUnitFactor = factor;
    *m_xUnit = {factor, 0.0};
    SetUnitFactor(m_xAxis.Get(), factor);
}

void Graph2DDrawer::SetYAxisScaleFactor(double factor)
{
    m_yUnitFactor = factor;
    *m_yUnit = {factor, 0.0};
    SetUnitFactor(m_yAxis.Get(), factor);
}

// Reaches the axis alone: the stored factor and m_xUnit stay as they are, so the next SetAxes
// hands over the stored factor, not this scale.
void Graph2DDrawer::SetXAxisScale(const Transform& scale) { Rescale(m_xAxis.Get(), scale); }

void Graph2DDrawer::SetYAxisScale(const Transform& scale) { Rescale(m_yAxis.Get(), scale); }

// Stored even when there is no axis, so that SyncAxes can hand the limits to one installed later.
// The extents, units and titles below work the same way.
void Graph2DDrawer::SetXAxisLimits(double min, double max)
{
    m_xLimitsMin = min;
    m_xLimitsMax = max;
    HandLimits(m_xAxis.Get(), min, max);
}

void Graph2DDrawer::SetYAxisLimits(double min, double max)
{
    m_yLimitsMin = min;
    m_yLimitsMax = max;
    HandLimits(m_yAxis.Get(), min, max);
}

void Graph2DDrawer::SetXAxisExtent(double min, double max)
{
    m_xExtentMin = min;
    m_xExtentMax = max;
    HandExtent(m_xAxis.Get(), min, max);
}

void Graph2DDrawer::SetYAxisExtent(double min, double max)
{
    m_yExtentMin = min;
    m_yExtentMax = max;
    HandExtent(m_yAxis.Get(), min, max);
}

void Graph2DDrawer::SetXAxisUnits(const std::wstring& text)
{
    m_xUnits = text;
    if (m_xAxis) m_xAxis->SetUnits(nullptr, text.c_str());
}

void Graph2DDrawer::SetYAxisUnits(const std::wstring& text)
{
    m_yUnits = text;
    if (m_yAxis) m_yAxis->SetUnits(nullptr, text.c_str());
}

void Graph2DDrawer::SetXAxisTitle(const std::wstring& text)
{
    m_xTitle = text;
    if (m_xAxis) m_xAxis->SetTitle(text.c_str());
}

void Graph2DDrawer::SetYAxisTitle(const std::wstring& text)
{
    m_yTitle = text;
    if (m_yAxis) m_yAxis->SetTitle(text.c_str());
}

void Graph2DDrawer::SetXAxisSwitch(bool on)
{
    // Without an axis the switch is not even remembered, and SyncAxes does not pass it on to a new
    // axis.
    if (!m_xAxis) return;
    m_xAxis->SetSwitch(on ? -1 : 0);
    m_xSwitch = on;
}

void Graph2DDrawer::SetYAxisSwitch(bool on)
{
    if (!m_yAxis) return;
    m_yAxis->SetSwitch(on ? -1 : 0);
    m_ySwitch = on;
}

void Graph2DDrawer::SetXAxisFlag200() { SetOptionBit(m_xAxis.Get(), 0x200); }

void Graph2DDrawer::SetYAxisFlag200() { SetOptionBit(m_yAxis.Get(), 0x200); }

// SetProperty reads the value and writes its answer through the same pointer, so each axis gets
// its own copy. The x axis answers a height and the y axis a width; if a call fails, that strip
// keeps its old size. The layout comes last because the plot rectangle depends on both strips.
void Graph2DDrawer::SetAxesProperty5(LONG value)
{
    if (m_xAxis) {
        LONG extent = value;
        if (SUCCEEDED(m_xAxis->SetProperty(GraphAxisPropertyExtent, &extent)))
            m_xStripHeight = extent;
    }
    if (m_yAxis) {
        LONG extent = value;
        if (SUCCEEDED(m_yAxis->SetProperty(GraphAxisPropertyExtent, &extent)))
            m_yStripWidth = extent;
    }
    Layout(m_frame, false);
}

void Graph2DDrawer::SetAxesResolution(LONG dpi)
{
    for (IGraphAxis* axis : {m_xAxis.Get(), m_yAxis.Get()}) {
        LONG value = dpi;
        if (axis != nullptr) axis->SetProperty(GraphAxisPropertyResolution, &value);
    }
}

LONG Graph2DDrawer::GetAxisFontSize() const
{
    // The default is in place before the axis is asked, so it stands when the axis has no font
    // interface.
    LONG points = VSK::IsChineseOrJapanese(VSK::ApplicationLanguage()) ? 12 : 10;
    if (const auto font = AxisInterface<IGraphAxisFont>(m_xAxis.Get(), IID_IGraphAxisFont))
        font->FontSize(&points);
    return points;
}

// When no clone can be made, the snapshot becomes empty and an earlier one is not kept.
void Graph2DDrawer::SnapshotXAxis() { m_xSnapshot = CloneOf(m_xAxis.Get()); }

void Graph2DDrawer::SnapshotYAxis() { m_ySnapshot = CloneOf(m_yAxis.Get()); }

void Graph2DDrawer::SetMinimumXSpan(double span) { SetMinimumSpan(true, span); }

void Graph2DDrawer::SetMinimumYSpan(double span) { SetMinimumSpan(false, span); }

void Graph2DDrawer::SetMinimumSpan(bool x, double span)
{
    (x ? m_xMinimumSpan : m_yMinimumSpan) = span;
    IGraphAxis* axis = x ? m_xAxis.Get() : m_yAxis.Get();
    // Only what is handed to the axis waits for the drawer to be set up; the extent and the
    // visible range widen at once.
    if (m_initialised) {
        // Filled in place in the member, so that SyncAxes can hand the same pair to a later axis.
        double (&pair)[2] = x ? m_xMinimumSpanPair : m_yMinimumSpanPair;
        pair[0] = span;
        pair[1] = 0.0;
        (x ? m_xMinimumSpanSet : m_yMinimumSpanSet) = true;
        HandMinimumSpan(axis, pair);
    }
    // Both ends are read before the extent is widened, and the choice of start below relies on
    // these old values.
    const double e0 = x ? m_xExtentMin : m_yExtentMin;
    const double e1 = x ? m_xExtentMax : m_yExtentMax;
    // fabs lets a reversed pair count by its width. The lower end stays put: an extent of -1 to 1
    // with a span of 5 becomes -1 to 4.
    if (span > std::fabs(e1 - e0)) {
        if (x)
            SetXAxisExtent(e0, e0 + span);
        else
            SetYAxisExtent(e0, e0 + span);
    }
    const double d0 = x ? m_domainMin : m_rangeMin;
    const double d1 = x ? m_domainMax : m_rangeMax;
    if (span > std::fabs(d1 - d0)) {
        // Widening keeps the start unless the end would pass the old extent. With an extent of 0
        // to 10 and a span of 4, a domain of 3 to 4 becomes 3 to 7, but 8 to 9 would reach 12, so
        // it becomes 0 to 4.
        const double start = d0 + span > e1 ? e0 : d0;
        if (x)
            SetDomain(start, start + span);
        else
            SetRange(start, start + span);
    }
}

}  // namespace MGraph1
