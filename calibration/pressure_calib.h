#pragma once

// Kind 2: the two-point pressure calibration.

#include "calibration/two_point_calib.h"

namespace Tavrin::Models {

class PressureCalib final : public TwoPointCalib<2> {
public:
    explicit PressureCalib(TavrinDocument* owner);
};

}  // namespace Tavrin::Models
