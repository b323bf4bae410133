#pragma once

// The analysed data of one module document: the loops the analysis read from the host, their
// inclusion, running bounds for the graph axes, the parameter summaries, the two sets of
// virtual channels behind them. The host keeps it among the document's child data.

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/loopdata/line_fit.h"
#include "document/loopdata/relation_fits.h"
#include "document/loopdata/parameter_summary.h"
#include "document/loopdata/vchan_data.h"
#include "document/models/setting_values.h"
#include "host/vazor_interfaces.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

class TavrinDocument;
struct PVAEvent;

// Largest and smallest of one value over the loops read.
struct RunningBound {
    float maximum = -FLT_MAX;
    float minimum = FLT_MAX;

    void Add(double value);
};

struct DataBounds {
    RunningBound pressure;  // maximum pressures up, minimum pressures down
    RunningBound volume;
    RunningBound strokeWork;
    RunningBound endDiastolicVolume;
    RunningBound dpdtMax;
    RunningBound endSystolicVolume;
    // The largest end-systolic volume of the loops included.
    float includedEndSystolicVolumeMax = -FLT_MAX;
    RunningBound endSystolicPressure;
    RunningBound pressureVolumeArea;
};

// The tangent ESPVR as fitted: (slope, intercept), empty when the fit failed, its r², and per
// loop it touched the key (record, loop start tick), ascending, and its tangent point.
struct TangentCache {
    bool computed = false;
    std::vector<double> coefficients;
    double rSquared = NAN;
    std::vector<std::pair<LONG, LONG>> keys;
    std::vector<float> volumes;
    std::vector<float> pressures;
    std::vector<std::int32_t> sampleIndices;
};

// The saline points' bounds, computed once after each reset.
struct SalineBounds {
    bool computed = false;
    float xMinimum = FLT_MAX, xMaximum = -FLT_MAX, yMinimum = FLT_MAX, yMaximum = -FLT_MAX;
};

// The colour of a loop curve (0x00BBGGRR).
using CurveColour = std::uint32_t;

class TavrinData final : public IVazorDataChildData, public ITavrinLoopData {
public:
    explicit TavrinData(TavrinDocument* document);
    // Everything but the count; the channel sets as VChanData copies.
    TavrinData(const TavrinData& other);
    TavrinData& operator=(const TavrinData&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeId(ULONG* typeId) override;
    HRESULT Clone(IUnknown* hostDocument, IVazorDataChildData** copy) override;
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }

    LONG FindLoopIndexByPosition(LONG position, LONG record) override;
    LONG EventToLoopIndex(LONG index) override;
    HRESULT FindLoopEventAt(LONG loop, TavrinEvent* event, LONG* record) override;
    HRESULT GetScaledParameter(LONG loop, LONG id, double* value) override;
    HRESULT GetParameterTitle(LONG id, IVSKString** title) override;
    HRESULT GetParameterName(LONG id, LONG shortForm, IVSKString** name) override;
    HRESULT GetEventParameter(const TavrinEvent* event, LONG id, double* value) override;
    HRESULT GetParameterSummary(LONG id, double* minimum, double* maximum, double* average,
                                LONG* count) override;
    HRESULT GetRelation(LONG relation, LoopRelation* fit) override;
    HRESULT GetTangentEndSystole(LONG record, LONG startTick, LONG* tick, double* volume, double* pressure) override;

    // The main set, which every loop access reads, and the echo set fed alongside it.
    VChanData& MainChannels() { return m_channels[0]; }
    VChanData& EchoChannels() { return m_channels[1]; }

    // Bounds to their start values, summaries emptied: as a run begins.
    void Reset();
    // Both channel sets' caches and the bounds and summaries.
    void ClearLoops();
    // Fit caches and area summaries dropped, the area expression rebuilt and installed, the
    // area bounds read again.
    void RefreshPVAData();
    void ClearSummaries() { m_summaries.clear(); }

