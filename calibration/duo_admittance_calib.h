#pragma once

// Kind 17: the dual-channel admittance calibration over the pressure, volume, phase and magnitude
// models.

#include "calibration/duo_calib.h"

namespace Tavrin::Models {

class DuoAdmittanceCalib final : public DuoCalib<17> {
public:
    explicit DuoAdmittanceCalib(TavrinDocument* owner);
};

}  // namespace Tavrin::Models
