/*
 * Finds a unit's place in the lists of choices by its base text and prefix, and names the sample
 * kinds. The conductance, volume and magnitude lookups differ only in the list they hand to
 * FindUnitChoice, which returns the first match.
 */
#include "workflow/unit_choices.h"

#include <algorithm>

namespace Tavrin {

int FindUnitChoice(const std::vector<VSK::PrefixedUnit>& choices, const VSK::PrefixedUnit& unit)
{
    const auto found = std::find_if(choices.begin(), choices.end(), [&](const VSK::PrefixedUnit& choice) {
        return choice.GetBaseUnit() == unit.GetBaseUnit() && choice.GetPrefix() == unit.GetPrefix();
    });
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

int FindConductanceUnitChoice(const VSK::PrefixedUnit& unit)
{
    return FindUnitChoice(GetConductanceUnitChoices(), unit);
}

int FindVolumeUnitChoice(const VSK::PrefixedUnit& unit) { return FindUnitChoice(GetVolumeUnitChoices(), unit); }

int FindMagnitudeUnitChoice(const VSK::PrefixedUnit& unit) { return FindUnitChoice(GetMagnitudeUnitChoices(), unit); }

void MakeSampleKindChoices(std::vector<VSK::String>& choices)
{
    // The assignment replaces whatever the vector held before.
    choices = {VSK::String(L"Baseline"), VSK::String(L"Occlusion")};
}

}  // namespace Tavrin
