#pragma once

// Kind 18: the dual-channel conductance calibration over the pressure, conductance and phase
// models.

#include "calibration/duo_calib.h"

namespace Tavrin::Models {

class DuoConductanceCalib final : public DuoCalib<18> {
public:
    explicit DuoConductanceCalib(TavrinDocument* owner);
};

}  // namespace Tavrin::Models
