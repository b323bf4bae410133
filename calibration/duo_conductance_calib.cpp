#include "calibration/duo_conductance_calib.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<DuoConductanceCalib> factory;

}  // namespace

DuoConductanceCalib::DuoConductanceCalib(TavrinDocument* owner)
    : DuoCalib(owner, {2, 3, 15}, {1, 2, 3, 15})
{
}

}  // namespace Tavrin::Models
