#include "workflow/unit_scaling.h"

#include "foundation/marker_nan.h"

namespace Tavrin {

double ToShownUnit(double stored, const VSK::PrefixedUnit& unit)
{
    return VSK::IsNaN(stored) ? stored : stored / VSK::PrefixMultiplier(unit.GetPrefix());
}

double ToStoredUnit(double shown, const VSK::PrefixedUnit& unit)
{
    return VSK::IsNaN(shown) ? shown : shown * VSK::PrefixMultiplier(unit.GetPrefix());
}

}  // namespace Tavrin
