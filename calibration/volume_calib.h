#pragma once

// Kind 11: the two-point volume calibration, its known volumes in mL.

#include "calibration/two_point_calib.h"

namespace Tavrin::Models {

class VolumeCalib final : public TwoPointCalibWithUnit<11> {
public:
    explicit VolumeCalib(TavrinDocument* owner);
};

}  // namespace Tavrin::Models
