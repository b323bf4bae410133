#include "calibration/duo_conductance_calib.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<DuoConductanceCalib> duoConductanceCalibFactory;

}  // namespace

DuoConductanceCalib::DuoConductanceCalib(TavrinDocument* owner)
    : DuoCalib(owner, {2, 3, 15}, {1, 2, 3, 15},
               {7, 3, 5, 4, 6, 12, 8, 10, 13, 9, 11, 81, 77, 79, 78, 80})
{
}

}  // namespace Tavrin::Models
