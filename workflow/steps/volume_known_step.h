#pragma once

// Step 10, "Volume calibration" by known volumes: two of the loops' end-systolic,
// end-diastolic or stroke volumes, sampled from selections in the volume signal, and the
// volumes echocardiography measured for them make the channel's volume calibration.

#include <cstdint>

#include "workflow/step_dlg_base.h"
#include "workflow/steps/two_point_step.h"

namespace Tavrin {

class VolumeKnownStep final : public StepDlgBase<VolumeKnownStep, 10> {
public:
    enum { IDD = 195 };
    static constexpr std::int32_t ModelKind = 14;
    // Controls: the rows of the two-point panes, with a mode list and row labels.
    static constexpr int Instructions = TwoPoint::SoftwareText;
    static constexpr int EntryText = TwoPoint::EntryText;
    static constexpr int ModeCombo = 1108;
    static constexpr int FirstRowLabel = 1111;
    static constexpr int SecondRowLabel = 1112;
    static constexpr int FirstSampleButton = TwoPoint::FirstSampleButton;
    static constexpr int SecondSampleButton = TwoPoint::SecondSampleButton;
    static constexpr int FirstValueEdit = TwoPoint::FirstSampled;
    static constexpr int SecondValueEdit = TwoPoint::SecondSampled;
    static constexpr int FirstVolumeEdit = 1127;
    static constexpr int SecondVolumeEdit = 1128;
    static constexpr int VolumeUnitCombo = 1106;
    static constexpr int SecondVolumeUnit = 1084;
    // Settings of the known-volume model.
    static constexpr std::int32_t ModeId = 63;
    static constexpr std::int32_t VolumeUnitId = 64;
    static constexpr std::int32_t SampledEndSystolicId = 65;
    static constexpr std::int32_t SampledEndDiastolicId = 66;
    static constexpr std::int32_t SampledStrokeId = 67;
    static constexpr std::int32_t EchoEndSystolicId = 68;
    static constexpr std::int32_t EchoEndDiastolicId = 69;
    static constexpr std::int32_t EchoStrokeId = 70;
    static constexpr std::int32_t AppliedId = 71;

    explicit VolumeKnownStep(TavrinDocument* document);

    BEGIN_MSG_MAP(VolumeKnownStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEditChange)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        COMMAND_HANDLER(AdjustDetectorSettingsId, BN_CLICKED, OnOpenSettings)
        COMMAND_HANDLER(FirstSampleButton, BN_CLICKED, OnValueFromLoops)
        COMMAND_HANDLER(SecondSampleButton, BN_CLICKED, OnValueFromLoops)
        COMMAND_HANDLER(ModeCombo, CBN_SELCHANGE, OnModeChange)
        COMMAND_HANDLER(VolumeUnitCombo, CBN_SELCHANGE, OnUnitChange)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(VolumeKnownStep)
        DLGRESIZE_CONTROL(Instructions, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::UpperSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::MiddleSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(EntryText, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::LowerSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(ModeCombo, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::SamplingButton, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(AdjustDetectorSettingsId, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists() { return TwoPoint::VolumeLists(); }
    // The settings of the sampled value and of the echo volume of row 0 or 1 in a mode
    // (0 ESV and EDV, 1 ESV and SV, 2 EDV and SV); -1 for a mode of none.
    struct Row {
        std::int32_t sampledId;
        std::int32_t echoId;
    };
    static Row RowOf(std::int32_t mode, int row);

    void OnModelChanged(const SettingIdSet& changed) override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEditChange(WORD, WORD id, HWND, BOOL&);
    LRESULT OnDone(WORD, WORD, HWND, BOOL&);
    LRESULT OnOpenSettings(WORD, WORD, HWND, BOOL&);
    LRESULT OnValueFromLoops(WORD, WORD id, HWND button, BOOL&);
    LRESULT OnModeChange(WORD, WORD, HWND, BOOL&);
    LRESULT OnUnitChange(WORD, WORD, HWND, BOOL&);

    std::int32_t Mode() const;
    VSK::PrefixedUnit SignalUnit() const;
    VSK::PrefixedUnit VolumeUnit() const;

    // The edit being typed in, 0 for none: it keeps its text while the others follow the model.
    int m_typedEdit = 0;
};

}  // namespace Tavrin
