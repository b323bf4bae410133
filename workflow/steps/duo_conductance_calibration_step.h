#pragma once

// Step 12 of the dual-channel conductance workflows: the user samples a low and a high point of
// pressure, magnitude and phase, types the known value of each, and applies each calibration; a
// catheter's defaults fill all twelve values. The pane's own model (kind 18) only relays the
// changes of the three calibration models. The pane starts with the volume calibration off:
// these workflows calibrate volume through the magnitude.

#include <cstdint>

#include "workflow/steps/duo_calibration_step.h"
#include "workflow/steps/duo_conductance_setting_accessors.h"

namespace Tavrin {

class DuoConductanceChanCalibrationStep final
    : public DuoCalibrationStep<DuoConductanceChanCalibrationStep, 12, DuoConductanceSettingAccessors> {
public:
    enum { IDD = 197 };
    static constexpr std::int32_t ModelKind = 18;

    explicit DuoConductanceChanCalibrationStep(TavrinDocument* document);

    static const DuoPaneTable& Table();
    // While the models are quiet at the start: the known-magnitude unit checked and the volume
    // calibration off.
    void BeforeFill();

private:
    // A known-magnitude unit that is neither choice becomes mS, the values kept as they were
    // meant, and the magnitude calibration is withdrawn.
    void CheckKnownValueUnit();
};

}  // namespace Tavrin
