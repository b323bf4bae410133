#pragma once

// Kind 16: the two-point admittance magnitude calibration, in mS.

#include "calibration/two_point_calib.h"

namespace Tavrin::Models {

class MagnitudeAdmittanceCalibration final : public TwoPointCalibWithUnit<16> {
public:
    explicit MagnitudeAdmittanceCalibration(TavrinDocument* owner);
};

}  // namespace Tavrin::Models
