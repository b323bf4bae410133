#pragma once

// Step 2, the two-point pressure calibration: two values sampled from the pressure channel (in
// its recorded unit) and the known pressures in mmHg they stand for, taken from the vazor's
// selection or typed, and "Apply pressure calibration". With the ZOZU control software
// installed the pane offers to start it.

#include <cstdint>

#include "workflow/step_dlg_base.h"
#include "workflow/steps/two_point_step.h"

namespace Tavrin {

class PressureStep final : public StepDlgBase<PressureStep, 2> {
public:
    enum { IDD = 135 };
    static constexpr int PlainDialog = 144;
    static constexpr std::int32_t ModelKind = 2;
    static constexpr int FirstKnown = 1078;
    static constexpr int SecondKnown = 1080;
    static constexpr std::int32_t FirstSampledId = 3;
    static constexpr std::int32_t FirstKnownId = 4;
    static constexpr std::int32_t SecondSampledId = 5;
    static constexpr std::int32_t SecondKnownId = 6;
    static constexpr std::int32_t DoneId = 7;

    explicit PressureStep(TavrinDocument* document);
    // From 135 with the control software installed, else from 144.
    HWND Create(HWND parent);

    BEGIN_MSG_MAP(PressureStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEditChange)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        COMMAND_HANDLER(TwoPoint::LaunchButton, BN_CLICKED, OnLaunch)
        COMMAND_HANDLER(TwoPoint::FirstSampleButton, BN_CLICKED, OnSampleFromSelection)
        COMMAND_HANDLER(TwoPoint::SecondSampleButton, BN_CLICKED, OnSampleFromSelection)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(PressureStep)
        DLGRESIZE_CONTROL(TwoPoint::SoftwareText, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::UpperSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::MiddleSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::EntryText, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::LowerSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(TwoPoint::SamplingButton, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(TwoPoint::LaunchButton, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();

    void OnModelChanged(const SettingIdSet& changed) override;
    // The sampled values shown again in the channel's current unit.
    void OnWarningShown() override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEditChange(WORD, WORD id, HWND, BOOL& handled);
    LRESULT OnDone(WORD, WORD, HWND, BOOL&);
    LRESULT OnLaunch(WORD, WORD, HWND, BOOL&);
    LRESULT OnSampleFromSelection(WORD, WORD id, HWND button, BOOL&);
    // The prefix factor of the pressure channel's recorded unit.
    double SampledFactor() const;

    int m_dialogId;
    bool m_updatingFromEdit = false;
};

}  // namespace Tavrin
