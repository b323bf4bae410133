// The pressure-volume relations of the loop data: the ESPVR and EDPVR fits, the tangent
// method's points and where the relations meet.

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <new>

#include "analysis/evaluate_calc_over_floats.h"
#include "analysis/tavrin_event.h"
#include "document/loopdata/relation_fits.h"
#include "document/loopdata/tangent_espvr.h"
#include "document/loopdata/tavrin_data.h"
#include "document/loopdata/value_resolution.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "host/com_helpers.h"
#include "host/tavrin_document.h"
#include "kymora/services/document_calc.h"

namespace Tavrin {
namespace {

constexpr std::int32_t WorkflowEnabledId = 34;
constexpr std::int32_t WorkflowStepId = 25;
constexpr std::int32_t AnalysisMethodId = 20;
constexpr std::int32_t TangentEspvrKind = 3;
constexpr std::int32_t TangentWorkflowStep = 7;
constexpr std::int32_t TangentAnalysisMethod = 1;
constexpr ULONG SampleRequest = 0xC0001000;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

void Put(double* out, double value)
{
    if (out != nullptr) *out = value;
}

bool PutLine(const std::optional<LineFit>& fit, double* intercept, double* slope, double* rSquared)
{
    if (!fit) return false;
    Put(intercept, fit->intercept);
    Put(slope, fit->slope);
    Put(rSquared, fit->rSquared);
    return true;
}

LoopRelationValue Term(LoopRelationTerm term, double value, const CoefficientStatistics& statistics = {NaN, NaN, NaN})
{
    return {term, value, statistics.standardError, statistics.lower, statistics.upper};
}

void PutSpan(LoopRelation& fit, const ValueSpan& x)
{
    fit.xLow = x.low;
    fit.xHigh = x.high;
    fit.xMean = x.mean;
}

// A line's slope and intercept with their statistics, and, for the ESPVR and PRSW, where it
// meets the volume axis.
LineStatistics PutLineRelation(LoopRelation& fit, const LineSums& sums, double intercept, double slope,
                               bool volumeIntercept)
{
    const LineStatistics statistics = sums.Statistics(intercept, slope);
    fit.terms[fit.termCount++] = Term(LoopRelationTerm::Slope, slope, statistics.slope);
    fit.terms[fit.termCount++] = Term(LoopRelationTerm::Intercept, intercept, statistics.intercept);
    if (volumeIntercept) fit.terms[fit.termCount++] = Term(LoopRelationTerm::VolumeIntercept, -intercept / slope);
    fit.points = static_cast<LONG>(sums.Count());
    fit.rSquared = statistics.rSquared;
    PutSpan(fit, sums.XSpan());
    return statistics;
}

}  // namespace

std::int32_t TavrinData::LoopViewSetting(std::int32_t id, std::int32_t fallback)
{
    return m_document != nullptr ? EnumSetting(m_document->GetModel(LoopViewKind).get(), id, fallback) : fallback;
}

LineSums TavrinData::SumIncludedLoops(const LoopPoint& point)
{
    LineSums sums;
    for (LONG loop = 0; loop < CountedLoops(); ++loop) {
        TavrinEvent event;
        LONG record = 0;
        if (!MainChannels().FindLoopEventAt(loop, &event, &record) || event.state != LoopIncluded) continue;
        const auto [x, y] = point(event, record);
        sums.Add(x, y);
    }
    return sums;
}

template <class Value>
void TavrinData::CollectModelPoints(Value value, bool calibrated, RelationPoints& points)
{
    const LONG pressureChannel = m_document != nullptr ? m_document->GetPressureChannel() : 0;
    const LONG volumeChannel = m_document != nullptr ? m_document->GetVolumeChannel() : 0;
    for (LONG loop = 0; loop < CountedLoops(); ++loop) {
        TavrinEvent event;
        if (!MainChannels().FindLoopEventAt(loop, &event, nullptr) || event.state != LoopIncluded) continue;
        auto [volume, pressure] = value(event);
        if (!calibrated && m_document != nullptr) {
            m_document->ToCalibratedValue(volumeChannel, volume);
            m_document->ToCalibratedValue(pressureChannel, pressure);
        }
        points.Add(volume, pressure);
    }
}

bool TavrinData::FitESPVRLinear(double* intercept, double* slope, double* rSquared)
{
    return PutLine(SumIncludedLoops([](const TavrinEvent& e, LONG) { return std::pair(e.ves, e.pes); }).Fit(),
                   intercept, slope, rSquared);
}

bool TavrinData::FitEDPVRLinear(double* intercept, double* slope, double* rSquared)
{
    return PutLine(SumIncludedLoops([](const TavrinEvent& e, LONG) { return std::pair(e.ved, e.ped); }).Fit(),
                   intercept, slope, rSquared);
}

bool TavrinData::FitESPVRMethod2(double* intercept, double* slope, double* r)
{
    const auto fit =
        SumIncludedLoops([](const TavrinEvent& e, LONG) { return std::pair(e.ves, e.pes); }).FitPerpendicular();
    if (!fit) return false;
    Put(intercept, fit->intercept);
    Put(slope, fit->slope);
    Put(r, fit->r);
    return true;
}

std::optional<ModelFit> TavrinData::QuadraticEspvr(bool calibrated, bool withRSquared)
{
    RelationPoints points;
    CollectModelPoints([](const TavrinEvent& e) { return std::pair(e.ves, e.pes); }, calibrated, points);
    return FitQuadraticRelation(points, withRSquared);
}

std::optional<ModelFit> TavrinData::ExponentialEdpvr(bool calibrated)
{
    RelationPoints points;
    CollectModelPoints([](const TavrinEvent& e) { return std::pair(e.ved, e.ped); }, calibrated, points);
    return FitExponentialRelation(points);
}

bool TavrinData::FitESPVRQuadratic(std::vector<double>* coefficients, double* rSquared, bool calibrated)
{
    const auto fit = QuadraticEspvr(calibrated, rSquared != nullptr);
    if (!fit) return false;
    if (coefficients != nullptr) *coefficients = fit->params;
    Put(rSquared, fit->rSquared);
    return true;
}

bool TavrinData::FitEDPVRExponential(double* amplitude, double* exponent, double* rSquared, bool calibrated)
{
    const auto fit = ExponentialEdpvr(calibrated);
    if (!fit) return false;
    Put(amplitude, fit->params[1]);
    Put(exponent, fit->params[0]);
    Put(rSquared, fit->rSquared);
    return true;
}

bool TavrinData::ReadSamples(LONG channel, LONG record, LONG first, LONG count, std::vector<float>& samples)
{
    samples.clear();
    IUnknown* host = m_document != nullptr ? m_document->HostDocument() : nullptr;
    const ComPtr<IDocumentData> data = MOX::Query<IDocumentData>(host, IID_IDocumentData);
    ComPtr<IUnknown> stream;
    if (!data || FAILED(data->OpenChannel(SampleRequest, channel, CalcKindSampleSource, record, first, CalcEndTick,
                                          stream.ReleaseAndGetAddressOf())))
        return false;
    const ComPtr<IEnumFloatEx> values = MOX::Query<IEnumFloatEx>(stream.Get(), IID_IEnumFloatEx);
    if (!values) return false;
    samples.resize(static_cast<std::size_t>(std::max<LONG>(count, 0)));
    std::size_t read = 0;
    while (read < samples.size()) {
        ULONG fetched = 0;
        const HRESULT result =
            values->Next(static_cast<ULONG>(samples.size() - read), samples.data() + read, &fetched);
        read += std::min<std::size_t>(fetched, samples.size() - read);
        if (FAILED(result) || fetched == 0) break;
    }
    samples.resize(read);
    return true;
}

double TavrinData::RecordTickPeriod(LONG record)
{
    double period = 0.0;
    IUnknown* host = m_document != nullptr ? m_document->HostDocument() : nullptr;
    if (const ComPtr<IDocumentCalc> calc = MOX::Query<IDocumentCalc>(host, IID_IDocumentCalc))
        calc->GetRecordTiming(record, &period);
    return period;
}

bool TavrinData::FitESPVRTangent(double* intercept, double* slope, double* rSquared)
{
    if (m_tangent.computed) {
        Put(rSquared, m_tangent.rSquared);
        if (m_tangent.coefficients.empty()) {
            Put(slope, NaN);
            Put(intercept, NaN);
            return false;
        }
        Put(slope, m_tangent.coefficients[0]);
        Put(intercept, m_tangent.coefficients[1]);
        return true;
    }
    m_tangent = TangentCache{};
    Put(rSquared, NaN);
    if (m_document == nullptr || m_document->HostDocument() == nullptr) return false;
    try {
        const LONG pressureChannel = m_document->GetPressureChannel();
        const LONG volumeChannel = m_document->GetVolumeChannel();
        std::vector<TangentCandidate> candidates;
        std::vector<std::pair<LONG, LONG>> keys;
        std::vector<LONG> firsts;
        FloatFilter smoothing;
        const auto loops = static_cast<std::size_t>(std::max<LONG>(CountedLoops(), 0));
        candidates.reserve(loops);
        keys.reserve(loops);
        firsts.reserve(loops);
        bool readable = true;
        for (LONG loop = 0; loop < CountedLoops() && readable; ++loop) {
            TavrinEvent event;
            LONG record = 0;
            if (!MainChannels().FindLoopEventAt(loop, &event, &record) || event.state != LoopIncluded) continue;
            const auto range = TangentSampleRange(event);
            if (!range) continue;
            std::vector<float> volume, pressure;
            readable = ReadSamples(volumeChannel, record, range->first, range->count, volume) &&
                       ReadSamples(pressureChannel, record, range->first, range->count, pressure);
            if (!readable) break;
            const std::size_t read = std::min(volume.size(), pressure.size());
            volume.resize(read);
            pressure.resize(read);
            const LONG window = TangentSmoothingWindow(range->count);
            if (window <= static_cast<LONG>(read)) {
                std::vector<float> smoothed;
                const double period = RecordTickPeriod(record);
                if (smoothing.Run(volume, window, 0, period, smoothed)) volume.swap(smoothed);
                if (smoothing.Run(pressure, window, 0, period, smoothed)) pressure.swap(smoothed);
            }
            auto candidate = CutTangentCandidate(event, std::move(pressure), std::move(volume));
            if (!candidate) continue;
            candidates.push_back(std::move(*candidate));
            keys.emplace_back(record, event.beatStartTick);
            firsts.push_back(range->first);
        }
        m_tangent.computed = true;
        const auto fit = readable ? FitTangentEspvr(std::move(candidates)) : std::nullopt;
        if (!fit) return false;
        m_tangent.rSquared = fit->rSquared;
        m_tangent.keys = std::move(keys);
        for (std::size_t i = 0; i < fit->points.size(); ++i) {
            m_tangent.volumes.push_back(fit->points[i].volume);
            m_tangent.pressures.push_back(fit->points[i].pressure);
            m_tangent.sampleIndices.push_back(firsts[i] + fit->points[i].index);
        }
        m_tangent.coefficients = {fit->slope, fit->intercept};
        Put(slope, fit->slope);
        Put(intercept, fit->intercept);
        Put(rSquared, fit->rSquared);
        return true;
    } catch (const std::bad_alloc&) {
        m_tangent = TangentCache{};
        m_tangent.computed = true;
        return false;
    }
}

LONG TavrinData::GetTangentESPoint(LONG record, LONG loopStart, float* volume, float* pressure)
{
    if (volume != nullptr) *volume = 0.0f;
    if (pressure != nullptr) *pressure = 0.0f;
    if (!m_tangent.computed) FitESPVRTangent(nullptr, nullptr, nullptr);
    const auto key = std::make_pair(record, loopStart);
    const auto at = std::lower_bound(m_tangent.keys.begin(), m_tangent.keys.end(), key);
    const auto i = static_cast<std::size_t>(at - m_tangent.keys.begin());
    if (at == m_tangent.keys.end() || *at != key || i >= m_tangent.volumes.size() ||
        i >= m_tangent.pressures.size() || i >= m_tangent.sampleIndices.size())
        return -1;
    if (volume != nullptr) *volume = m_tangent.volumes[i];
    if (pressure != nullptr) *pressure = m_tangent.pressures[i];
    return m_tangent.sampleIndices[i];
}

bool TavrinData::IsTangentESPVRActive()
{
    if (m_document == nullptr) return false;
    if (BoolSetting(m_document->FindSetupModel().get(), WorkflowEnabledId) &&
        (EnumSetting(m_document->GetModel(WorkflowViewKind).get(), WorkflowStepId) != TangentWorkflowStep ||
         EnumSetting(m_document->GetModel(AnalysisStepKind).get(), AnalysisMethodId) != TangentAnalysisMethod))
        return false;
    m_tangentActive = LoopViewSetting(EspvrKindId) == TangentEspvrKind;
    if (m_tangentActive) FitESPVRTangent(nullptr, nullptr, nullptr);
    return m_tangentActive;
}

bool TavrinData::UsesTangentESPoints()
{
    return IsTangentESPVRActive() && LoopViewSetting(EndSystolicPointsId) == 1;
}

bool TavrinData::GetESPVREDPVRIntersection(double* pressure, double* volume)
{
    if (m_intersectionComputed) {
        Put(pressure, m_intersectionPressure);
        Put(volume, m_intersectionVolume);
        return true;
    }
    const std::int32_t espvr = LoopViewSetting(EspvrKindId);
    const std::int32_t edpvr = LoopViewSetting(EdpvrKindId);
    const double upperStart = m_bounds.endDiastolicVolume.maximum;
    double amplitude = 0.0, exponent = 0.0, edIntercept = 0.0, edSlope = 0.0;
    if (edpvr == 1 && !FitEDPVRExponential(&amplitude, &exponent, nullptr, true)) return false;
    std::optional<double> root;
    std::function<double(double)> relation;
    if (espvr == 0 || espvr == 2 || espvr == 3) {
        double intercept = 0.0, slope = 0.0;
        const bool fitted = espvr == 0   ? FitESPVRLinear(&intercept, &slope, nullptr)
                            : espvr == 2 ? FitESPVRMethod2(&intercept, &slope, nullptr)
                                         : FitESPVRTangent(&intercept, &slope, nullptr);
        if (!fitted) return false;
        relation = [slope, intercept](double v) { return slope * v + intercept; };
        if (edpvr == 1) {
            root = SolveBySecant([&](double v) { return relation(v) - amplitude * std::exp(exponent * v); }, 0.0,
                                 upperStart);
        } else {
            // Lines whose slopes differ only by rounding meet anywhere along them.
            if (!FitEDPVRLinear(&edIntercept, &edSlope, nullptr) ||
                std::fabs(slope - edSlope) <= ResolvedDistance(std::max(std::fabs(slope), std::fabs(edSlope))))
                return false;
            root = (intercept - edIntercept) / (edSlope - slope);
        }
    } else if (espvr == 1) {
        std::vector<double> c;
        if (!FitESPVRQuadratic(&c, nullptr, true)) return false;
        relation = [c](double v) { return c[2] * v * v + c[1] * v + c[0]; };
        const double vertex = -c[1] / (2.0 * c[2]);
        const double start = upperStart <= vertex ? upperStart : vertex;
        std::function<double(double)> edpvrValue;
        if (edpvr == 1) {
            edpvrValue = [amplitude, exponent](double v) { return amplitude * std::exp(exponent * v); };
        } else {
            if (!FitEDPVRLinear(&edIntercept, &edSlope, nullptr)) return false;
            edpvrValue = [edIntercept, edSlope](double v) { return edSlope * v + edIntercept; };
        }
        root = SolveBySecant([&](double v) { return relation(v) - edpvrValue(v); }, 0.0, start);
    } else {
        return false;
    }
    if (!root || !std::isfinite(*root) || !std::isfinite(relation(*root))) return false;
    m_intersectionVolume = *root;
    m_intersectionPressure = relation(*root);
    m_intersectionComputed = true;
    Put(pressure, m_intersectionPressure);
    Put(volume, m_intersectionVolume);
    return true;
}

ValueSpan TavrinData::IncludedVolumes()
{
    std::vector<double> ends;
    for (LONG loop = 0; loop < CountedLoops(); ++loop) {
        TavrinEvent event;
        if (!MainChannels().FindLoopEventAt(loop, &event, nullptr) || event.state != LoopIncluded) continue;
        for (const double volume : {event.vmin, event.vmax})
            if (std::isfinite(volume)) ends.push_back(volume);
    }
    ValueSpan span = SpanOf(ends);
    span.mean = NaN;
    return span;
}

bool TavrinData::FitRelation(LONG relation, LoopRelation& fit)
{
    fit = LoopRelation{0, {}, NaN, 0, NaN, NaN, NaN};
    const auto endSystole = [](const TavrinEvent& e, LONG) { return std::pair(e.ves, e.pes); };
    const auto endDiastole = [](const TavrinEvent& e, LONG) { return std::pair(e.ved, e.ped); };
    const auto line = [&](const LineSums& sums, bool volumeIntercept) {
        const auto lineFit = sums.Fit();
        if (!lineFit) return false;
        PutLineRelation(fit, sums, lineFit->intercept, lineFit->slope, volumeIntercept);
        return true;
    };
    // The model's parameters by index, in the order of their terms.
    const auto model = [&](const std::optional<ModelFit>& modelFit,
                           std::initializer_list<std::pair<LoopRelationTerm, std::size_t>> terms) {
        if (!modelFit) return false;
        for (const auto& [term, index] : terms)
            fit.terms[fit.termCount++] = Term(term, modelFit->params[index], modelFit->statistics[index]);
        fit.rSquared = modelFit->rSquared;
        fit.points = static_cast<LONG>(modelFit->points);
        PutSpan(fit, modelFit->x);
        return true;
    };
    switch (static_cast<LoopRelationKind>(relation)) {
    case LoopRelationKind::EspvrLinear:
        return line(SumIncludedLoops(endSystole), true);
    case LoopRelationKind::EdpvrLinear:
        return line(SumIncludedLoops(endDiastole), false);
    case LoopRelationKind::EspvrPerpendicular: {
        const LineSums sums = SumIncludedLoops(endSystole);
        const auto perpendicular = sums.FitPerpendicular();
        if (!perpendicular) return false;
        const LineStatistics statistics =
            PutLineRelation(fit, sums, perpendicular->intercept, perpendicular->slope, false);
        fit.terms[fit.termCount++] = Term(LoopRelationTerm::R, statistics.r);
        return true;
    }
    case LoopRelationKind::EspvrTangent: {
        double intercept = 0.0, slope = 0.0;
        if (!FitESPVRTangent(&intercept, &slope, nullptr)) return false;
        LineSums sums;
        for (std::size_t i = 0; i < m_tangent.volumes.size(); ++i) sums.Add(m_tangent.volumes[i], m_tangent.pressures[i]);
        PutLineRelation(fit, sums, intercept, slope, false);
        return true;
    }
    case LoopRelationKind::EspvrQuadratic:
        return model(QuadraticEspvr(true, true),
                     {{LoopRelationTerm::C0, 0}, {LoopRelationTerm::C1, 1}, {LoopRelationTerm::C2, 2}});
    case LoopRelationKind::EdpvrExponential:
        return model(ExponentialEdpvr(true), {{LoopRelationTerm::Amplitude, 1}, {LoopRelationTerm::Exponent, 0}});
    case LoopRelationKind::Prsw:
        return line(SumIncludedEvents([](const TavrinEvent& e, LONG) { return std::pair(e.ved, e.sw); }, false), true);
    case LoopRelationKind::DpdtMaxEdv:
        return line(SumIncludedEvents([](const TavrinEvent& e, LONG) { return std::pair(e.ved, e.dpdtMax); }, false),
                    false);
    case LoopRelationKind::Saline:
        return line(SumIncludedEvents([](const TavrinEvent& e, LONG) { return std::pair(e.ved, e.ves); }, true), false);
    case LoopRelationKind::PvaEdv:
        return line(SumAreas([](const TavrinEvent& e, LONG) { return e.ved; }), false);
    case LoopRelationKind::PvaEsp:
        if (IsTangentESPVRActive())
            return line(SumAreas([this](const TavrinEvent& e, LONG record) {
                            float pressure = 0.0f;
                            return GetTangentESPoint(record, e.beatStartTick, nullptr, &pressure) >= 0
                                       ? static_cast<double>(pressure)
                                       : NaN;
                        }),
                        false);
        return line(SumAreas([](const TavrinEvent& e, LONG) { return e.pes; }), false);
    case LoopRelationKind::Intersection: {
        double pressure = 0.0, volume = 0.0;
        if (!GetESPVREDPVRIntersection(&pressure, &volume)) return false;
        fit.terms[fit.termCount++] = Term(LoopRelationTerm::Volume, volume);
        fit.terms[fit.termCount++] = Term(LoopRelationTerm::Pressure, pressure);
        PutSpan(fit, IncludedVolumes());
        return true;
    }
    }
    return false;
}

}  // namespace Tavrin
