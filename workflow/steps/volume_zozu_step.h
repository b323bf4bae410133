#pragma once

// Step 9, "Volume calibration" with the ZOZU control software: two signal values of the volume
// channel, sampled from selections or typed, and the known volumes they stand for make the
// channel's two-point volume calibration.

#include <cstdint>

#include "workflow/step_dlg_base.h"
#include "workflow/steps/step_done_box.h"

namespace Tavrin {

class VolumeZOZUStep final : public StepDlgBase<VolumeZOZUStep, 9> {
public:
    // With the ZOZU control software installed; without it, 145.
    enum { IDD = 133 };
    static constexpr int WithoutSoftwareIDD = 145;
    static constexpr std::int32_t ModelKind = 11;
    // Controls.
    static constexpr int Instructions = 1074;
    static constexpr int UpperSeparator = 1072;
    static constexpr int LaunchButton = 1104;
    static constexpr int SamplingLabel = 1105;
    static constexpr int SamplingButton = 1071;
    static constexpr int MiddleSeparator = 1073;
    static constexpr int EntryText = 1082;
    static constexpr int FirstSampleButton = 1075;
    static constexpr int FirstValueEdit = 1079;
    static constexpr int FirstValueUnit = 1109;
    static constexpr int FirstVolumeEdit = 1127;
    static constexpr int VolumeUnitCombo = 1106;
    static constexpr int SecondSampleButton = 1076;
    static constexpr int SecondValueEdit = 1081;
    static constexpr int SecondValueUnit = 1110;
    static constexpr int SecondVolumeEdit = 1128;
    static constexpr int SecondVolumeUnit = 1084;
    static constexpr int LowerSeparator = 1099;
    // Settings of the volume model.
    static constexpr std::int32_t VolumeUnitId = 49;
    static constexpr std::int32_t FirstValueId = 50;
    static constexpr std::int32_t SecondValueId = 51;
    static constexpr std::int32_t FirstVolumeId = 52;
    static constexpr std::int32_t SecondVolumeId = 53;
    static constexpr std::int32_t AppliedId = 54;

    explicit VolumeZOZUStep(TavrinDocument* document);

    // The template chosen when the pane was made.
    HWND Create(HWND parent, LPARAM parameter = 0);

    BEGIN_MSG_MAP(VolumeZOZUStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEditChange)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        COMMAND_HANDLER(LaunchButton, BN_CLICKED, OnLaunch)
        COMMAND_HANDLER(FirstSampleButton, BN_CLICKED, OnValueFromSelection)
        COMMAND_HANDLER(SecondSampleButton, BN_CLICKED, OnValueFromSelection)
        COMMAND_HANDLER(VolumeUnitCombo, CBN_SELCHANGE, OnUnitChange)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(VolumeZOZUStep)
        DLGRESIZE_CONTROL(Instructions, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(UpperSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(MiddleSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(EntryText, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(LowerSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(SamplingButton, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(LaunchButton, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();

    void OnModelChanged(const SettingIdSet& changed) override;
    // The sampled values shown again in the channel's current unit.
    void OnWarningShown() override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEditChange(WORD, WORD id, HWND, BOOL&);
    LRESULT OnDone(WORD, WORD, HWND, BOOL&);
    LRESULT OnLaunch(WORD, WORD, HWND, BOOL&);
    LRESULT OnValueFromSelection(WORD, WORD id, HWND button, BOOL&);
    LRESULT OnUnitChange(WORD, WORD, HWND, BOOL&);

    // The volume channel's signal unit, and the unit of the known volumes (setting 49).
    VSK::PrefixedUnit SignalUnit() const;
    VSK::PrefixedUnit VolumeUnit() const;

    int m_templateId;
    bool m_busy = false;
};

}  // namespace Tavrin
