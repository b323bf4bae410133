#pragma once

// Kind 15: the two-point admittance phase calibration.

#include "calibration/two_point_calib.h"

namespace Tavrin::Models {

class PhaseCalibration final : public TwoPointCalib<15> {
public:
    explicit PhaseCalibration(TavrinDocument* owner);
};

}  // namespace Tavrin::Models
