/*
 * Reduces the applied calibration steps of a volume channel to one straight line for the host, and
 * to expression text. The workflow and the applied flags decide which steps GetSteps gathers: one
 * base line, then cuvette, rho, parallel volume and alpha. BeforeSaline and Evaluate run a raw
 * value through them in that order, and Calibrate does so at two raw points, which is enough
 * because every step is linear. Nothing is cached: the held models are read again on each call.
 * BuildExpression goes by the applied flags alone and does not ask the workflow.
 */
#include "calibration/volume_calibrator.h"

#include <cmath>

#include "analysis/settings_text.h"
#include "calibration/model_values.h"
#include "document/models/model.h"
#include "document/models/workflow_info.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

// The ids the calibrator reads.
constexpr std::int32_t ConductanceRaw1 = 8, Conductance1 = 9, ConductanceRaw2 = 10,
                       Conductance2 = 11, ConductanceApplied = 12, ConductanceUnit = 13;
// The ids list both raw points and then both volumes, and must stay the ones VolumeCalib
// registers.
constexpr std::int32_t VolumeRaw1 = 50, VolumeRaw2 = 51, Volume1 = 52, Volume2 = 53,
                       VolumeApplied = 54, VolumeUnit = 49;
constexpr std::int32_t CuvetteSlope = 15, CuvetteIntercept = 16, CuvetteApplied = 17,
                       CuvetteUnit = 33;
constexpr std::int32_t ParallelVolume = 18, SalineApplied = 19;
constexpr std::int32_t Alpha = 42, AlphaApplied = 43;
constexpr std::int32_t KnownMode = 63, KnownRawEndSystolic = 65, KnownRawEndDiastolic = 66,
                       KnownRawStroke = 67, KnownEndSystolic = 68, KnownEndDiastolic = 69,
                       KnownStroke = 70, KnownApplied = 71, KnownUnit = 64;
constexpr std::int32_t SegmentLength = 89, Resistivity = 90, RhoApplied = 91;
constexpr std::int32_t WorkflowOnId = 34;

// Raw points fixed in base units: the calibrated values at them make the host's line.
constexpr double RawPoint1 = 1.0;
// It has to differ from the first raw point, or LineThrough would divide by 0.
constexpr double RawPoint2 = 10.0;
// What the rho conversion divides a conductance in no unit of siemens by without a calibrated
// conductance: it is taken as mS.
constexpr double DefaultConductanceScale = 0.001;
// L² ρ G is in m³ for L in m, ρ in ohm-m and G in S; the rho step gives mL.
constexpr double CubicMetresPerMillilitre = 1e-6;

// A missing model counts as not applied, so code behind a true result may dereference the model.
bool Applied(const std::shared_ptr<Model>& model, std::int32_t id)
{
    return model && BoolSetting(*model, id);
}

// A missing model gives NaN, which spreads through the arithmetic until IsFinite finds it.
double Value(const std::shared_ptr<Model>& model, std::int32_t id)
{
    return model ? DoubleSetting(*model, id) : std::nan("");
}

// 10 to the exponent of the unit's prefix; 1 without one.
double Multiplier(const VSK::PrefixedUnit& unit) { return VSK::PrefixMultiplier(unit.GetPrefix()); }

// Without a model the factor is 1, which leaves a value as it is.
double Multiplier(const std::shared_ptr<Model>& model, std::int32_t unitId)
{
    return model ? Multiplier(UnitSetting(*model, unitId)) : 1.0;
}

// The siemens in one of the unit when it is siemens, with or without an SI prefix, the prefix kept
// apart or in the text (S, mS, µS, uS); none for another unit (RVU, or a raw signal in V).
std::optional<double> SiemensPerUnit(const VSK::PrefixedUnit& unit)
{
    // The whole text is compared, so a prefix kept apart and one written into the unit are treated
    // alike: mS gives 0.001, while V and RVU give none.
    const std::wstring text = unit.GetText();
    if (text == L"S") return 1.0;
    if (text.size() != 2 || text[1] != L'S') return std::nullopt;
    const double multiplier = VSK::PrefixMultiplier(text[0]);
    // A multiplier of 1 is taken to mean that the first letter is no SI prefix, so the text is
    // some other unit ending in S.
    if (multiplier == 1.0) return std::nullopt;
    return multiplier;
}

VolumeCalibrator::Line LineThrough(double x1, double y1, double x2, double y2)
{
    // Points (1, 5) and (3, 9) give a slope of -4 / -2 = 2 and an offset of 5 - 2 * 1 = 3. Equal x
    // values are not caught here: the division gives infinity or NaN, which callers can find with
    // IsFinite.
    const double slope = (y1 - y2) / (x1 - x2);
    return {slope, y1 - slope * x1};
}

}  // namespace

