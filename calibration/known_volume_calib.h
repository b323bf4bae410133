#pragma once

// Kind 14: the calibration from two known volumes (end-systolic, end-diastolic or stroke
// volume, as the mode chooses).

#include "document/models/model_base.h"

namespace Tavrin::Models {

class KnownVolumeCalib final : public ModelBase<14> {
public:
    explicit KnownVolumeCalib(TavrinDocument* owner);

private:
    std::int32_t m_mode = 0;         // 63: 0 ESV and EDV, 1 ESV and SV, 2 EDV and SV
    VSK::PrefixedUnit m_unit;        // 64
    double m_baseEndSystolic;        // 65
    double m_baseEndDiastolic;       // 66
    double m_baseStroke;             // 67
    double m_convertedEndSystolic;   // 68
    double m_convertedEndDiastolic;  // 69
    double m_convertedStroke;        // 70
    bool m_applied = false;          // 71
};

}  // namespace Tavrin::Models
