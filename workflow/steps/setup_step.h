#pragma once

// Step 1 of every workflow: the workflow type and the channels of pressure, volume, phase and
// magnitude. It only stores the choices; the readers of the set-up model act on them.

#include <cstdint>

#include "workflow/choose_combo.h"
#include "workflow/step_dlg_base.h"

namespace Tavrin {

class SetupStep final : public StepDlgBase<SetupStep, 1> {
public:
    enum { IDD = 124 };
    static constexpr std::int32_t ModelKind = 1;
    static constexpr int WorkflowCombo = 1070;
    static constexpr int PressureCombo = 1005;
    static constexpr int VolumeLabel = 1265;
    static constexpr int VolumeCombo = 1006;
    static constexpr int PhaseLabel = 1263;
    static constexpr int PhaseCombo = 1213;
    static constexpr int MagnitudeLabel = 1264;
    static constexpr int MagnitudeCombo = 1212;
    static constexpr int ChannelsHeading = 1074;
    static constexpr std::int32_t WorkflowTypeId = 0;
    static constexpr std::int32_t PressureChannelId = 1;
    static constexpr std::int32_t VolumeChannelId = 2;
    static constexpr std::int32_t PhaseChannelId = 76;
    static constexpr std::int32_t MagnitudeChannelId = 82;

    explicit SetupStep(TavrinDocument* document);

    BEGIN_MSG_MAP(SetupStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(CBN_SELCHANGE, OnSelChange)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(SetupStep)
        DLGRESIZE_CONTROL(WorkflowCombo, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(PressureCombo, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(VolumeCombo, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(PhaseCombo, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(MagnitudeCombo, WTL::DLSZ_SIZE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();
    // The workflow list's order: a position's type code (0 outside the list) and a type's
    // position (-1 for type 0 and codes outside 1 to 6).
    static std::int32_t TypeAtPosition(int position);
    static int PositionOfType(std::int32_t type);

    void OnModelChanged(const SettingIdSet& changed) override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSelChange(WORD, WORD id, HWND combo, BOOL&);
    void ShowRowsOfType(std::int32_t type);
    void SelectChannel(int combo, std::int32_t setting);

    ChooseCombo m_combos[5];
};

}  // namespace Tavrin