bool VolumeCalibrator::Line::IsFinite() const
{
    // One test covers blank values, a missing model and points with equal x, since each ends as
    // NaN or infinity in the slope or offset.
    return std::isfinite(slope) && std::isfinite(offset);
}

// The outer brackets let this text serve as the x of another line without changing the order of
// the arithmetic.
std::wstring VolumeCalibrator::Line::TextOf(const std::wstring& x) const
{
    return L"(" + EEH3::FormatSettingsNumber(slope) + L" * " + x + L" + " + EEH3::FormatSettingsNumber(offset) + L")";
}

VolumeCalibrator::VolumeCalibrator(TavrinDocument& document)
    : CalibratorBase(document), m_conductance(document.GetModel(3)),
      m_volume(document.GetModel(11)), m_cuvette(document.GetModel(5)),
      m_saline(document.GetModel(6)), m_alpha(document.GetModel(10)),
      m_knownVolume(document.GetModel(14)), m_rho(document.GetModel(19))
{
}

// The kinds must match those the constructor asks for. The address of the member is returned, so
// an assignment through it replaces the model that later calls read.
std::shared_ptr<Model>* VolumeCalibrator::HeldModel(std::int32_t kind)
{
    switch (kind) {
    case 3: return &m_conductance;
    case 5: return &m_cuvette;
    case 6: return &m_saline;
    case 10: return &m_alpha;
    case 11: return &m_volume;
    case 14: return &m_knownVolume;
    case 19: return &m_rho;
    default: return nullptr;
    }
}

// One applied flag is enough, even for a step the current workflow does not take. GetSteps may
// then find none of them, and Evaluate returns the raw value, through the channel's own conversion
// if it has one.
bool VolumeCalibrator::IsCalibrated()
{
    return Applied(m_conductance, ConductanceApplied) || Applied(m_volume, VolumeApplied) ||
           Applied(m_cuvette, CuvetteApplied) || Applied(m_saline, SalineApplied) ||
           Applied(m_alpha, AlphaApplied) || Applied(m_knownVolume, KnownApplied) ||
           Applied(m_rho, RhoApplied);
}

VolumeCalibrator::Workflow VolumeCalibrator::CurrentWorkflow() const
{
    // Without a set-up model the workflow counts as off.
    const std::shared_ptr<Model> setup = Document().FindSetupModel();
    return {setup && BoolSetting(*setup, WorkflowOnId),
            WorkflowInfo(&Document()).GetWorkflowType()};
}

VolumeCalibrator::Line VolumeCalibrator::GetConductanceLine() const
{
    return LineThrough(Value(m_conductance, ConductanceRaw1), Value(m_conductance, Conductance1),
                       Value(m_conductance, ConductanceRaw2), Value(m_conductance, Conductance2));
}

VolumeCalibrator::Line VolumeCalibrator::GetVolumeLine() const
{
    return LineThrough(Value(m_volume, VolumeRaw1), Value(m_volume, Volume1),
                       Value(m_volume, VolumeRaw2), Value(m_volume, Volume2));
}

VolumeCalibrator::Line VolumeCalibrator::GetKnownVolumeLine() const
{
    const auto v = [&](std::int32_t id) { return Value(m_knownVolume, id); };
    // Without a model the mode becomes -1 and falls to the default.
    switch (m_knownVolume ? EnumSetting(*m_knownVolume, KnownMode) : -1) {
    case 0:
        return LineThrough(v(KnownRawEndSystolic), v(KnownEndSystolic), v(KnownRawEndDiastolic),
                           v(KnownEndDiastolic));
    case 1:
        // Only one end and the stroke are known, so the second point is the systolic one plus the
        // stroke. Raw 2 at volume 20 with a raw stroke of 3 and a stroke of 30 gives (5, 50),
        // hence slope 10 and offset 0.
        return LineThrough(v(KnownRawEndSystolic), v(KnownEndSystolic),
                           v(KnownRawEndSystolic) + v(KnownRawStroke),
                           v(KnownEndSystolic) + v(KnownStroke));
    case 2:
        // The stroke is taken away here, because the known end is the diastolic one: raw 5 at
        // volume 50, less 3 and 30, gives (2, 20) and so the same line as in mode 1.
        return LineThrough(v(KnownRawEndDiastolic), v(KnownEndDiastolic),
                           v(KnownRawEndDiastolic) - v(KnownRawStroke),
                           v(KnownEndDiastolic) - v(KnownStroke));
    // NaN marks the line as unusable; zeros would pass IsFinite and turn every sample into 0.
    default: return {std::nan(""), std::nan("")};
    }
}

