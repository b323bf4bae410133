#pragma once

// The child window that shows one table: the main grid (section 8) above and the stored-rows
// grid (section 0x10) below, each drawn by its own renderer from the client's cells through the
// manager. It answers the host's copy and print commands and the grids' column notifications,
// and turns the table into text for the clipboard, a CSV file and the Davo Raz.

#include <memory>

#include "foundation/wide_string.h"
#include "host/com_object_root.h"
#include "host/event_table.h"
#include "host/message_interfaces.h"
#include "host/document_interfaces.h"
#include "host/proxy_event_handler.h"
#include "host/subject.h"
#include "platform/com/com_ptr.h"
#include "platform/owl/window.h"
#include "tableview/event_grid_control.h"
#include "tableview/table_interfaces.h"
#include "tableview/tvf_renderer.h"

// The option word's bits.
namespace TableViewOptions {
inline constexpr ULONG Editable = 0x1;
inline constexpr ULONG StoredGrid = 0x2;
inline constexpr ULONG WholeRows = 0x8;
inline constexpr ULONG DraggableColumns = 0x10;
inline constexpr ULONG LeadingColumns = 0x20;
inline constexpr ULONG HeaderLine = 0x40;
inline constexpr ULONG NoHorizontalBars = 0x80;
// The grids' selections are not used for output: copies and prints take whole tables.
inline constexpr ULONG SelectionNotForOutput = 0x100;
inline constexpr ULONG ButtonStrip = 0x200;
}  // namespace TableViewOptions

class TVF_TableView : public OWL::TWindow,
                      public MOXSubject,
                      public MOX::MOXEventTableOwner<TVF_TableView, MOXCppEventHandler>,
                      public VSK::CComObjectRoot {
public:
    // `manager` gives and keeps the column widths and order; the host context is the host
    // document's window service, the host subject the handler node of the host's view, which
    // the window joins until it is detached. None of them is owned.
    TVF_TableView(OWL::TWindow* parent, ITableViewMgrInternal* manager, IUnknown* hostContext,
                  IUnknown* hostSubject);
    ~TVF_TableView() override;

    // The manager deletes the window; references only count.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return InternalRelease(); }

    // Connects the grids to the data and applies the options; S_OK.
    HRESULT Setup(ULONG options, ITableDataManager* data, ITableStoredRowInfo* storedRows,
                  ITableUserActionHandler* actions, IListGenerator* menuItems);
    void SetLayout(int x, int y, int width, int height, int rowNumberWidth, int columnWidth,
                   int viewValue);
    // The client's columns rebuilt in both grids; a table that shrank scrolls back to its first
    // column, any other keeps its rows in view.
    void RefreshColumns(LONG columnCount);
    // Lets go of the data, the grids' notifications and the host's view.
    void DetachFromHost();
    void SetOptions(ULONG options);
    // Sections as the manager takes them; a stored-rows request while that grid is hidden
    // succeeds without effect.
    HRESULT SelectRows(LONG section, LONG firstRow, LONG endRow);
    HRESULT SelectColumnCells(LONG section, LONG displayColumn, LONG firstRow, LONG endRow);
    HRESULT ShowRow(LONG section, LONG row);
    void RepaintCell(LONG row, LONG displayColumn);
    void SetFollowLatest(bool follow);

    // The table's text: what is selected in either grid, else both whole tables, the main
    // grid's first; a bare LF joins the two.
    VSK::String BuildText(const VSK::String& separator,
                          TVF_Renderer::FieldQuoting quoting = TVF_Renderer::FieldQuoting::Plain);
    // The host's copy command: the text, tab-separated, on the clipboard.
    void CopyToClipboard();
    // E_FAIL, and no file, for an empty path or one that cannot be written; a null path is
    // asked for.
    HRESULT ExportCsv(IVSKString* path);
    // S_FALSE without the host document's Davo Raz.
    HRESULT AddToDataPad();
    // Each grid to print through the host's print service, or its preview.
    void Print(bool preview);

    TVF_Grid::EventGridControl& MainGrid() const { return *m_mainGrid; }
    TVF_Grid::EventGridControl& StoredGrid() const { return *m_storedGrid; }
    // Null before the data is connected.
    TVF_Renderer* MainRenderer() const { return m_mainRenderer; }
    TVF_Renderer* StoredRenderer() const { return m_storedRenderer; }
    bool HasStoredGrid() const { return m_hasStoredGrid; }
    ULONG Options() const { return m_options; }
    int ViewValue() const { return m_viewValue; }
    const TVF_Grid::ChannelNames& ChannelNames() const { return *m_channelNames; }

    static MOX::MOXEventTable& GetEventTable();

    // Keys go to the main grid unless Ctrl is held, which leaves them to the host.
    bool PreProcessMsg(MSG& message) override;

protected:
    const wchar_t* GetClassName() override { return L"TVF_TableView"; }
    void GetWindowClass(WNDCLASSW& windowClass) override;
    void SetupWindow() override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    bool EvEraseBkgnd(HDC dc);
    void EvMouseWheel(UINT modifiers, int delta, const POINT& point);

    // New renderers, one reference each, for the main and the stored-rows grid.
    virtual TVF_Renderer* CreateMainRenderer();
    virtual TVF_Renderer* CreateStoredRenderer();

private:
    void Arrange();
    void ReadChannelNames();
    void ConnectData(ITableDataManager* data, ITableStoredRowInfo* storedRows,
                     ITableUserActionHandler* actions, IListGenerator* menuItems);
    void ReleaseRenderers();
    // The section's grid; null for the stored rows while that grid is hidden.
    TVF_Grid::EventGridControl* GridOf(LONG section) const;
    // The host document behind the host context; null without one.
    ComPtr<IHostDocumentObject> HostDocument() const;

    void OnFirstVisibleColumn(LONG column);
    void OnColumnWidth(LONG column, LONG width);
    void OnColumnMoved(LONG from, LONG to);
    void OnSelectionsCleared();
    HRESULT OnChannelsChanged();
    void CmCopy() { CopyToClipboard(); }
    void CmPrint() { Print(false); }
    void CmPrintPreview() { Print(true); }

    std::unique_ptr<TVF_Grid::EventGridControl> m_mainGrid;
    std::unique_ptr<TVF_Grid::EventGridControl> m_storedGrid;
    bool m_hasStoredGrid = true;
    bool m_leadingColumns = false;
    bool m_headerLine = true;
    bool m_noSelectionOutput = false;
    ULONG m_options = 0;
    int m_viewValue = 100;
    std::shared_ptr<const TVF_Grid::ChannelNames> m_channelNames;
    TVF_Renderer* m_mainRenderer = nullptr;
    TVF_Renderer* m_storedRenderer = nullptr;
    ITableViewMgrInternal* m_manager;
    ComPtr<IUnknown> m_hostContext;
    ComPtr<IMessageHandler> m_hostSubject;

    DECLARE_RESPONSE_TABLE(TVF_TableView);
};
