#include "calibration/duo_admittance_calib.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<DuoAdmittanceCalib> factory;

}  // namespace

DuoAdmittanceCalib::DuoAdmittanceCalib(TavrinDocument* owner)
    : DuoCalib(owner, {2, 11, 15, 16}, {1, 2, 11, 15, 16})
{
}

}  // namespace Tavrin::Models
