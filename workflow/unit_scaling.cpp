/*
 * Converts between stored and shown values by one multiplication or division, with the NaN test in
 * the two basic functions on which the others build.
 */
#include "workflow/unit_scaling.h"

#include "foundation/marker_nan.h"

namespace Tavrin {

double PrefixFactor(const VSK::PrefixedUnit& unit) { return VSK::PrefixMultiplier(unit.GetPrefix()); }

double ToStoredValue(double shown, double factor) { return VSK::IsNaN(shown) ? shown : shown * factor; }

double ToShownValue(double stored, double factor) { return VSK::IsNaN(stored) ? stored : stored / factor; }

double ToShownUnit(double stored, const VSK::PrefixedUnit& unit) { return ToShownValue(stored, PrefixFactor(unit)); }

double ToStoredUnit(double shown, const VSK::PrefixedUnit& unit) { return ToStoredValue(shown, PrefixFactor(unit)); }

// For example 0.002 from 0.001 to 0.000001: shown as 2, stored as 0.000002.
double Rescaled(double stored, double from, double to) { return ToStoredValue(ToShownValue(stored, from), to); }

}  // namespace Tavrin