    // Forwarders to both channel sets (SetupChannel: the echo set or the main one).
    void SetupChannels(IUnknown* hostObject, LONG channel);
    void SetupChannel(const VSK::String& analysis, const VSK::String& volume, const VSK::String& event,
                      bool echo);
    void UpdateChannels(IUnknown* hostDocument, LONG newChannel, LONG oldChannel, bool show);

    // Opens the host's event enumerator of the source over the record from `start`; false when
    // the host gives none or its events are smaller than a loop record.
    bool OpenRecord(LONG record, LONG start, const CalcChannelRef& source, ULONG flags);
    // Reads the open record's events before `endTick`; the number read.
    LONG ReadLoops(LONG endTick);
    // Lets go of the record's enumerator.
    void CloseRecord();
    bool IsRecordOpen() const { return m_enumeratorOpen; }

    // The event count, and the loops among the events.
    LONG GetLoopCount();
    LONG CountedLoops();
    // (tick, record) of loop i; (0x7FFFFFFF, 0x7FFFFFFF) past the events.
    std::pair<LONG, LONG> GetLoopRange(LONG loop);
    // The loop's state, 3 when it cannot be read.
    std::int32_t GetLoopState(LONG loop);
    // Stores a loop's new state and marks the settings changed; nothing for the state it has.
    void SetLoopState(LONG loop, std::int32_t state);
    // Each loop's state from the set: 1 for a loop index in it, 0 for the others.
    void ApplyExclusionSet(const IdSet& excluded);
    IdSet GetExcludedLoops();
    // The loop index of the (n+1)-th loop neither excluded nor terminal; -1 when there are fewer.
    LONG FindNextIncludedLoop(LONG n);

    bool IsOnlineAnalysisActive();
    // The ESPVR is the tangent one (loop-view setting 23 is 3; with the workflow, only in its
    // analysis step of the tangent method); its fit is then run. The answer is kept.
    bool IsTangentESPVRActive();
    // The tangent points stand for the loops' end-systolic points (loop-view setting 74).
    bool UsesTangentESPoints();

    // The pressure-volume relations over the included loops (pv_relations.cpp). Outputs are
    // written only on success, except where a fit says otherwise.
    bool FitESPVRLinear(double* intercept, double* slope, double* rSquared);
    // (c0, c1, c2); `calibrated` false converts each value to the channel's calibrated units.
    bool FitESPVRQuadratic(std::vector<double>* coefficients, double* rSquared, bool calibrated);
    // The perpendicular line and its signed correlation coefficient.
    bool FitESPVRMethod2(double* intercept, double* slope, double* r);
    // Cached until the loops or the relations' settings change.
    bool FitESPVRTangent(double* intercept, double* slope, double* rSquared);
    bool FitEDPVRLinear(double* intercept, double* slope, double* rSquared);
    // r² is NaN when its statistics cannot be computed.
    bool FitEDPVRExponential(double* amplitude, double* exponent, double* rSquared, bool calibrated);
    // The tangent point of the loop that starts at `loopStart` in `record`, and its tick; -1,
    // with both outputs 0, when it has none.
    LONG GetTangentESPoint(LONG record, LONG loopStart, float* volume, float* pressure);
    // Where the quadratic ESPVR curve ends: the largest end-systolic volume of the loops
    // included.
    float ESPVRCurveUpperVolume() const { return m_bounds.includedEndSystolicVolumeMax; }
    // Where the configured ESPVR and EDPVR meet; cached.
    bool GetESPVREDPVRIntersection(double* pressure, double* volume);
    // What relations.csv writes of a relation (host/vazor_interfaces.h); false when it does
    // not fit.
    bool FitRelation(LONG relation, LoopRelation& fit);

