// The points of the graph views' series and the Loop View's loop curves, read from the loops.

#include <algorithm>
#include <cmath>

#include "analysis/pva_event.h"
#include "analysis/tavrin_event.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

// During online analysis the plots and curves look only at the newest loops, reckoned back from
// the counted total by this number.
constexpr LONG OnlineWindow = 30;
constexpr LONG LoopSeriesStyle = 225;
constexpr LONG CuvetteSeriesStyle = 255;
constexpr CurveColour HighlightColour = 0xC00000;

// The kind numbers callers pass in. Values above SelectedLoopCurve are valid too: they name loops
// counted back from the newest.
enum SeriesKind : LONG {
    StrokeWorkOnEdv = 1,
    DpdtMaxOnEdv = 3,
    SalinePoints = 6,
    PvaOnEdv = 9,
    PvaOnEsp = 11,
    CuvettePoints = 13,
    EndDiastolicPoints = 15,
    EndSystolicPoints = 17,
    SelectedLoopCurve = 18,
};

}  // namespace

// Appends a point for each included loop from first up to first + count, cut to the counted loops.
// The point function may return nothing to leave a loop out, so fewer than count points can
// result. It appends without clearing; callers empty the vectors beforehand.
template <class Point>
void TavrinData::FillLoopSeries(LONG first, LONG count, Point point)
{
    const LONG loops = CountedLoops();
    // With 100 loops online, a request from 0 for 100 loops starts at 70 and ends with loop 99.
    // With fewer than 30 loops the window start is negative and changes nothing for a valid first.
    if (IsOnlineAnalysisActive()) first = std::max(first, loops - OnlineWindow);
    // Added in 64 bits, because first + count could overflow a LONG.
    const LONG end = static_cast<LONG>(std::min<std::int64_t>(std::int64_t{first} + count, loops));
    for (LONG loop = std::max<LONG>(first, 0); loop < end; ++loop) {
        TavrinEvent event;
        LONG record = 0;
        if (!MainChannels().FindLoopEventAt(loop, &event, &record) || event.state != LoopIncluded) continue;
        const auto xy = point(loop, event, record);
        if (!xy) continue;
        m_plotX.push_back(static_cast<float>(xy->first));
        m_plotY.push_back(static_cast<float>(xy->second));
    }
}

// The x and y handed out point into m_plotX and m_plotY, which GetLoopViewSeries and GetLoopCurve
// also refill. They hold only until the next of these calls, so the caller must use or copy the
// points before then. An unknown kind gives zero points.
void TavrinData::GetPlotSeries(LONG kind, LONG first, LONG count, LONG* points, const float** x, const float** y,
                               LONG* flag, LONG* style)
{
    m_plotX.clear();
    m_plotY.clear();
    using Point = std::optional<std::pair<double, double>>;
    const auto area = [this](LONG loop, double x) -> Point {
        PVAEvent record;
        if (!MainChannels().FindPvaEventAt(loop, &record)) return std::nullopt;
        return std::pair(x, record.pva);
    };
    switch (kind) {
    case StrokeWorkOnEdv:
        FillLoopSeries(first, count, [](LONG, const TavrinEvent& e, LONG) -> Point { return std::pair(e.ved, e.sw); });
        break;
    case DpdtMaxOnEdv:
        FillLoopSeries(first, count,
                       [](LONG, const TavrinEvent& e, LONG) -> Point { return std::pair(e.ved, e.dpdtMax); });
        break;
    case SalinePoints:
        // Called with no outputs, just to have the first scan done before the points below widen
        // the bounds.
        GetSalineDataBounds(nullptr, nullptr, nullptr, nullptr);
        FillLoopSeries(first, count, [this](LONG loop, const TavrinEvent&, LONG) -> Point {
            TavrinEvent event;
            if (!MainChannels().FindVpEventAt(loop, &event)) return std::nullopt;
            const auto xv = static_cast<float>(event.ved), yv = static_cast<float>(event.ves);
            m_saline.xMinimum = std::min(m_saline.xMinimum, xv);
            m_saline.xMaximum = std::max(m_saline.xMaximum, xv);
            m_saline.yMinimum = std::min(m_saline.yMinimum, yv);
            m_saline.yMaximum = std::max(m_saline.yMaximum, yv);
            return std::pair(event.ved, event.ves);
        });
        break;
    case PvaOnEdv:
        FillLoopSeries(first, count, [&](LONG loop, const TavrinEvent& e, LONG) { return area(loop, e.ved); });
        break;
    case PvaOnEsp: {
        const bool tangent = IsTangentESPVRActive();
        FillLoopSeries(first, count, [&](LONG loop, const TavrinEvent& e, LONG record) {
            if (!tangent) return area(loop, e.pes);
            // A loop without a tangent point stands at 0.
            float pressure = 0.0f;
            GetTangentESPoint(record, e.beatStartTick, nullptr, &pressure);
            return area(loop, pressure);
        });
        break;
    }
    case CuvettePoints:
        ForEachCuvetteMeasurement([this](std::size_t, double volume, double measured) {
            m_plotX.push_back(static_cast<float>(volume));
            m_plotY.push_back(static_cast<float>(measured));
        });
        break;
    default:
        break;
    }
    if (points != nullptr) *points = static_cast<LONG>(m_plotX.size());
    if (x != nullptr) *x = m_plotX.data();
    if (y != nullptr) *y = m_plotY.data();
    if (flag != nullptr) *flag = 0;
    if (style != nullptr) *style = kind == CuvettePoints ? CuvetteSeriesStyle : LoopSeriesStyle;
}

