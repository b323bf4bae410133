#include "calibration/magnitude_admittance_calibration.h"

#include "calibration/unit_choice_lists.h"
#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<MagnitudeAdmittanceCalibration> magnitudeAdmittanceCalibrationFactory;

const TwoPointTexts magnitudeTexts{22905, 480, 481, 478, 479, {489, 473}, 82};

}  // namespace

MagnitudeAdmittanceCalibration::MagnitudeAdmittanceCalibration(TavrinDocument* owner)
    : TwoPointCalibWithUnit(owner, {83, 84, 85, 86, 88}, magnitudeTexts, 87, VSK::PrefixedUnit(L"S", 7),
                            GetMagnitudeUnitChoices())
{
}

}  // namespace Tavrin::Models
