/*
 * Converts a prefix index to its factor through a temporary prefixed unit.
 */
#include "document/unit_prefix_scale.h"

#include "foundation/si_prefix.h"

namespace Tavrin {

double UnitPrefixScale(int prefixIndex)
{
    return VSK::PrefixMultiplier(VSK::PrefixedUnit(L"", prefixIndex).GetPrefix());
}

}  // namespace Tavrin
