#include "calibration/pressure_calib.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<PressureCalib> pressureCalibFactory;

const TwoPointTexts pressureTexts{22905, 402, 403, 400, 401, {412, 411}, 1};

}  // namespace

PressureCalib::PressureCalib(TavrinDocument* owner)
    : TwoPointCalib(owner, {3, 4, 5, 6, 7}, pressureTexts)
{
}

}  // namespace Tavrin::Models
