#pragma once

// Kind 3: the two-point conductance calibration, in mS until chosen otherwise.

#include "calibration/two_point_calib.h"

namespace Tavrin::Models {

class ConductanceCalib final : public TwoPointCalibWithUnit<3> {
public:
    explicit ConductanceCalib(TavrinDocument* owner);
};

}  // namespace Tavrin::Models
