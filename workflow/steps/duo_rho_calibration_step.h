#pragma once

// Step 13, "Rho calibration" of the large-animal dual-channel workflow: the user enters the
// estimated blood resistivity (rho, in ohm-metres) and chooses the segment of the set-up's
// catheter whose length (shown in millimetres, stored in metres) the calibration uses, or types
// that length, and applies the rho calibration.

#include <cstdint>

#include "workflow/choose_combo.h"
#include "workflow/step_dlg_base.h"

namespace Tavrin {

class DuoRhoCalibrationStep final : public StepDlgBase<DuoRhoCalibrationStep, 13> {
public:
    enum { IDD = 198 };
    static constexpr std::int32_t ModelKind = 19;
    // Controls.
    static constexpr int IntroText = 1074;
    static constexpr int UpperSeparator = 1072;
    static constexpr int EntryText = 1082;
    static constexpr int RhoEdit = 1266;
    static constexpr int CatheterCaption = 1273;
    static constexpr int SegmentLabel = 1283;
    static constexpr int SegmentCombo = 1268;
    static constexpr int LengthLabel = 1286;
    static constexpr int LengthEdit = 1269;
    static constexpr int LengthUnit = 1271;
    static constexpr int LowerSeparator = 1073;
    static constexpr int ApplyBox = 1267;
    // Settings of the rho model, and the set-up's catheter.
    static constexpr std::int32_t SegmentLengthId = 89;
    static constexpr std::int32_t RhoId = 90;
    static constexpr std::int32_t AppliedId = 91;
    static constexpr std::int32_t SegmentId = 93;
    static constexpr std::int32_t CatheterId = 92;

    explicit DuoRhoCalibrationStep(TavrinDocument* document);

    BEGIN_MSG_MAP(DuoRhoCalibrationStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEditChange)
        COMMAND_HANDLER(ApplyBox, BN_CLICKED, OnApplyClicked)
        COMMAND_HANDLER(SegmentCombo, CBN_SELCHANGE, OnSegmentChosen)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(DuoRhoCalibrationStep)
        DLGRESIZE_CONTROL(SegmentCombo, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(IntroText, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(UpperSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(LowerSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(EntryText, WTL::DLSZ_SIZE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();

    void OnModelChanged(const SettingIdSet& changed) override;
    // Both edits show the model's values again.
    void OnWarningShown() override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEditChange(WORD, WORD id, HWND, BOOL&);
    LRESULT OnApplyClicked(WORD, WORD, HWND, BOOL&);
    LRESULT OnSegmentChosen(WORD, WORD, HWND, BOOL&);

    std::int32_t Catheter() const;
    void CheckApplyBox(bool checked);

    ChooseCombo m_segments;
    bool m_writing = false;
};

}  // namespace Tavrin
