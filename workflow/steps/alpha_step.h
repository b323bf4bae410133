#pragma once

// Step 8, "Alpha calibration": alpha is the ratio of a base value of stroke volume or cardiac
// output to a reference value of the same quantity; the user chooses the quantity, types the two
// values, sees alpha and applies it.

#include <cstdint>
#include <vector>

#include "workflow/step_dlg_base.h"
#include "workflow/steps/step_done_box.h"

namespace Tavrin {

class AlphaDlg final : public StepDlgBase<AlphaDlg, 8> {
public:
    enum { IDD = 141 };
    static constexpr std::int32_t ModelKind = 10;
    // Controls.
    static constexpr int ReferenceCombo = 1115;
    static constexpr int BaseLabel = 1116;
    static constexpr int BaseEdit = 1117;
    static constexpr int BaseUnit = 1118;
    static constexpr int FractionBar = 1119;
    static constexpr int ReferenceLabel = 1120;
    static constexpr int ReferenceEdit = 1121;
    static constexpr int ReferenceUnit = 1122;
    static constexpr int AlphaText = 1123;
    static constexpr int Separator = 1072;
    // Settings of the alpha model.
    static constexpr std::int32_t AlphaId = 42;
    static constexpr std::int32_t AppliedId = 43;
    static constexpr std::int32_t ReferenceId = 44;
    static constexpr std::int32_t BaseCardiacOutputId = 45;
    static constexpr std::int32_t ReferenceCardiacOutputId = 46;
    static constexpr std::int32_t BaseStrokeVolumeId = 47;
    static constexpr std::int32_t ReferenceStrokeVolumeId = 48;
    // Values of setting 44.
    static constexpr std::int32_t CardiacOutput = 1;
    static constexpr std::int32_t StrokeVolume = 2;

    explicit AlphaDlg(TavrinDocument* document);

    BEGIN_MSG_MAP(AlphaDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEditChange)
        COMMAND_CODE_HANDLER(CBN_SELCHANGE, OnSelChange)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(AlphaDlg)
        DLGRESIZE_CONTROL(ReferenceCombo, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(Separator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(BaseLabel, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(BaseEdit, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(BaseUnit, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(FractionBar, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(ReferenceLabel, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(ReferenceEdit, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(ReferenceUnit, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();
    // "Stroke Volume", "Cardiac Output": list positions 0 and 1.
    static void MakeReferenceChoices(std::vector<VSK::String>& choices);
    // Base over reference of the quantity `reference` names. A reference of (nearly) 0, or a
    // quantity of neither kind, gives the no-value NaN; a NaN operand, the first one's bits.
    static double ComputeAlpha(std::int32_t reference, double base, double referenceValue);

    void OnModelChanged(const SettingIdSet& changed) override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDone(WORD, WORD, HWND, BOOL&);
    LRESULT OnEditChange(WORD, WORD id, HWND, BOOL&);
    LRESULT OnSelChange(WORD, WORD, HWND combo, BOOL&);

    std::int32_t Reference() const;
    void ShowReference(std::int32_t reference);

    bool m_busy = false;
};

}  // namespace Tavrin