std::optional<VolumeCalibrator::BaseLine> VolumeCalibrator::ChannelConversion(LONG channel) const
{
    const ComPtr<IUnknown> units = FindChannelUnits(channel);
    const std::optional<UnitsQuery> query = QueryUnits(units.Get());
    // Units without a conversion give none, so callers can tell a raw channel from one scaled by
    // 1.
    if (!query || !query->HasConversion()) return std::nullopt;
    return BaseLine{LineSource::Channel,
                    {query->conversion.scale, query->conversion.offset},
                    VSK::PrefixedUnit(query->convertedUnit, static_cast<int>(query->conversion.prefixIndex))};
}

VSK::PrefixedUnit VolumeCalibrator::ChannelOwnUnit(LONG channel) const
{
    ComPtr<IUnknown> units = FindChannelUnits(channel);
    // The fallbacks run from the channel's own units to the host's sampling units and then to
    // empty ones, so there is normally something to query.
    if (!units) units = Host().GetSamplingChannelUnits(channel);
    if (!units) units = CreateEmptyUnits();
    const std::optional<UnitsQuery> query = QueryUnits(units.Get());
    if (!query) return VSK::PrefixedUnit();
    // The converted unit goes first because it is the one the channel's values are shown in; the
    // raw unit serves only when there is no conversion.
    if (query->HasConversion())
        return VSK::PrefixedUnit(query->convertedUnit,
                                 static_cast<int>(query->conversion.prefixIndex));
    return query->RawPrefixedUnit();
}

std::optional<VolumeCalibrator::BaseLine> VolumeCalibrator::BaseConversion(
    LONG channel, const Workflow& workflow) const
{
    // At most one base line is taken and the order of these tests ranks them: conductance, volume,
    // known volume, then the channel's own conversion. Applied comes before each dereference
    // because it is false for a null model. The line gives values in the base unit, while the unit
    // beside it keeps its prefix for later steps to divide out.
    if (workflow.ConductanceCounts() && Applied(m_conductance, ConductanceApplied))
        return BaseLine{LineSource::Conductance, GetConductanceLine(), UnitSetting(*m_conductance, ConductanceUnit)};
    if (workflow.VolumeCounts() && Applied(m_volume, VolumeApplied))
        return BaseLine{LineSource::Volume, GetVolumeLine(), UnitSetting(*m_volume, VolumeUnit)};
    if (workflow.KnownVolumeCounts() && Applied(m_knownVolume, KnownApplied))
        return BaseLine{LineSource::KnownVolume, GetKnownVolumeLine(), UnitSetting(*m_knownVolume, KnownUnit)};
    return ChannelConversion(channel);
}

double VolumeCalibrator::ConductanceOf(LONG channel, double x)
{
    const auto base = BaseConversion(channel, CurrentWorkflow());
    // The result stays in the base unit, with no prefix divided out as BeforeSaline does; without
    // a base line the raw value passes through.
    return base ? base->line.slope * x + base->line.offset : x;
}

VSK::PrefixedUnit VolumeCalibrator::GetConductanceUnit(LONG channel)
{
    const auto base = BaseConversion(channel, CurrentWorkflow());
    return base ? base->unit : ChannelOwnUnit(channel);
}

VolumeCalibrator::Steps VolumeCalibrator::GetSteps(LONG channel) const
{
    const Workflow workflow = CurrentWorkflow();
    const std::int32_t type = workflow.type;
    Steps steps;
    // The base line has to be settled first, because RhoDivisor below depends on its unit.
    steps.base = BaseConversion(channel, workflow);
    if (workflow.CuvetteCounts() && Applied(m_cuvette, CuvetteApplied))
        steps.cuvette = Steps::Cuvette{{Value(m_cuvette, CuvetteSlope), Value(m_cuvette, CuvetteIntercept)},
                                       UnitSetting(*m_cuvette, CuvetteUnit)};
    // Rho is taken only in workflow type 6 with the workflow on. Its divisor is worked out here,
    // so that BeforeSaline and the descriptive text use the same number.
    if (workflow.on && type == 6 && Applied(m_rho, RhoApplied))
        steps.rho = Steps::Rho{Value(m_rho, SegmentLength), Value(m_rho, Resistivity), RhoDivisor(channel, steps.base)};
    if (workflow.SalineCounts() && Applied(m_saline, SalineApplied)) steps.parallelVolume = Value(m_saline, ParallelVolume);
    if (workflow.AlphaCounts() && Applied(m_alpha, AlphaApplied)) steps.alpha = Value(m_alpha, Alpha);
    return steps;
}

