#include "calibration/phase_calibration.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<PhaseCalibration> factory;

}  // namespace

PhaseCalibration::PhaseCalibration(TavrinDocument* owner)
    : TwoPointCalib(owner, {77, 78, 79, 80, 81})
{
}

}  // namespace Tavrin::Models
