#pragma once

// What the step panes' combo boxes offer: the units of known conductances, volumes and
// magnitudes (calibration/unit_choice_lists.h) and the analysis types.

#include <vector>

#include "calibration/unit_choice_lists.h"
#include "foundation/si_prefix.h"
#include "foundation/wide_string.h"

namespace Tavrin {
// The index of the choice with the unit's base text and prefix; -1 when none has both.
int FindUnitChoice(const std::vector<VSK::PrefixedUnit>& choices, const VSK::PrefixedUnit& unit);
int FindConductanceUnitChoice(const VSK::PrefixedUnit& unit);
int FindVolumeUnitChoice(const VSK::PrefixedUnit& unit);
int FindMagnitudeUnitChoice(const VSK::PrefixedUnit& unit);

// "Baseline", "Occlusion".
void MakeSampleKindChoices(std::vector<VSK::String>& choices);

}  // namespace Tavrin
