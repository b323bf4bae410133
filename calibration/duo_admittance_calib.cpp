#include "calibration/duo_admittance_calib.h"

#include "document/models/model_factory.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<DuoAdmittanceCalib> duoAdmittanceCalibFactory;

}  // namespace

DuoAdmittanceCalib::DuoAdmittanceCalib(TavrinDocument* owner)
    : DuoCalib(owner, {2, 11, 15, 16}, {1, 2, 11, 15, 16},
               {7, 3, 5, 4, 6, 54, 50, 51, 49, 52, 53, 81, 77, 79, 78, 80, 88, 83, 85, 84, 86, 87})
{
}

// Its data live in the models it holds: its record is empty.
bool DuoAdmittanceCalib::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    return stream.ErrorState() == VSK::BinStream::NoError;
}

}  // namespace Tavrin::Models
