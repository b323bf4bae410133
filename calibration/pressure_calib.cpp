#include "calibration/pressure_calib.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<PressureCalib> factory;

}  // namespace

PressureCalib::PressureCalib(TavrinDocument* owner) : TwoPointCalib(owner, {3, 4, 5, 6, 7}) {}

}  // namespace Tavrin::Models
