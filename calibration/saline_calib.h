#pragma once

// Kind 6: the saline calibration: the parallel conductance and the bolus records it was found
// from.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class SalineCalib final : public ModelBase<6> {
public:
    explicit SalineCalib(TavrinDocument* owner);

private:
    double m_parallelConductance;          // 18
    bool m_applied = false;                // 19
    std::vector<SettingRecord> m_boluses;  // 40
    IdSet m_selectedBoluses;               // 41
};

}  // namespace Tavrin::Models
