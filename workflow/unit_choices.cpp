#include "workflow/unit_choices.h"

#include <algorithm>

namespace Tavrin {
namespace {

VSK::PrefixedUnit Unit(const wchar_t* base, wchar_t prefix)
{
    VSK::PrefixedUnit unit{std::wstring(base)};
    unit.SetPrefix(prefix);
    return unit;
}

}  // namespace

int FindUnitChoice(const std::vector<VSK::PrefixedUnit>& choices, const VSK::PrefixedUnit& unit)
{
    const auto found = std::find_if(choices.begin(), choices.end(), [&](const VSK::PrefixedUnit& choice) {
        return choice.GetBaseUnit() == unit.GetBaseUnit() && choice.GetPrefix() == unit.GetPrefix();
    });
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

std::vector<VSK::PrefixedUnit> GetConductanceUnitChoices()
{
    static const std::vector<VSK::PrefixedUnit> choices{Unit(L"S", L'm'), Unit(L"RVU", 0)};
    return choices;
}

std::vector<VSK::PrefixedUnit> GetVolumeUnitChoices()
{
    static const std::vector<VSK::PrefixedUnit> choices{Unit(L"L", VSK::MicroSign), Unit(L"L", L'm')};
    return choices;
}

std::vector<VSK::PrefixedUnit> GetMagnitudeUnitChoices()
{
    static const std::vector<VSK::PrefixedUnit> choices{Unit(L"S", VSK::MicroSign), Unit(L"S", L'm')};
    return choices;
}

int FindConductanceUnitChoice(const VSK::PrefixedUnit& unit)
{
    return FindUnitChoice(GetConductanceUnitChoices(), unit);
}

int FindVolumeUnitChoice(const VSK::PrefixedUnit& unit) { return FindUnitChoice(GetVolumeUnitChoices(), unit); }

int FindMagnitudeUnitChoice(const VSK::PrefixedUnit& unit) { return FindUnitChoice(GetMagnitudeUnitChoices(), unit); }

void MakeSampleKindChoices(std::vector<VSK::String>& choices)
{
    choices = {VSK::String(L"Baseline"), VSK::String(L"Occlusion")};
}

}  // namespace Tavrin
