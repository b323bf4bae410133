/*
 * Builds the unit lists that the calibration steps offer. Each list is made once, on the first
 * call, and returned by value, so a caller may change its copy without touching the next caller's.
 */
#include "calibration/unit_choice_lists.h"

namespace Tavrin {
namespace {

VSK::PrefixedUnit Unit(const wchar_t* base, wchar_t prefix)
{
    VSK::PrefixedUnit unit{std::wstring(base)};
    unit.SetPrefix(prefix);
    return unit;
}

}  // namespace

std::vector<VSK::PrefixedUnit> GetConductanceUnitChoices()
{
    // A prefix of 0 leaves the unit without one, as RVU needs.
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

}  // namespace Tavrin
