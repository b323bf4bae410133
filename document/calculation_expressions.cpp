/*
 * Writes the settings out as the text of host calculations. The detector and analyzer builders
 * share AppendEdpDet, AppendRegionLimits and AppendChannel, which add to one stream, so the
 * detector reads the same inside the analyzer as on its own. The pressure-volume area differs: it
 * is built from fits to the loops already analysed, and gives way to a fixed text when these do
 * not suffice.
 */
#include "document/calculation_expressions.h"

#include <locale>
#include <sstream>
#include <vector>

#include "calibration/volume_calibrator.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "host/relation_span.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::int32_t PeakPeriodId = 31;
constexpr std::int32_t StrokeVolumeModeId = 72;
constexpr std::int32_t EndSystolicModeId = 73;
constexpr std::int32_t EjectionFractionMethodId = 75;
constexpr std::int32_t TauTypeId = 62;

constexpr std::int32_t EcgSource = 1;

// Whether the ESPVR or EDPVR of this kind (their kinds in the order of LoopRelationKind) fits
// loops of different loads: one fitted to the noise of one load closes no heart's area.
bool SpansLoads(TavrinData& loops, LoopRelationKind first, std::int32_t kind)
{
    // A fit that fails counts as too narrow.
    LoopRelation fit{};
    return loops.FitRelation(static_cast<LONG>(first) + kind, fit) && !SpansTooNarrow(fit);
}

std::wostringstream ClassicStream()
{
    std::wostringstream out;
    // Commas separate the arguments, so a user locale with a decimal comma or digit grouping would
    // break one number into two.
    out.imbue(std::locale::classic());
    return out;
}

void AppendRegionLimits(std::wostream& out, Model& setup, const RegionLimits& limits)
{
    // The start record alone decides whether the settings' start stands in. The record goes out
    // before the tick: tick 250 of record 2 is written ", 2, 250".
    const WordPair start = limits.startRecord == RegionLimit
                               ? WordPairSetting(&setup, RegionStartId)
                               : WordPair{limits.startTick, limits.startRecord};
    out << L", " << start.second << L", " << start.first;
    // Online comes first and writes -1 for both end words, even when the caller gave an end; the
    // whole channel writes RegionLimit twice. The end limits count just in the remaining case.
    if (BoolSetting(&setup, OnlineId)) {
        out << L", " << -1 << L", " << -1;
    } else if (EnumSetting(&setup, RegionId) == WholeChannel) {
        out << L", " << RegionLimit << L", " << RegionLimit;
    } else {
        const WordPair end = limits.endRecord == RegionLimit ? WordPairSetting(&setup, RegionEndId)
                                                             : WordPair{limits.endTick, limits.endRecord};
        out << L", " << end.second << L", " << end.first;
    }
}

// Channels are numbered from 1 in the expression: in 64 bits, as any 32-bit index has a successor.
void AppendChannel(std::wostream& out, Model& setup, std::int32_t id)
{
    out << L"ch" << std::int64_t{ChannelSetting(&setup, id)} + 1;
}

void AppendEdpDet(std::wostream& out, Model& setup, const RegionLimits& limits, bool omitLimits)
{
    // The ECG source goes in as it is stored. Otherwise pressure channel 0 with height 20 and
    // period 0.5 gives "PVEdpDet(ch1, CMPeakDet(ch1, 20, 0.5), 20", to which the limits and the
    // bracket are added.
    if (EnumSetting(&setup, EndDiastoleSourceId) == EcgSource) {
        out << L"PVEcgEdpDet(" << StringSetting(&setup, EcgSourceId).CStr();
    } else {
        const double height = DoubleSetting(&setup, PeakHeightId);
        out << L"PVEdpDet(";
        AppendChannel(out, setup, PressureChannelId);
        out << L", CMPeakDet(";
        AppendChannel(out, setup, PressureChannelId);
        out << L", " << height << L", " << DoubleSetting(&setup, PeakPeriodId) << L")" << L", " << height;
    }
    if (!omitLimits) AppendRegionLimits(out, setup, limits);
    out << L")";
}

// The limits are written twice, once inside the detector and once for the analyzer, so that both
// work on the same region. Arguments are told apart by position, so the order of the appends must
// stay.
VSK::String BuildAnalyzerExpression(Model& setup, Model* tau, const RegionLimits& limits, bool useVolumeChannel)
{
    std::wostringstream out = ClassicStream();
    out << L"TavrinAnalyzer(";
    AppendChannel(out, setup, PressureChannelId);
    if (useVolumeChannel) {
        out << L", ";
        AppendChannel(out, setup, VolumeChannelId);
    } else {
        out << L", pvvolumewithoutvp";
    }
    out << L", ";
    AppendEdpDet(out, setup, limits, false);
    out << L", " << EnumSetting(tau, TauTypeId);
    out << L", " << EnumSetting(&setup, StrokeVolumeModeId);
    AppendRegionLimits(out, setup, limits);
    out << L", " << EnumSetting(&setup, EndSystolicModeId);
    out << L", " << EnumSetting(&setup, EjectionFractionMethodId);
    out << L")";
    return VSK::String(out.str());
}

}  // namespace

