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

    BEGIN_MSG_MAP(DuoAdmittanceChanCalibrationStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(DuoCalibrationStep)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(DuoAdmittanceChanCalibrationStep)
        DLGRESIZE_CONTROL(1074, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1072, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1073, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1099, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1100, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1101, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1102, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1104, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1082, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1234, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(1071, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();
    static const DuoPaneTable& Table();

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
};

}  // namespace Tavrin