void TavrinData::GetLoopViewSeries(LONG kind, LONG* points, const float** x, const float** y, CurveColour* colour)
{
    m_plotX.clear();
    m_plotY.clear();
    if (colour != nullptr) *colour = 0;
    const auto inRange = [this](const TavrinEvent& e) {
        // Both ends of the range belong to it; NoPosition as its start means that no range is set.
        return m_displayRange.first == NoPosition || (e.tick >= m_displayRange.first && e.tick <= m_displayRange.second);
    };
    using Point = std::optional<std::pair<double, double>>;
    if (kind == EndDiastolicPoints) {
        FillLoopSeries(0, CountedLoops(), [&](LONG, const TavrinEvent& e, LONG) -> Point {
            return inRange(e) ? Point(std::pair(e.ved, e.ped)) : std::nullopt;
        });
    } else if (kind == EndSystolicPoints) {
        if (LoopViewSetting(EspvrKindId) == 3 && UsesTangentESPoints()) {
            // Copied whole: the display range is not applied to the tangent points here.
            m_plotX = m_tangent.volumes;
            m_plotY = m_tangent.pressures;
        } else {
            FillLoopSeries(0, CountedLoops(), [&](LONG, const TavrinEvent& e, LONG) -> Point {
                return inRange(e) ? Point(std::pair(e.ves, e.pes)) : std::nullopt;
            });
        }
    } else if (kind >= SelectedLoopCurve) {
        GetLoopCurve(kind, colour);
    }
    if (points != nullptr) *points = static_cast<LONG>(m_plotX.size());
    if (x != nullptr) *x = m_plotX.data();
    if (y != nullptr) *y = m_plotY.data();
}

// Finds the loop a curve kind stands for, picks its colour and reads its samples. With 40 loops,
// kind 19 is loop 39, the newest, and kind 20 is loop 38. The colour is written before the samples
// are read, so it may be set although the result is false.
bool TavrinData::GetLoopCurve(LONG kind, CurveColour* colour)
{
    m_plotX.clear();
    m_plotY.clear();
    const LONG loops = CountedLoops();
    LONG loop = -1;
    if (kind == SelectedLoopCurve)
        loop = m_document != nullptr ? EnumSetting(m_document->FindSetupModel().get(), SelectedLoopId, -1) : -1;
    else if (kind > SelectedLoopCurve)
        loop = loops - (kind - SelectedLoopCurve);
    // Also catches the -1 of a missing document or selection, and kinds that reach back beyond the
    // first loop.
    if (loop < 0 || loop >= loops) return false;
    CurveColour shade = 0;
    if (IsOnlineAnalysisActive()) {
        if (loop <= loops - OnlineWindow) return false;
        // Newer loops are darker. With 100 loops, loop 71 gets 248 and loop 99 gets 52; as the
        // loop lies inside the window, the value always fits a byte.
        const auto grey = static_cast<std::uint8_t>(255 - 7 * (loop - (loops - OnlineWindow)));
        shade = grey | CurveColour{grey} << 8 | CurveColour{grey} << 16;
    }
    // Comes after the window test, so a selected loop older than the online window is not drawn
    // either.
    if (kind == SelectedLoopCurve) shade = HighlightColour;
    if (colour != nullptr) *colour = shade;
    return ReadLoopCurve(loop);
}

bool TavrinData::ReadLoopCurve(LONG loop)
{
    TavrinEvent event;
    LONG record = 0;
    if (MainChannels().Stats() == nullptr || !MainChannels().FindLoopEventAt(loop, &event, &record) ||
        event.state != LoopIncluded || m_document == nullptr)
        return false;
    // The whole loop must lie within the display range, whereas the end-point series test only the
    // event's tick.
    if (m_displayRange.first != NoPosition &&
        (event.beatStartTick < m_displayRange.first || event.endTick > m_displayRange.second))
        return false;
    const LONG length = event.endTick - event.beatStartTick;
    // Pressure goes to y and is read first. If that fails, the volume read is skipped and m_plotX
    // stays empty, so GetLoopViewSeries, which counts by m_plotX, reports no points.
    return ReadSamples(m_document->GetPressureChannel(), record, event.beatStartTick, length, m_plotY) &&
           ReadSamples(m_document->GetVolumeChannel(), record, event.beatStartTick, length, m_plotX);
}

}  // namespace Tavrin