    // The straight-line regressions over the included loops (loop_regressions.cpp): false,
    // outputs untouched, for fewer than two loops or values spread along one axis only.
    bool ComputePRSWRegression(double* intercept, double* slope, double* rSquared);
    bool ComputedPdtMaxEDVRegression(double* intercept, double* slope, double* rSquared);
    bool ComputeSalineRegression(double* intercept, double* slope, double* rSquared);
    // The loops' pressure-volume areas on their end-diastolic volume or end-systolic pressure,
    // or on the tangent end-systolic pressure.
    bool RegressPVAOnEDV(double* intercept, double* slope, double* rSquared);
    bool RegressPVAOnESP(double* intercept, double* slope, double* rSquared);
    bool RegressPVAOnTangentESP(double* intercept, double* slope, double* rSquared);
    // Enough included loops for the area's relations: more than one, more than two for an
    // exponential EDPVR.
    bool CanFitPVA();
    // Axis ranges; each output may be null.
    bool GetLoopViewBounds(double* pressureMin, double* pressureMax, double* volumeMin, double* volumeMax);
    bool GetPRSWBounds(double* workMin, double* workMax, double* volumeMin, double* volumeMax);
    bool GetdPdtMaxEDVBounds(double* dpdtMin, double* dpdtMax, double* volumeMin, double* volumeMax);
    bool GetSalineDataBounds(double* yMin, double* yMax, double* xMin, double* xMax);
    bool GetPVAEDVBounds(double* pvaMin, double* pvaMax, double* volumeMin, double* volumeMax);
    bool GetPVAESPBounds(double* pvaMin, double* pvaMax, double* espMin, double* espMax);
    bool GetCuvetteDataBounds(double* xMin, double* xMax, double* yMin, double* yMax);

    // The points of a graph series (plot_series.cpp); the buffers hold them until the next
    // request. Style 225 for loop series, 255 for the cuvette's.
    void GetPlotSeries(LONG kind, LONG first, LONG count, LONG* points, const float** x, const float** y,
                       LONG* flag, LONG* style);
    // The Loop View's series: end-diastolic (15) and end-systolic (17) points, loop curves
    // (18 on).
    void GetLoopViewSeries(LONG kind, LONG* points, const float** x, const float** y, CurveColour* colour);
    // The pressure and volume samples of a loop into the y and x buffers; false when nothing
    // is drawn.
    bool GetLoopCurve(LONG kind, CurveColour* colour);

    // Summaries (min, max, average, count); false with NaNs and count 0 when there is none.
    bool ComputeParameterStats(std::int32_t id, double* minimum, double* maximum, double* average,
                               std::int32_t* count);
    bool ComputePVAStats(std::int32_t id, double* minimum, double* maximum, double* average,
                         std::int32_t* count);
    bool GetParameterSummaryOf(std::int32_t id, double* minimum, double* maximum, double* average,
                               std::int32_t* count);

    // The Hemodynamics Table's columns (index 0: the row number) and cells.
    LONG GetTableParameterIds();
    VSK::String GetTableColumnTitle(LONG column);
    // The parameter of a column as GetTableParameterIds last listed them; 0 outside them.
    std::int32_t GetTableColumnId(LONG column) const;
    double GetTableCellValue(LONG column, LONG row);

    // The parameter's short name with its unit: "Ved (µL)".
    VSK::String ParameterTitle(std::int32_t id);
    // The pressure and volume channels' factors from their raw to their shown units, asked of the
    // host once per analysis (as the summaries, which are scaled by them, are kept).
    std::pair<double, double> UnitFactors();
    // Only those a value of `id` scales with, the other 1.
    std::pair<double, double> UnitFactors(std::int32_t id);
    const DataBounds& Bounds() const { return m_bounds; }
    std::pair<LONG, LONG> DisplayRange() const { return m_displayRange; }
    void SetDisplayRange(LONG start, LONG end) { m_displayRange = {start, end}; }
    TavrinDocument* Document() const { return m_document; }
    // The document is gone; the host may still hold the data.
    void ForgetDocument();

private:
    ~TavrinData();

