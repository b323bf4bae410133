#pragma once

// Step 3, the two-point conductance calibration: two values sampled from the volume channel (in
// its recorded unit) and the known conductances they stand for, in mS or RVU, taken from the
// vazor's selection or typed, and "Apply conductance calibration". With the ZOZU control
// software installed the pane offers to start it.

#include <cstdint>

#include "workflow/step_dlg_base.h"
#include "workflow/steps/two_point_step.h"

namespace Tavrin {

class ConductanceStep final : public StepDlgBase<ConductanceStep, 3> {
public:
    enum { IDD = 136 };
    static constexpr int PlainDialog = 142;
    static constexpr std::int32_t ModelKind = 3;
    static constexpr int FirstKnown = 1107;
    static constexpr int SecondKnown = 1108;
    static constexpr int UnitCombo = 1106;
    static constexpr int SecondKnownUnit = 1084;
    static constexpr std::int32_t FirstSampledId = 8;
    static constexpr std::int32_t FirstKnownId = 9;
    static constexpr std::int32_t SecondSampledId = 10;
    static constexpr std::int32_t SecondKnownId = 11;
    static constexpr std::int32_t DoneId = 12;
    static constexpr std::int32_t UnitId = 13;

    explicit ConductanceStep(TavrinDocument* document);
    // From 136 with the control software installed, else from 142.
    HWND Create(HWND parent);

    BEGIN_MSG_MAP(ConductanceStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEditChange)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        COMMAND_HANDLER(TwoPoint::LaunchButton, BN_CLICKED, OnLaunch)
        COMMAND_HANDLER(TwoPoint::FirstSampleButton, BN_CLICKED, OnSampleFromSelection)
        COMMAND_HANDLER(TwoPoint::SecondSampleButton, BN_CLICKED, OnSampleFromSelection)
        COMMAND_HANDLER(UnitCombo, CBN_SELCHANGE, OnUnitChange)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(ConductanceStep)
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
    // The typed numbers stay; their unit changes.
    LRESULT OnUnitChange(WORD, WORD, HWND, BOOL&);
    // The prefix factor of the volume channel's recorded unit.
    double SampledFactor() const;
    VSK::PrefixedUnit KnownUnit() const;

    int m_dialogId;
    bool m_updatingFromEdit = false;
};

}  // namespace Tavrin
