// The straight-line regressions of the loop data and the axis ranges of its graphs.

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/pva_event.h"
#include "analysis/tavrin_event.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model.h"
#include "document/setting_ids.h"
#include "foundation/marker_nan.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::int32_t WellVolumesId = 37;
constexpr std::int32_t MeasurementsId = 38;

// Lets callers pass null for results they do not want.
void Assign(double* out, double value)
{
    if (out != nullptr) *out = value;
}

// Without a fit the outputs are left untouched, so callers must test the result before reading
// them.
bool PutLine(const LineSums& sums, double* intercept, double* slope, double* rSquared)
{
    const auto fit = sums.Fit();
    if (!fit) return false;
    Assign(intercept, fit->intercept);
    Assign(slope, fit->slope);
    Assign(rSquared, fit->rSquared);
    return true;
}

void PutBounds(const RunningBound& first, const RunningBound& second, double* firstMin, double* firstMax,
               double* secondMin, double* secondMax)
{
    Assign(firstMin, first.minimum);
    Assign(firstMax, first.maximum);
    Assign(secondMin, second.minimum);
    Assign(secondMax, second.maximum);
}

}  // namespace

// Collects one point for each loop in state LoopIncluded. The flag chooses which lookup supplies
// the event, and the point function picks x and y from it. A loop whose event cannot be read is
// passed over, so Count of the sums may be below GetLoopCount.
LineSums TavrinData::SumIncludedEvents(const LoopPoint& point, bool withoutParallelVolume)
{
    LineSums sums;
    const EventStats* stats = MainChannels().Stats();
    for (LONG i = 0; i < GetLoopCount(); ++i) {
        TavrinEvent event;
        const bool read = withoutParallelVolume ? MainChannels().FindVpEventByEventIndex(i, &event)
                                                : MainChannels().FindLoopEventByEventIndex(i, &event);
        if (!read || event.state != LoopIncluded) continue;
        LONG offset = 0;
        // The point function also gets the loop's record number, or 0 when there are no
        // statistics. LineSums::Add drops the point if either coordinate is not finite.
        const auto [x, y] = point(event, stats != nullptr ? stats->RecordOfEvent(i, &offset) : 0);
        sums.Add(x, y);
    }
    return sums;
}

// Pairs the loop event and the area event of the same index: x comes from the caller's function, y
// is the area's pva. A loop that lacks either event gives no point, so the two never slip against
// each other.
LineSums TavrinData::SumAreas(const std::function<double(const TavrinEvent& loop, LONG record)>& x)
{
    LineSums sums;
    const EventStats* stats = MainChannels().Stats();
    for (LONG i = 0; i < GetLoopCount(); ++i) {
        TavrinEvent event;
        PVAEvent area;
        if (!MainChannels().FindLoopEventByEventIndex(i, &event) || event.state != LoopIncluded ||
            !MainChannels().FindPvaEventByEventIndex(i, &area))
            continue;
        LONG offset = 0;
        const LONG record = stats != nullptr ? stats->RecordOfEvent(i, &offset) : 0;
        sums.Add(x(event, record), area.pva);
    }
    return sums;
}

// Regresses sw on ved, using the events of FindLoopEventByEventIndex.
bool TavrinData::ComputePRSWRegression(double* intercept, double* slope, double* rSquared)
{
    return PutLine(SumIncludedEvents([](const TavrinEvent& e, LONG) { return std::pair(e.ved, e.sw); }, false), intercept,
                   slope, rSquared);
}

bool TavrinData::ComputedPdtMaxEDVRegression(double* intercept, double* slope, double* rSquared)
{
    return PutLine(SumIncludedEvents([](const TavrinEvent& e, LONG) { return std::pair(e.ved, e.dpdtMax); }, false),
                   intercept, slope, rSquared);
}

// Regresses ves on ved. Passing true takes the events from the Vp lookup, the family that
// GetSalineDataBounds and the saline plot series read as well.
bool TavrinData::ComputeSalineRegression(double* intercept, double* slope, double* rSquared)
{
    return PutLine(SumIncludedEvents([](const TavrinEvent& e, LONG) { return std::pair(e.ved, e.ves); }, true), intercept,
                   slope, rSquared);
}