    // A point (x, y) of a loop record in its record.
    using LoopPoint = std::function<std::pair<double, double>(const TavrinEvent& loop, LONG record)>;
    // The included loops' points into a line's sums, walking loop indices or event indices.
    LineSums SumIncludedLoops(const LoopPoint& point);
    LineSums SumIncludedEvents(const LoopPoint& point, bool withoutParallelVolume);
    // The relation's points as the model fits take them.
    template <class Value>
    void CollectModelPoints(Value value, bool calibrated, RelationPoints& points);
    std::optional<ModelFit> QuadraticEspvr(bool calibrated, bool withRSquared);
    std::optional<ModelFit> ExponentialEdpvr(bool calibrated);
    // The smallest and largest volume the included loops pass through (the mean NaN).
    ValueSpan IncludedVolumes();
    // The loops' pressure-volume areas on x.
    LineSums SumAreas(const std::function<double(const TavrinEvent& loop, LONG record)>& x);
    // Fills the series buffers from the included loops of the window.
    template <class Point>
    void FillLoopSeries(LONG first, LONG count, Point point);
    // Reads a channel's samples of a record from `first`, up to `count`; false when the host
    // opens no samples.
    bool ReadSamples(LONG channel, LONG record, LONG first, LONG count, std::vector<float>& samples);
    double RecordTickPeriod(LONG record);
    // The loop curve of loop index `loop` into the buffers.
    bool ReadLoopCurve(LONG loop);
    // Every measurement of every cuvette well that has a volume, the wells' measurements being
    // the columns of the cuvette model's grid; cells that hold no value are left out.
    void ForEachCuvetteMeasurement(const std::function<void(std::size_t well, double volume, double measured)>& take);
    void ClearFitCaches();
    std::int32_t LoopViewSetting(std::int32_t id, std::int32_t fallback = 0);

    // Parameter `id` of a loop read from `record`, scaled; Ves, Pes and Ea from the loop's
    // tangent point (NaN without one) while those stand for the end-systolic points.
    double LoopValue(const TavrinEvent& event, LONG record, std::int32_t id, double pressureFactor,
                     double volumeFactor);
    // The open record has given its last event: the loops kept of it are the whole record's.
    void KeepRecordEnd();
    // Updates the summaries already computed with a loop just read.
    void AddToSummaries(const TavrinEvent& event);
    bool ReadSummary(std::unordered_map<std::int32_t, ParameterSummary>& map, std::int32_t id, double* minimum,
                     double* maximum, double* average, std::int32_t* count);
    // The summary of the value (loop, its record, pressure and volume factors) over the loops
    // not excluded, made once and kept in the map.
    template <class Value>
    bool ComputeStats(std::unordered_map<std::int32_t, ParameterSummary>& map, std::int32_t id, double* minimum,
                      double* maximum, double* average, std::int32_t* count, Value value);

    std::atomic<ULONG> m_references{0};
    TavrinDocument* m_document;
    ComPtr<IEnumEventEx> m_events;
    LONG m_record = 0;
    bool m_enumeratorOpen = false;
    // The channel open and whether from its record's first tick, where the events read are
    // those a later access by index reads.
    CalcChannelRef m_openSource{};
    bool m_openAtRecordStart = false;
    ULONG m_eventSize = 0;
    std::vector<std::int32_t> m_tableColumnIds;
    DataBounds m_bounds;
    std::pair<LONG, LONG> m_displayRange{0x7FFFFFFF, 0x7FFFFFFF};
    std::vector<VChanData> m_channels;
    std::unordered_map<std::int32_t, ParameterSummary> m_summaries;
    std::unordered_map<std::int32_t, ParameterSummary> m_pvaSummaries;
    std::optional<std::pair<double, double>> m_unitFactors;
    std::vector<float> m_plotX;
    std::vector<float> m_plotY;
    TangentCache m_tangent;
    bool m_tangentActive = false;
    bool m_intersectionComputed = false;
    double m_intersectionVolume = 0.0;
    double m_intersectionPressure = 0.0;
    SalineBounds m_saline;
};

}  // namespace Tavrin
