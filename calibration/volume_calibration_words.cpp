/*
 * Puts the volume channel's calibration into one sentence of arithmetic. It takes the steps from
 * the calibrator's GetSteps, the same ones the calibrator evaluates, and adds to the text in the
 * order they are applied. The lines are nested into one formula in base units, and what follows is
 * appended as clauses after semicolons. A step added to the calibrator has to be added here at the
 * same place, or the words no longer lead to the channel's values.
 */
#include "calibration/volume_calibration_words.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/settings_text.h"
#include "calibration/volume_calibrator.h"

namespace Tavrin {
namespace {

// Every number as the shortest text that reads back: the reader applies what was applied.
std::wstring Number(double value) { return EEH3::FormatSettingsNumber(value); }

// The channel's own conversion shares the final return with any value outside the enumeration, so
// the result is never null.
const wchar_t* LineName(VolumeCalibrator::LineSource source)
{
    switch (source) {
    case VolumeCalibrator::LineSource::Conductance: return L"the conductance line";
    case VolumeCalibrator::LineSource::Volume: return L"the volume line";
    case VolumeCalibrator::LineSource::KnownVolume: return L"the known-volume line";
    case VolumeCalibrator::LineSource::Channel: break;
    }
    return L"the channel's own conversion";
}

// What the prefix of the unit divides a value in its base unit by.
double PrefixScale(const VSK::PrefixedUnit& unit) { return VSK::PrefixMultiplier(unit.GetPrefix()); }

}  // namespace

std::wstring DescribeVolumeCalibration(VolumeCalibrator& calibrator, LONG channel)
{
    const VolumeCalibrator::Steps steps = calibrator.GetSteps(channel);
    // The channel is widened before 1 is added, so the largest LONG does not overflow.
    const std::wstring raw = L"ch(" + std::to_wstring(static_cast<std::int64_t>(channel) + 1) + L", \"base\")";
    const std::wstring rawUnit = calibrator.GetRawBaseUnit(channel);
    std::wstring text = raw;
    std::vector<const wchar_t*> lines;
    // The unit the values are shown in once the lines are taken; their values are in its base unit.
    std::optional<VSK::PrefixedUnit> shown;
    if (steps.base) {
        text = steps.base->line.TextOf(text);
        lines.push_back(LineName(steps.base->source));
        shown = steps.base->unit;
    }
    if (steps.cuvette) {
        // The cuvette line takes the text so far as its x, so it wraps the base line when there is
        // one and the raw channel otherwise. Its unit then replaces the base line's.
        text = steps.cuvette->line.TextOf(text);
        lines.push_back(L"the cuvette line");
        shown = steps.cuvette->unit;
    }
    // The formula's values are in the base unit of the last line taken, or in the raw unit if no
    // line applies.
    const std::wstring valueUnit = shown ? shown->GetBaseUnit() : rawUnit;
    if (!valueUnit.empty()) text += L" " + valueUnit;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? L", " : L" and then ") + std::wstring(lines[i]);
    if (!lines.empty()) text += L" of " + raw + (rawUnit.empty() ? L"" : L" in " + rawUnit);
    // A scale of 1 would divide by nothing, so the clause is left out.
    if (shown && PrefixScale(*shown) != 1.0)
        text += L"; in " + shown->GetText() + L", divided by " + Number(PrefixScale(*shown));

    const VSK::PrefixedUnit calibrated = calibrator.GetUnits(channel);
    if (steps.rho)
        text += L"; in " + calibrated.GetText() + L" by rho, times the segment length " +
                Number(steps.rho->segmentLength) + L" m squared and the resistivity " +
                Number(steps.rho->resistivity) + L" ohm-m, divided by " + Number(steps.rho->divisor);
    // The parallel volume is kept in base units, so 0.002 L reads as 2 when the calibrated unit is
    // mL.
    if (steps.parallelVolume)
        text += L"; less the parallel volume " + Number(*steps.parallelVolume / PrefixScale(calibrated)) + L" " +
                calibrated.GetText();
    if (steps.alpha) text += L"; divided by alpha " + Number(*steps.alpha);
    return text;
}

}  // namespace Tavrin