bool TavrinData::RegressPVAOnEDV(double* intercept, double* slope, double* rSquared)
{
    return PutLine(SumAreas([](const TavrinEvent& e, LONG) { return e.ved; }), intercept, slope, rSquared);
}

bool TavrinData::RegressPVAOnESP(double* intercept, double* slope, double* rSquared)
{
    return PutLine(SumAreas([](const TavrinEvent& e, LONG) { return e.pes; }), intercept, slope, rSquared);
}

bool TavrinData::RegressPVAOnTangentESP(double* intercept, double* slope, double* rSquared)
{
    // A loop without a tangent point has no x: it is left out.
    return PutLine(SumAreas([this](const TavrinEvent& e, LONG record) {
                       float pressure = 0.0f;
                       // The NaN relies on LineSums::Add refusing points that are not finite; a 0
                       // here would enter the fit as a real pressure.
                       return GetTangentESPoint(record, e.beatStartTick, nullptr, &pressure) >= 0
                                  ? static_cast<double>(pressure)
                                  : std::numeric_limits<double>::quiet_NaN();
                   }),
                   intercept, slope, rSquared);
}

// Tells whether enough loops remain for a fit, counting those whose event state is 0. Of 5 loops
// with 3 changed, 2 remain: enough when the EdpvrKindId setting is 0, too few otherwise, as three
// are then needed. It does not check that the loops have area events or that their values spread,
// so a regression may still find no line.
bool TavrinData::CanFitPVA()
{
    const EventStats* stats = MainChannels().Stats();
    if (stats == nullptr) return false;
    LONG changed = 0;
    for (LONG i = 0; i < GetLoopCount(); ++i)
        if (stats->GetEventState(static_cast<std::uint32_t>(i)) != 0) ++changed;
    const LONG included = GetLoopCount() - changed;
    return LoopViewSetting(EdpvrKindId) != 0 ? included > 2 : included > 1;
}

// Unlike the bounds getters below, this one writes nothing when it returns false.
bool TavrinData::GetLoopViewBounds(double* pressureMin, double* pressureMax, double* volumeMin, double* volumeMax)
{
    const EventStats* stats = MainChannels().Stats();
    if (stats == nullptr || stats->RecordCount() == 0) return false;
    PutBounds(m_bounds.pressure, m_bounds.volume, pressureMin, pressureMax, volumeMin, volumeMax);
    return true;
}

// The outputs are written whatever the result; the result says only whether at least two loops are
// counted. Work comes first in the argument order, then volume.
bool TavrinData::GetPRSWBounds(double* workMin, double* workMax, double* volumeMin, double* volumeMax)
{
    PutBounds(m_bounds.strokeWork, m_bounds.endDiastolicVolume, workMin, workMax, volumeMin, volumeMax);
    return CountedLoops() > 1;
}

bool TavrinData::GetdPdtMaxEDVBounds(double* dpdtMin, double* dpdtMax, double* volumeMin, double* volumeMax)
{
    PutBounds(m_bounds.dpdtMax, m_bounds.endDiastolicVolume, dpdtMin, dpdtMax, volumeMin, volumeMax);
    return CountedLoops() > 1;
}

// Scans the loops on the first call and keeps the result in m_saline. GetPlotSeries widens the
// same bounds as it reads points, so the two must go on using the same events and the same
// rounding to float. The y bounds come before the x bounds in the arguments.
bool TavrinData::GetSalineDataBounds(double* yMin, double* yMax, double* xMin, double* xMax)
{
    if (!m_saline.computed) {
        for (LONG loop = 0; loop < CountedLoops(); ++loop) {
            TavrinEvent event;
            if (!MainChannels().FindVpEventAt(loop, &event)) continue;
            const auto x = static_cast<float>(event.ved), y = static_cast<float>(event.ves);
            m_saline.xMinimum = std::min(m_saline.xMinimum, x);
            m_saline.xMaximum = std::max(m_saline.xMaximum, x);
            m_saline.yMinimum = std::min(m_saline.yMinimum, y);
            m_saline.yMaximum = std::max(m_saline.yMaximum, y);
        }
        // Set even when no event could be read, so an empty scan is not repeated while the flag
        // stands.
        m_saline.computed = true;
    }
    Assign(yMin, m_saline.yMinimum);
    Assign(yMax, m_saline.yMaximum);
    Assign(xMin, m_saline.xMinimum);
    Assign(xMax, m_saline.xMaximum);
    return CountedLoops() > 1;
}

