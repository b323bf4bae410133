/*
 * Declares a pane that routes one list and three buttons to handlers and leaves other messages to
 * its base class. The list mirrors a single setting in both directions, while the buttons act
 * through the base or the document and store nothing here.
 */
#pragma once

// Step 7, analysis: the analysis type (baseline or occlusion), analysing the selected region,
// the detector settings and the host's Analysis Manager.

#include <cstdint>

#include "workflow/step_dlg_base.h"

namespace Tavrin {

class AnalyseStep final : public StepDlgBase<AnalyseStep, 7> {
public:
    enum { IDD = 139 };
    static constexpr std::int32_t ModelKind = 7;
    static constexpr int TypeCombo = 1095;
    static constexpr int Instructions = 1074;
    static constexpr int Separator = 1072;
    static constexpr int AnalyzeButton = 1098;
    static constexpr int ManagerButton = 1094;
    // Holds 0 or 1, the position in the type list, or -1 when neither is chosen.
    static constexpr std::int32_t AnalysisTypeId = 20;

    explicit AnalyseStep(TavrinDocument* document);

    // Entries are tried in order, and a handler that leaves the message marked as handled ends the
    // search before the chain. OnInitDialog must therefore call the base class's version itself.
    BEGIN_MSG_MAP(AnalyseStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_CODE_HANDLER(CBN_SELCHANGE, OnSelChange)
        COMMAND_HANDLER(AdjustDetectorSettingsId, BN_CLICKED, OnAdjustSettings)
        COMMAND_HANDLER(AnalyzeButton, BN_CLICKED, OnAnalyzeNow)
        COMMAND_HANDLER(ManagerButton, BN_CLICKED, OnAnalysisManager)
        CHAIN_MSG_MAP(StepDlgBase)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(AnalyseStep)
        DLGRESIZE_CONTROL(TypeCombo, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(Instructions, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(Separator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(AnalyzeButton, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(AdjustDetectorSettingsId, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(ManagerButton, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();

    void OnModelChanged(const SettingIdSet& changed) override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSelChange(WORD, WORD, HWND combo, BOOL&);
    LRESULT OnAdjustSettings(WORD, WORD, HWND, BOOL&);
    LRESULT OnAnalyzeNow(WORD, WORD, HWND, BOOL&);
    LRESULT OnAnalysisManager(WORD, WORD, HWND, BOOL&);
    // Null when the step has no document, so callers test the result before sending.
    ComPtr<IMessageHandler> DocumentHandler() const;
};

}  // namespace Tavrin