double VolumeCalibrator::RhoDivisor(LONG channel, const std::optional<BaseLine>& base) const
{
    // The conductance the step takes is shown in the base line's unit, else in the raw unit.
    const VSK::PrefixedUnit shown = base ? base->unit : VSK::PrefixedUnit(GetRawBaseUnit(channel));
    // For mS this is 1e-6 / 0.001 = 0.001. A length of 0.1 m, a resistivity of 1.5 ohm-m and 2 mS
    // then give 0.1 * 0.1 * 2 * 1.5 / 0.001 = 30 mL, which agrees with 3e-5 cubic metres.
    if (const std::optional<double> siemens = SiemensPerUnit(shown)) return CubicMetresPerMillilitre / *siemens;
    // The unit is not siemens here, so an applied conductance calibration supplies just its
    // prefix: RVU, having none, divides by 1.
    return Applied(m_conductance, ConductanceApplied) ? Multiplier(m_conductance, ConductanceUnit)
                                                      : DefaultConductanceScale;
}

double VolumeCalibrator::BeforeSaline(const Steps& steps, double x)
{
    double r = x;
    // It holds the prefix factor already divided out of the running value, and stays 1 while the
    // value is still raw.
    double d = 1.0;
    if (steps.base) {
        d = Multiplier(steps.base->unit);
        // The line works in the base unit, so 0.002 S becomes 2 for a unit of mS.
        r = (steps.base->line.slope * x + steps.base->line.offset) / d;
    }
    if (steps.cuvette) {
        const double c = Multiplier(steps.cuvette->unit);
        // The cuvette line expects base units, so the earlier division is undone before the
        // cuvette's own prefix is divided out. With 2 mS, a slope of 0.05, an offset of 0.0001 and
        // a unit of µL, this gives 100 + 100 = 200.
        r = (steps.cuvette->line.slope / c) * d * r + steps.cuvette->line.offset / c;
    }
    if (steps.rho)
        r = steps.rho->segmentLength * steps.rho->segmentLength * r * steps.rho->resistivity / steps.rho->divisor;
    return r;
}

double VolumeCalibrator::Evaluate(LONG channel, double x, double m)
{
    const Steps steps = GetSteps(channel);
    double r = BeforeSaline(steps, x);
    // The stored volume is in base units, so it is divided by the calibrated unit's multiplier
    // before it is subtracted: 0.01 L takes 10 from a value in mL.
    if (steps.parallelVolume) r = r - *steps.parallelVolume / m;
    // Alpha comes after the subtraction and the order matters: 50 less 10, divided by 0.5, is 80,
    // while dividing first would give 90.
    if (steps.alpha) r = r / *steps.alpha;
    return r;
}

std::wstring VolumeCalibrator::GetRawBaseUnit(LONG channel) const { return GetRawUnit(channel).GetBaseUnit(); }

std::optional<VSK::PrefixedUnit> VolumeCalibrator::GetStepInputUnit(LONG channel, std::int32_t kind)
{
    const Workflow workflow = CurrentWorkflow();
    if (channel == NoChannel) return std::nullopt;
    // Each step is given the unit of what reaches it. The three base lines take the raw signal,
    // the cuvette takes the base line's result, and the parallel volume is entered in the unit of
    // the calibrated channel.
    switch (kind) {
    case 3: return workflow.ConductanceCounts() ? std::optional(GetRawUnit(channel)) : std::nullopt;
    case 11: return workflow.VolumeCounts() ? std::optional(GetRawUnit(channel)) : std::nullopt;
    case 14: return workflow.KnownVolumeCounts() ? std::optional(GetRawUnit(channel)) : std::nullopt;
    case 5: return workflow.CuvetteCounts() ? std::optional(GetConductanceUnit(channel)) : std::nullopt;
    case 6: return workflow.SalineCounts() ? std::optional(GetUnits(channel)) : std::nullopt;
    default: return std::nullopt;
    }
}

VSK::PrefixedUnit VolumeCalibrator::GetUnits(LONG channel)
{
    const Workflow workflow = CurrentWorkflow();
    const std::int32_t type = workflow.type;
    if (workflow.CuvetteCounts()) {
        // The cuvette line turns conductance into volume, so its unit has to win over the
        // conductance unit tested next.
        if (Applied(m_cuvette, CuvetteApplied)) return VSK::PrefixedUnit(L"L", 6);
        if (workflow.on && Applied(m_conductance, ConductanceApplied))
            return UnitSetting(*m_conductance, ConductanceUnit);
    }
    if ((type == 2 || type == 4) && Applied(m_volume, VolumeApplied))
        return UnitSetting(*m_volume, VolumeUnit);
    if (type == 6) {
        // The rho step gives mL, so it is tested before the conductance it is worked from.
        if (Applied(m_rho, RhoApplied)) return VSK::PrefixedUnit(L"L", 7);
        if (Applied(m_conductance, ConductanceApplied))
            return UnitSetting(*m_conductance, ConductanceUnit);
    }
    if (type == 3 && Applied(m_knownVolume, KnownApplied))
        return UnitSetting(*m_knownVolume, KnownUnit);
    // No applied step has set a unit, so the channel keeps the one it already shows.
    return ChannelOwnUnit(channel);
}