bool TavrinData::GetPVAEDVBounds(double* pvaMin, double* pvaMax, double* volumeMin, double* volumeMax)
{
    PutBounds(m_bounds.pressureVolumeArea, m_bounds.endDiastolicVolume, pvaMin, pvaMax, volumeMin, volumeMax);
    return CanFitPVA();
}

bool TavrinData::GetPVAESPBounds(double* pvaMin, double* pvaMax, double* espMin, double* espMax)
{
    Assign(pvaMin, m_bounds.pressureVolumeArea.minimum);
    Assign(pvaMax, m_bounds.pressureVolumeArea.maximum);
    // With the tangent method active, the pressure axis must span the tangent points instead of
    // the loops' own pes values. Their extremes are searched on each call, and with no points both
    // ends are 0.
    if (IsTangentESPVRActive()) {
        const auto& pressures = m_tangent.pressures;
        Assign(espMin, pressures.empty() ? 0.0 : *std::min_element(pressures.begin(), pressures.end()));
        Assign(espMax, pressures.empty() ? 0.0 : *std::max_element(pressures.begin(), pressures.end()));
    } else {
        Assign(espMin, m_bounds.endSystolicPressure.minimum);
        Assign(espMax, m_bounds.endSystolicPressure.maximum);
    }
    return CanFitPVA();
}

// Visits the measurements well by well and, within a well, row by row. The well index is also the
// column of the grid. NaN marks an empty entry: a well without a volume is skipped with its whole
// column, a missing measurement by itself. Without a document, a cuvette model or either setting,
// the callback is not called.
void TavrinData::ForEachCuvetteMeasurement(
    const std::function<void(std::size_t well, double volume, double measured)>& take)
{
    Model* cuvette = m_document != nullptr ? m_document->GetModel(CuvetteKind).get() : nullptr;
    std::vector<double>* wells = nullptr;
    DoubleGrid* grid = nullptr;
    if (cuvette != nullptr) {
        cuvette->GetDoubleVectorSetting(WellVolumesId, &wells);
        cuvette->GetRecord20Setting(MeasurementsId, &grid);
    }
    for (std::size_t well = 0; wells != nullptr && grid != nullptr && well < wells->size(); ++well) {
        if (std::isnan((*wells)[well])) continue;
        for (std::uint32_t row = 0; row < grid->rows; ++row) {
            const double measured = grid->GetAt(row, static_cast<std::int64_t>(well));
            if (!std::isnan(measured)) take(well, (*wells)[well], measured);
        }
    }
}

bool TavrinData::GetCuvetteDataBounds(double* xMin, double* xMax, double* yMin, double* yMax)
{
    // Starts inverted so that the first measurement sets both ends. When nothing counts, the
    // outputs receive these inverted limits, and only the false result tells the caller not to use
    // them.
    float xLow = FLT_MAX, xHigh = -FLT_MAX, yLow = FLT_MAX, yHigh = -FLT_MAX;
    bool counted = false;
    // A well counts with one measurement; the bounds take in every well that counts.
    ForEachCuvetteMeasurement([&](std::size_t, double volume, double measured) {
        counted = true;
        xLow = std::min(xLow, static_cast<float>(volume));
        xHigh = std::max(xHigh, static_cast<float>(volume));
        yLow = std::min(yLow, static_cast<float>(measured));
        yHigh = std::max(yHigh, static_cast<float>(measured));
    });
    Assign(xMin, xLow);
    Assign(xMax, xHigh);
    Assign(yMin, yLow);
    Assign(yMax, yHigh);
    return counted;
}

}  // namespace Tavrin
