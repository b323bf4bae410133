#pragma once

// Kind 17: the dual-channel admittance calibration over the pressure, volume, phase and magnitude
// models.

#include "calibration/duo_calib.h"

namespace Tavrin::Models {

class DuoAdmittanceCalib final : public DuoCalib<17> {
public:
    explicit DuoAdmittanceCalib(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
};

}  // namespace Tavrin::Models
