#include "calibration/conductance_calib.h"

#include <algorithm>

#include "calibration/unit_choice_lists.h"
#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<ConductanceCalib> conductanceCalibFactory;

const TwoPointTexts conductanceTexts{22905, 413, 414, 415, 416, {417, 418}, 2};

// The conductance step offers its own units; the dual-channel step, whose conductance is a
// magnitude, those of the magnitude.
UnitList ConductanceUnits()
{
    UnitList units = GetConductanceUnitChoices();
    for (const VSK::PrefixedUnit& unit : GetMagnitudeUnitChoices())
        if (std::ranges::none_of(units, [&](const VSK::PrefixedUnit& offered) {
                return offered.GetBaseUnit() == unit.GetBaseUnit() && offered.GetPrefix() == unit.GetPrefix();
            }))
            units.push_back(unit);
    return units;
}

}  // namespace

ConductanceCalib::ConductanceCalib(TavrinDocument* owner)
    : TwoPointCalibWithUnit(owner, {8, 9, 10, 11, 12}, conductanceTexts, 13, VSK::PrefixedUnit(L"S", 7),
                            ConductanceUnits())
{
}

}  // namespace Tavrin::Models
