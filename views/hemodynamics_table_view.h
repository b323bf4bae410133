#pragma once

// The Hemodynamics Table view: the document's table window (a row per loop, the statistics
// below) above a strip of four buttons: help, "Export...", "Options..." and "Add to Davo Raz".
// A row chosen in the table selects its loop in the document, and the document's selected loop
// is the table's selected row; a column's title sets the figures its numbers are written with.
// The view copies and prints nothing itself: it leaves those commands to the table window.

#include <memory>

#include "host/event_table.h"
#include "tableview/table_interfaces.h"
#include "views/view_base.h"

namespace OWL {
class TButton;
}  // namespace OWL
namespace VSKControls {
class TBmpTxtButton;
}  // namespace VSKControls

namespace Tavrin {

class TavrinHemodynamicsTableViewData;

class TavrinHemodynamicsTableView final
    : public MOX::MOXEventTableOwner<TavrinHemodynamicsTableView, TavrinViewBase>,
      public ITableUserActionHandler {
public:
    static constexpr int ExportButtonId = 1000;
    static constexpr int OptionsButtonId = 1001;
    static constexpr int DavoRazButtonId = 1002;
    static constexpr int HelpButtonId = 9;
    // The manager's options without and with the statistics rows.
    static constexpr ULONG TableOptions = 0x278;
    static constexpr ULONG StatisticsGrid = 0x2;

    // (parent window, view class, doc view, view context, module, doc view).
    TavrinHemodynamicsTableView(OWL::TWindow* parent, IDocViewClass* viewClass, IDocView2* docView,
                                IUnknown* viewContext, OWL::TModule* module, IDocView2*);
    ~TavrinHemodynamicsTableView() override;

    // The user-action part is counted by the view, which the doc view owns.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT OnSelectionChanged(LONG section, const TableSelectionRun* runs, LONG count) override;
    // A parameter column's title: its significant figures asked for.
    HRESULT OnCellCommand(LONG section, LONG row, LONG column) override;
    HRESULT OnCellValue(LONG, LONG, LONG, IVSKString*) override { return E_FAIL; }
    HRESULT OnCellState(LONG section, LONG value, LONG row, LONG column, LONG state) override;
    HRESULT OnFollowLatestToggled(LONG reserved, LONG pressed) override;

    VSK::String GetCopyCommandText() override;
    VSK::String GetPrintCommandText() override;
    // The table's options, the selected loop's row (flags 0x84), following the latest loop.
    void OnDocumentChanged(ULONG flags) override;

    // Export: the save dialog's choice as a CSV file (a name ending ".csv") or tab-separated
    // text; a file that cannot be written is reported.
    void CmExport();
    // The table's settings edited on a copy in the options dialog; OK takes them.
    void CmOptions();
    // The document adds the table's rows to the host's Davo Raz.
    void CmDavoRaz();
    void CmHelp();
    // Every row of both sections selected, no loop chosen.
    HRESULT SelectAll();

    LONG GetStateWord() const { return m_stateWord; }
    OWL::TButton& GetButton(int id) const;
    VSKControls::TBmpTxtButton& GetHelpButton() const { return *m_helpButton; }

    static MOX::MOXEventTable& GetEventTable();

protected:
    const wchar_t* GetClassName() override { return L"TavrinHemodynamicsTableViewClass"; }
    void GetWindowClass(WNDCLASSW& windowClass) override;
    void SetupWindow() override;
    void CleanupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvSize(UINT sizeType, const SIZE& size) override;

private:
    ComPtr<ITableViewManager> Manager() const;
    ComPtr<TavrinHemodynamicsTableViewData> Data() const;
    // Selects the document's selected loop's row.
    void SelectSelectedLoopRow(ITableViewManager& manager);
    // The CSV file of every row: the grids' selections are set aside meanwhile.
    HRESULT ExportEveryRowAsCsv(ITableViewManager& manager, const std::wstring& path);
    void ReportNotExported(const std::wstring& path);
    // The host's size query: 750 × 400.
    void AnswerMinimumSize(SIZE* size);
    void EnableWithRows(IMOXCommandEnabler& enabler);
    void OnHostRefresh();
    // Copy and print are the table window's: left to it.
    HRESULT LeaveToTable() { return S_FALSE; }

    std::unique_ptr<OWL::TButton> m_exportButton;
    std::unique_ptr<OWL::TButton> m_optionsButton;
    std::unique_ptr<OWL::TButton> m_davoRazButton;
    std::unique_ptr<VSKControls::TBmpTxtButton> m_helpButton;
    bool m_selectingAll = false;
    bool m_mirroring = false;
    LONG m_stateWord = 1;
    bool m_refreshing = false;

    DECLARE_RESPONSE_TABLE(TavrinHemodynamicsTableView);
};

}  // namespace Tavrin
