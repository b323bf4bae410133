#include "calibration/conductance_calib.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<ConductanceCalib> conductanceCalibFactory;

const TwoPointTexts conductanceTexts{22905, 413, 414, 415, 416, {417, 418}, 2};

}  // namespace

ConductanceCalib::ConductanceCalib(TavrinDocument* owner)
    : TwoPointCalibWithUnit(owner, {8, 9, 10, 11, 12}, conductanceTexts, 13, VSK::PrefixedUnit(L"S", 7))
{
}

}  // namespace Tavrin::Models
