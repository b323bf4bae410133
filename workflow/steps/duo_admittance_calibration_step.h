#pragma once

// Step 11 of the dual-channel admittance workflow: the user samples a low and a high point of
// pressure, volume, phase and magnitude, types the known value of each, and applies each
// calibration; a catheter's defaults fill all sixteen values. The pane's own model (kind 17)
// only relays the changes of the four calibration models.

#include <cstdint>

#include "workflow/steps/duo_calibration_step.h"
#include "workflow/steps/duo_setting_accessors.h"

namespace Tavrin {

class DuoAdmittanceChanCalibrationStep final
    : public DuoCalibrationStep<DuoAdmittanceChanCalibrationStep, 11, DuoSettingAccessors> {
public:
    enum { IDD = 196 };
    static constexpr std::int32_t ModelKind = 17;

    explicit DuoAdmittanceChanCalibrationStep(TavrinDocument* document);

    static const DuoPaneTable& Table();
};

}  // namespace Tavrin
