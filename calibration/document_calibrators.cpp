// The document's calibrators, made when a document is: the volume calibrator first, then the
// pressure, phase and magnitude-admittance calibrators. Nothing refers to this file: the
// document learns of the calibrators when the library loads.

#include "calibration/two_point_calibrators.h"
#include "calibration/volume_calibrator.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

TavrinDocument::Calibrators MakeCalibrators(TavrinDocument& owner)
{
    TavrinDocument::Calibrators made;
    made.volume = std::make_shared<VolumeCalibrator>(owner);
    made.pressure = std::make_shared<PressureCalibrator>(owner);
    made.phase = std::make_shared<PhaseCalibrator>(owner);
    made.magnitude = std::make_shared<MagnitudeAdmittanceCalibrator>(owner);
    return made;
}

[[maybe_unused]] const bool documentMakesCalibrators =
    (TavrinDocument::SetCalibratorMaker(MakeCalibrators), true);

}  // namespace
}  // namespace Tavrin
