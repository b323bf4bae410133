#include "calibration/volume_calib.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<VolumeCalib> factory;

}  // namespace

VolumeCalib::VolumeCalib(TavrinDocument* owner)
    : TwoPointCalibWithUnit(owner, {50, 52, 51, 53, 54}, 49, VSK::PrefixedUnit(L"L", 7))
{
}

}  // namespace Tavrin::Models
