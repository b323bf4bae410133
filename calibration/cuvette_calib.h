#pragma once

// Kind 5: the cuvette calibration: the line from conductance to volume, its unit and the
// cuvette wells' values and measurements.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class CuvetteCalib final : public ModelBase<5> {
public:
    explicit CuvetteCalib(TavrinDocument* owner);

private:
    double m_slope;                    // 15
    double m_intercept;                // 16
    bool m_applied = false;            // 17
    VSK::PrefixedUnit m_unit;          // 33
    std::vector<double> m_wellValues;  // 37
    DoubleGrid m_measurements;         // 38
};

}  // namespace Tavrin::Models
