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

    BEGIN_MSG_MAP(DuoConductanceChanCalibrationStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(DuoCalibrationStep)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(DuoConductanceChanCalibrationStep)
        DLGRESIZE_CONTROL(1074, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1072, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1073, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1099, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1100, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1101, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1102, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1082, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1234, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1071, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();
    static const DuoPaneTable& Table();

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // A known-magnitude unit that is neither choice becomes mS, the values kept as they were
    // meant, and the magnitude calibration is withdrawn.
    void CheckKnownValueUnit();
};

}  // namespace Tavrin
