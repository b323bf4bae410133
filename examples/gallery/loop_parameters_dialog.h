#pragma once

// The gallery's dialog of loop parameters (resource 520): two separators, the check-list combo
// box of the parameters shown and two balloon check boxes.

#include "controls/balloon_check_box.h"
#include "controls/check_combo_box.h"
#include "controls/dialog_separator.h"
#include "platform/owl/dialog.h"

namespace gallery::controls {

class LoopParametersDialog : public OWL::TDialog {
public:
    static constexpr int ParametersSeparator = 521;
    static constexpr int Shown = 522;
    static constexpr int DisplaySeparator = 523;
    static constexpr int Markers = 524;
    static constexpr int Labels = 525;

    LoopParametersDialog();

    VSKControls::DialogSeparator parameters;
    VSKControls::CheckComboBox shown;
    VSKControls::DialogSeparator display;
    VSKControls::TBalloonCheckBox markers;
    VSKControls::TBalloonCheckBox labels;

protected:
    void SetupWindow() override;
};

}  // namespace gallery::controls
