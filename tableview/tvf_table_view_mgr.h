#pragma once

// The object through which a client creates, lays out, refreshes and drives one table window.
// It hands the window its own data-manager and user-action parts, which forward every call to
// the client with the column translated from the window's order to the client's, so that the
// client always works in its own column numbers while the user reorders and resizes columns.

#include <memory>

#include "host/simple_unknown.h"
#include "tableview/column_layout.h"
#include "tableview/table_interfaces.h"

class TVF_TableView;

template <>
struct InterfaceId<ITableViewManager> {
    static constexpr const IID& iid = IID_ITableViewManager;
};
template <>
struct InterfaceId<ITableViewManagerMac> {
    static constexpr const IID& iid = IID_ITableViewManagerMac;
};
template <>
struct InterfaceId<ITableViewMgrInternal> {
    static constexpr const IID& iid = IID_ITableViewMgrInternal;
};
template <>
struct InterfaceId<ITableUserActionHandler> {
    static constexpr const IID& iid = IID_ITableUserActionHandler;
};
template <>
struct InterfaceId<ITableDataManager> {
    static constexpr const IID& iid = IID_ITableDataManager;
};

class TVF_TableViewMgr : public SimpleUnknownImp5<ITableViewManager, ITableViewManagerMac,
                                                  ITableViewMgrInternal, ITableUserActionHandler,
                                                  ITableDataManager, 0> {
public:
    // Reference count 0: the caller adds the reference it keeps.
    TVF_TableViewMgr();
    ~TVF_TableViewMgr() override;

    // A new manager with one reference for the caller.
    static HRESULT CreateInstance(ITableViewManager** manager);

    // ITableViewManager
    HRESULT CreateView(ULONG options, HWND parent, IUnknown* hostContext, IUnknown* hostSubject,
                       ITableDataManager* data, ITableStoredRowInfo* storedRows,
                       ITableUserActionHandler* actions, IListGenerator* menuItems) override;
    HRESULT SetLayout(LONG reserved, LONG x, LONG y, LONG width, LONG height, LONG rowNumberWidth,
                      LONG columnWidth, LONG viewValue) override;
    HRESULT DestroyView(LONG reserved) override;
    HRESULT Refresh(LONG reserved) override;
    HRESULT RedrawCell(LONG reserved, LONG row, LONG dataColumn) override;
    HRESULT SelectRows(LONG section, LONG firstRow, LONG endRow) override;
    HRESULT SelectColumnCells(LONG section, LONG dataColumn, LONG firstRow, LONG endRow) override;
    HRESULT SetOptions(ULONG options) override;
    HRESULT AddToDataPad(LONG reserved) override;
    HRESULT LoadLayout(IBinInStream* stream) override;
    HRESULT SaveLayout(IBinOutStream* stream) override;
    HRESULT Reserved14(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT ShowRow(LONG section, LONG row) override;
    HRESULT SetFollowLatest(LONG reserved, LONG state) override;
    HRESULT ExportCsv(LONG reserved, IVSKString* path) override;

    // ITableViewManagerMac
    HRESULT DisplayToData(LONG reserved, LONG row, LONG displayColumn,
                          TableCellPosition* cell) override;
    HRESULT DataToDisplay(LONG reserved, LONG row, LONG dataColumn,
                          TableCellPosition* cell) override;

    // ITableViewMgrInternal: what the window asks when the user changes columns.
    HRESULT MoveColumn(LONG reserved, LONG from, LONG to) override;
    HRESULT GetColumnWidth(LONG reserved, LONG displayColumn, LONG* width) override;
    HRESULT SetColumnWidth(LONG reserved, LONG displayColumn, LONG width) override;

    // ITableUserActionHandler: the grids' reports, passed on in the client's columns.
    HRESULT OnSelectionChanged(LONG section, const TableSelectionRun* runs, LONG count) override;
    HRESULT OnCellCommand(LONG section, LONG row, LONG column) override;
    HRESULT OnCellValue(LONG section, LONG row, LONG column, IVSKString* value) override;
    HRESULT OnCellState(LONG section, LONG value, LONG row, LONG column, LONG state) override;
    HRESULT OnFollowLatestToggled(LONG reserved, LONG pressed) override;

    // ITableDataManager: the renderers' questions, passed on in the client's columns.
    HRESULT GetCellText(LONG section, LONG row, LONG column, IVSKString** text) override;
    HRESULT GetCellFlags(LONG section, LONG row, LONG column, ULONG* flags) override;
    HRESULT GetColumnCount(LONG section, LONG* count) override;
    HRESULT Reserved6(LONG first, LONG second) override;
    HRESULT GetTitle(LONG section, IVSKString** text) override;

    TVF_TableView* View() const { return m_view.get(); }
    const TVF::ColumnLayout& Layout() const { return m_layout; }
    bool FollowsLatest() const { return m_followLatest; }

private:
    // Whether the window's main grid shows columns: until it does, columns pass untranslated.
    bool ShowsColumns() const;
    // The client's column for a display column: untranslated outside the map.
    LONG DataColumnOf(LONG displayColumn) const;
    LONG ClientColumnCount() const;
    void RebuildColumns();

    std::unique_ptr<TVF_TableView> m_view;
    TVF::ColumnLayout m_layout;
    // The client's; it keeps them alive while the window exists.
    ITableDataManager* m_data = nullptr;
    ITableUserActionHandler* m_actions = nullptr;
    bool m_followLatest = false;
};
