#pragma once

// The step panes keep calibration values in the unprefixed unit and show them in the unit
// beside the edit: shown = stored / 10^e, e the exponent of the unit's prefix. A NaN passes
// unchanged, so that a blank stays blank and a bad value bad.

#include "foundation/si_prefix.h"

namespace Tavrin {

double ToShownUnit(double stored, const VSK::PrefixedUnit& unit);
double ToStoredUnit(double shown, const VSK::PrefixedUnit& unit);

}  // namespace Tavrin
