#pragma once

// Kind 19: the rho calibration: blood resistivity and the catheter's segment length.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class RhoCalibration final : public ModelBase<19> {
public:
    explicit RhoCalibration(TavrinDocument* owner);

private:
    double m_segmentLength;       // 89
    double m_rho;                 // 90
    bool m_applied = false;       // 91
    std::int32_t m_segment = -1;  // 93
};

}  // namespace Tavrin::Models
