#pragma once

// Kind 10: the alpha calibration, which scales volume so that stroke volume or cardiac output
// match a reference.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class AlphaCalib final : public ModelBase<10> {
public:
    explicit AlphaCalib(TavrinDocument* owner);

private:
    double m_alpha;                // 42
    bool m_applied = false;        // 43
    std::int32_t m_reference = 2;  // 44: 1 cardiac output, 2 stroke volume
    double m_baseCardiacOutput;    // 45
    double m_scaledCardiacOutput;  // 46
    double m_baseStrokeVolume;     // 47
    double m_scaledStrokeVolume;   // 48
};

}  // namespace Tavrin::Models
