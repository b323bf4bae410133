#pragma once

// The step panes keep calibration values in the unprefixed unit and show them in the unit
// beside the edit: stored = shown × f and shown = stored ÷ f, f the factor of the unit's prefix
// (10^e) or a ratio of two such. Every pane scales by these, so one stored value shows the same
// digits wherever it is shown. A NaN passes unchanged, so that a blank stays blank and a bad
// value bad.

#include "foundation/si_prefix.h"

namespace Tavrin {

// 10^e of the unit's prefix; 1 without one.
double PrefixFactor(const VSK::PrefixedUnit& unit);

double ToStoredValue(double shown, double factor);
double ToShownValue(double stored, double factor);
double ToShownUnit(double stored, const VSK::PrefixedUnit& unit);
double ToStoredUnit(double shown, const VSK::PrefixedUnit& unit);
// A stored value whose shown number stays while its factor changes from `from` to `to`.
double Rescaled(double stored, double from, double to);

}  // namespace Tavrin