VSK::String BuildEdpDetExpression(Model& setup, const RegionLimits& limits, bool omitLimits)
{
    std::wostringstream out = ClassicStream();
    AppendEdpDet(out, setup, limits, omitLimits);
    return VSK::String(out.str());
}

VSK::String BuildEdpDetExpressionUnlimited(Model& setup)
{
    return BuildEdpDetExpression(setup, RegionLimits{}, true);
}

VSK::String BuildAnalyzerExpressionOnVolumeChannel(Model& setup, Model* tau, const RegionLimits& limits)
{
    return BuildAnalyzerExpression(setup, tau, limits, true);
}

VSK::String BuildAnalyzerExpressionOnCalibratedVolume(Model& setup, Model* tau, const RegionLimits& limits)
{
    return BuildAnalyzerExpression(setup, tau, limits, false);
}

VSK::String BuildVolumeBeforeSalineExpression(TavrinDocument& document, Model& setup)
{
    VolumeCalibrator* calibrator = document.GetVolumeCalibrator();
    return calibrator != nullptr ? calibrator->BuildExpressionBeforeSaline(ChannelSetting(&setup, VolumeChannelId))
                                 : VSK::String();
}

VSK::String BuildPvaCalcExpression(TavrinDocument& document)
{
    const VSK::String fallback(L"PVACalc(tavrin, -1 , 0, 0, 0, 0, 0, 0, 0)");
    TavrinData& loops = document.LoopData();
    if (!loops.CanFitPVA() || document.IsHostBusy()) return fallback;
    Model* loopView = document.GetModel(LoopViewKind).get();
    const std::int32_t espvr = EnumSetting(loopView, EspvrKindId);
    const std::int32_t edpvr = EnumSetting(loopView, EdpvrKindId);
    // Terms that the chosen relation does not fill stay 0, so a linear ESPVR still has three terms
    // to write and the later arguments keep their places.
    std::vector<double> espvrTerms(3, 0.0), edpvrTerms(2, 0.0);
    bool fitted = true;
    switch (espvr) {
    case 0:
        fitted = loops.FitESPVRLinear(&espvrTerms[0], &espvrTerms[1], nullptr);
        break;
    case 1:
        fitted = loops.FitESPVRQuadratic(&espvrTerms, nullptr, true);
        break;
    case 2:
        fitted = loops.FitESPVRMethod2(&espvrTerms[0], &espvrTerms[1], nullptr);
        break;
    case 3:
        fitted = loops.FitESPVRTangent(&espvrTerms[0], &espvrTerms[1], nullptr);
        break;
    default:
        break;
    }
    // The && skips the EDPVR fit once the ESPVR fit has failed.
    if (edpvr == 0)
        fitted = fitted && loops.FitEDPVRLinear(&edpvrTerms[0], &edpvrTerms[1], nullptr);
    else if (edpvr == 1)
        fitted = fitted && loops.FitEDPVRExponential(&edpvrTerms[0], &edpvrTerms[1], nullptr, true);
    double pressure = 0.0, volume = 0.0;
    // Tested from left to right, so the spans are looked at just for relations that meet. An EDPVR
    // kind other than 1 is judged as linear.
    if (!fitted || !loops.GetESPVREDPVRIntersection(&pressure, &volume) ||
        !SpansLoads(loops, LoopRelationKind::EspvrLinear, espvr) ||
        !SpansLoads(loops, LoopRelationKind::EdpvrLinear, edpvr == 1 ? 1 : 0))
        return fallback;

    Model* setup = document.FindSetupModel().get();
    std::wostringstream out = ClassicStream();
    out << L"PVACalc(tavrin, ch" << ChannelSetting(setup, PressureChannelId) + 1 << L", ch"
        << ChannelSetting(setup, VolumeChannelId) + 1;
    // Kinds first, then where the relations meet, then the terms: ESPVR kind 0 and EDPVR kind 1
    // meeting at pressure 80 and volume 45 give ", 0, 1, 80, 45".
    for (const double number : {static_cast<double>(espvr), static_cast<double>(edpvr), pressure, volume})
        out << L", " << number;
    for (const double term : espvrTerms) out << L", " << term;
    for (const double term : edpvrTerms) out << L", " << term;
    out << L")";
    return VSK::String(out.str());
}

VSK::String BuildMaxDetExpression(const VSK::String& source)
{
    return VSK::String(std::wstring(L"PVMaxDet(") + source.CStr() + L")");
}

}  // namespace Tavrin
