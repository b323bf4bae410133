#pragma once

// Step 6, "Saline calibration": the parallel conductance where the saline line of the analysed
// bolus meets the identity line is added to a list; the user edits or deletes entries, selects
// one or several (averaged) and applies the value.

#include <cstdint>
#include <string>
#include <vector>

#include "document/models/setting_values.h"
#include "platform/atl/window_impl.h"
#include "workflow/step_dlg_base.h"
#include "workflow/steps/step_done_box.h"

namespace Tavrin {

class SalineStep final : public StepDlgBase<SalineStep, 6> {
public:
    enum { IDD = 140 };
    static constexpr std::int32_t ModelKind = 6;
    // Controls.
    static constexpr int Instructions = 1074;
    static constexpr int AnalyzeButton = 1098;
    static constexpr int Heading = 1136;
    static constexpr int UpperSeparator = 1072;
    static constexpr int AnalyzedText = 1135;
    static constexpr int AddButton = 1134;
    static constexpr int List = 1100;
    static constexpr int Hint = 1082;
    static constexpr int ValueText = 1102;
    static constexpr int LowerSeparator = 1073;
    // The list's context menu and its commands.
    static constexpr int ListMenu = 127;
    static constexpr int DeleteCommand = 40007;
    static constexpr int EditCommand = 40008;
    // Settings of the saline model.
    static constexpr std::int32_t ValueId = 18;
    static constexpr std::int32_t AppliedId = 19;
    static constexpr std::int32_t ListId = 40;
    static constexpr std::int32_t SelectionId = 41;

    explicit SalineStep(TavrinDocument* document);
    ~SalineStep() override;

    BEGIN_MSG_MAP(SalineStep)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_CONTEXTMENU, OnContextMenu)
        COMMAND_HANDLER(AdjustDetectorSettingsId, BN_CLICKED, OnOpenSettings)
        COMMAND_HANDLER(AnalyzeButton, BN_CLICKED, OnAnalyzeNow)
        COMMAND_HANDLER(AddButton, BN_CLICKED, OnAdd)
        COMMAND_ID_HANDLER(DeleteCommand, OnDelete)
        COMMAND_ID_HANDLER(EditCommand, OnEdit)
        NOTIFY_HANDLER(List, LVN_ITEMCHANGED, OnItemChanged)
        NOTIFY_HANDLER(List, LVN_GETDISPINFOW, OnGetDispInfo)
        COMMAND_HANDLER(StepDoneBoxId, BN_CLICKED, OnDone)
        CHAIN_MSG_MAP(StepDlgBase)
    ALT_MSG_MAP(1)
        MESSAGE_HANDLER(WM_SIZE, OnListSize)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(SalineStep)
        DLGRESIZE_CONTROL(Instructions, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(UpperSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(List, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(Hint, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(ValueText, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(LowerSeparator, WTL::DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(AnalyzeButton, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(AdjustDetectorSettingsId, WTL::DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(AddButton, WTL::DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    static const StepPaneLists& PaneLists();

    void OnModelChanged(const SettingIdSet& changed) override;
    // The document's change notification: the analysed value follows the latest analysis.
    void OnDocumentChanged(ULONG flags) override;
    // The parallel conductance of the current analysis, or "Nothing to add" with Add disabled.
    void RefreshAnalyzedValue();

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDone(WORD, WORD, HWND, BOOL&);
    LRESULT OnListSize(UINT, WPARAM, LPARAM lParam, BOOL& handled);
    LRESULT OnContextMenu(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnOpenSettings(WORD, WORD, HWND, BOOL&);
    LRESULT OnAnalyzeNow(WORD, WORD, HWND, BOOL&);
    LRESULT OnAdd(WORD, WORD, HWND, BOOL&);
    LRESULT OnDelete(WORD, WORD, HWND, BOOL&);
    LRESULT OnEdit(WORD, WORD, HWND, BOOL&);
    LRESULT OnItemChanged(int, NMHDR*, BOOL&);
    LRESULT OnGetDispInfo(int, NMHDR* header, BOOL&);

    // The first row with the focus; -1 for none.
    int FocusedRow() const;
    // The volume channel's unit as its conversion shows it.
    VSK::PrefixedUnit ShownUnit() const;
    // A stored parallel volume is shown in the unit it was measured in, where that is known: the
    // value to apply (6.18) and each row of the list; else in the unit the channel shows.
    VSK::PrefixedUnit ValueUnit() const;
    VSK::PrefixedUnit RowUnit(std::size_t row, double value) const;
    std::vector<SettingRecord> Records() const;

    ATL::CContainedWindow m_list{this, 1};
    HFONT m_boldFont = nullptr;
    // Each row's text, pointed at by the list.
    std::vector<std::wstring> m_rowTexts;
    // While the model's selection is put on the list, the list's reports of it are not the
    // user's.
    bool m_applyingSelection = false;
};

}  // namespace Tavrin
