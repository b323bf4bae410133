#pragma once

// Step 4, sampling: what to record for the workflow type, the analysis settings, the host's
// sampling button and the "Sampling complete" box.

#include <cstdint>

#include "workflow/step_dlg_base.h"
#include "workflow/steps/step_done_box.h"

namespace Tavrin {

class SamplingStep final : public StepDlgBase<SamplingStep, 4> {
public:
    enum { IDD = 137 };
    static constexpr std::int32_t ModelKind = 4;
    static constexpr int Instructions = 1074;
    static constexpr int UpperSeparator = 1072;
    static constexpr int SamplingLabel = 1093;
    static constexpr int SamplingButton = 1071;
    static constexpr int LowerSeparator = 1073;
    static constexpr std::int32_t DoneId = 14;

    explicit SamplingStep(TavrinDocument* document);

    BEGIN_MSG_MAP(SamplingStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_HANDLER(AdjustDetectorSettingsId, BN_CLICKED, OnAdjustSettings)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(SamplingStep)
        DLGRESIZE_CONTROL(Instructions, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(UpperSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(LowerSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(AdjustDetectorSettingsId, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(SamplingButton, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();
    // The instructions of a workflow type (0 while the workflow is off): a string id.
    static UINT InstructionsOf(std::int32_t workflowType);

    void OnModelChanged(const SettingIdSet& changed) override;
    // The host's sampling button changed state: the labels follow the host, whatever it says.
    void OnSamplingStateChanged(bool sampling);
    // Until the host's sampling button reports its changes, the labels follow the host at each
    // idle pass.
    BOOL OnIdle() override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnAdjustSettings(WORD, WORD, HWND, BOOL&);
    LRESULT OnDone(WORD, WORD, HWND, BOOL&);
};

}  // namespace Tavrin