bool VolumeCalibrator::Calibrate(LONG channel, IUnknown** units)
{
    if (units == nullptr) return false;
    *units = nullptr;
    // With nothing applied the channel gets its uncalibrated units back, which also removes the
    // effect of an earlier calibration.
    if (!IsCalibrated()) return GiveBackUncalibrated(channel, units);
    const auto uncalibrated = UncalibratedUnits(channel);
    if (!uncalibrated) return false;
    const VSK::PrefixedUnit calibratedUnit = GetUnits(channel);
    // Both points must use the multiplier of the very unit handed to the host, or the parallel
    // volume would be subtracted on another scale.
    const double m = Multiplier(calibratedUnit);
    // Steps that amount to 2x + 1 give 3 at raw 1 and 21 at raw 10, from which the host recovers
    // slope 18 / 9 = 2 and offset 1.
    return CreateTwoPointUnits(*uncalibrated, RawPoint1, RawPoint2, Evaluate(channel, RawPoint1, m),
                               Evaluate(channel, RawPoint2, m), calibratedUnit, units);
}

VSK::String VolumeCalibrator::BuildExpression(LONG channel)
{
    const auto appliedLine = [](const std::shared_ptr<Model>& model, std::int32_t appliedId,
                                const Line& line) -> std::optional<Line> {
        // A line that is not finite is treated as not applied, so no NaN or infinity gets into the
        // expression and the next candidate is tried.
        if (!Applied(model, appliedId) || !line.IsFinite()) return std::nullopt;
        return line;
    };
    const std::optional<Line> conductance =
        appliedLine(m_conductance, ConductanceApplied, GetConductanceLine());
    const std::optional<Line> cuvette =
        appliedLine(m_cuvette, CuvetteApplied,
                    {Value(m_cuvette, CuvetteSlope), Value(m_cuvette, CuvetteIntercept)});
    const std::wstring number = std::to_wstring(static_cast<std::int64_t>(channel) + 1);
    if (!FindChannelUnits(channel) && !conductance && !cuvette) return VSK::String(L"ch" + number);

    std::wstring text = L"ch(" + number + L", \"base\")";
    // The first usable line wins, in the same rank as in BaseConversion.
    std::optional<Line> raw = conductance;
    if (!raw) raw = appliedLine(m_volume, VolumeApplied, GetVolumeLine());
    if (!raw) raw = appliedLine(m_knownVolume, KnownApplied, GetKnownVolumeLine());
    if (!raw)
        if (const auto own = ChannelConversion(channel); own && own->line.IsFinite())
            raw = own->line;
    if (raw) text = raw->TextOf(text);
    // The cuvette goes outermost. For channel 1, a base line of slope 2 and offset 3 and a cuvette
    // line of slope 4 and offset 5 give (4 * (2 * ch(2, "base") + 3) + 5).
    if (cuvette) text = cuvette->TextOf(text);
    return VSK::String(text);
}

VSK::String VolumeCalibrator::BuildExpressionBeforeSaline(LONG channel)
{
    const std::wstring number = std::to_wstring(static_cast<std::int64_t>(channel) + 1);
    const std::wstring shown = L"ch" + number;
    // With no calibration applied the plain channel is already the wanted signal.
    if (!IsCalibrated()) return VSK::String(shown);
    // The line the channel's units take too: through the calibrated values at the two raw points.
    const Steps steps = GetSteps(channel);
    // Base line, cuvette and rho are folded into one slope and offset, with prefixes already
    // divided out. The parallel volume and alpha stay out, so the expression shows the signal the
    // saline step starts from.
    const Line line = LineThrough(RawPoint1, BeforeSaline(steps, RawPoint1), RawPoint2, BeforeSaline(steps, RawPoint2));
    // Without a finite line the calibration gives the channel no units: it shows what it did.
    if (!line.IsFinite()) return VSK::String(shown);
    return VSK::String(line.TextOf(L"ch(" + number + L", \"base\")"));
}

}  // namespace Tavrin
