#pragma once

// The units the calibration steps offer for their known values, each a base unit with an SI
// prefix: what the step panes' unit combos list and what the models' unit settings take.

#include <vector>

#include "foundation/si_prefix.h"

namespace Tavrin {

// mS, RVU.
std::vector<VSK::PrefixedUnit> GetConductanceUnitChoices();
// µL, mL.
std::vector<VSK::PrefixedUnit> GetVolumeUnitChoices();
// µS, mS.
std::vector<VSK::PrefixedUnit> GetMagnitudeUnitChoices();

}  // namespace Tavrin
