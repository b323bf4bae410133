#include "calibration/phase_calibration.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<PhaseCalibration> phaseCalibrationFactory;

const TwoPointTexts phaseTexts{22905, 476, 477, 474, 475, {488, 472}, 76};

}  // namespace

PhaseCalibration::PhaseCalibration(TavrinDocument* owner)
    : TwoPointCalib(owner, {77, 78, 79, 80, 81}, phaseTexts)
{
}

}  // namespace Tavrin::Models
