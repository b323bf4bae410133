#pragma once

// The interfaces through which a grid reads a client's table and reports what the user does
// with it. Every call carries the table's section as its first argument (8 the main rows, 0x10
// the stored rows); row 0 of a section is its header row and column 0 its label column.

#include "foundation/ibin_stream.h"
#include "foundation/ivsk_string.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

// {D7C72AF1-1E93-4968-B949-DA7E6AE623F2}
inline constexpr IID IID_ITableDataManager = {0xD7C72AF1, 0x1E93, 0x4968,
                                              {0xB9, 0x49, 0xDA, 0x7E, 0x6A, 0xE6, 0x23, 0xF2}};
// {26737130-7707-4760-BDB4-FFD210253113}
inline constexpr IID IID_ITableStoredRowInfo = {0x26737130, 0x7707, 0x4760,
                                                {0xBD, 0xB4, 0xFF, 0xD2, 0x10, 0x25, 0x31, 0x13}};
// {2DF7DCBB-CDE0-40A1-B6E7-DDBA8CF2114C}
inline constexpr IID IID_ITableUserActionHandler = {
    0x2DF7DCBB, 0xCDE0, 0x40A1, {0xB6, 0xE7, 0xDD, 0xBA, 0x8C, 0xF2, 0x11, 0x4C}};
// {F4BE014B-7333-4A13-98CA-C7B25BC31DA1}
inline constexpr IID IID_IListGenerator = {0xF4BE014B, 0x7333, 0x4A13,
                                           {0x98, 0xCA, 0xC7, 0xB2, 0x5B, 0xC3, 0x1D, 0xA1}};

// Cell flags a client gives.
namespace TableCellFlags {
inline constexpr ULONG LeftAligned = 0x1;    // a row label drawn from the left
inline constexpr ULONG EditOnClick = 0x2;     // a channel cell also shows its name
inline constexpr ULONG EditOnDoubleClick = 0x4;
inline constexpr ULONG Channel = 0x8;        // a channel index, chosen from the channel names
inline constexpr ULONG Header = 0x10;
inline constexpr ULONG Disabled = 0x80;      // an editor over its text opens empty
inline constexpr ULONG HiddenValue = 0x100;
inline constexpr ULONG Indented = 0x1000;
inline constexpr ULONG Highlighted = 0x4000;
inline constexpr ULONG Editable = 0x0E;      // any of these lets a typed key open an editor
}  // namespace TableCellFlags

struct ITableDataManager : IUnknown {
    // A new text reference for the cell.
    virtual HRESULT GetCellText(LONG section, LONG row, LONG column, IVSKString** text) = 0;
    virtual HRESULT GetCellFlags(LONG section, LONG row, LONG column, ULONG* flags) = 0;
    // The columns, label column included.
    virtual HRESULT GetColumnCount(LONG section, LONG* count) = 0;
    // Clients answer E_NOTIMPL.
    virtual HRESULT Reserved6(LONG first, LONG second) = 0;
    virtual HRESULT GetTitle(LONG section, IVSKString** text) = 0;

protected:
    ~ITableDataManager() = default;
};

struct ITableStoredRowInfo : IUnknown {
    // The rows of the section, header row included.
    virtual HRESULT GetRowCount(LONG section, LONG* count) = 0;

protected:
    ~ITableStoredRowInfo() = default;
};

// One selected column: its rows [firstRow, endRow).
struct TableSelectionRun {
    LONG column;
    LONG firstRow;
    LONG endRow;
};

struct ITableUserActionHandler : IUnknown {
    virtual HRESULT OnSelectionChanged(LONG section, const TableSelectionRun* runs, LONG count) = 0;
    virtual HRESULT OnCellCommand(LONG section, LONG row, LONG column) = 0;
    virtual HRESULT OnCellValue(LONG section, LONG row, LONG column, IVSKString* value) = 0;
    // A command or a question; a non-zero answer to a clear question lets the cell be cleared.
    virtual HRESULT OnCellState(LONG section, LONG value, LONG row, LONG column, LONG state) = 0;
    virtual HRESULT OnFollowLatestToggled(LONG reserved, LONG pressed) = 0;

protected:
    ~ITableUserActionHandler() = default;
};

// The items of a cell's popup menu, and a column's choices.
struct IListGenerator : IUnknown {
    virtual HRESULT GetItemCount(LONG reserved, LONG row, LONG column, LONG* count) = 0;
    virtual HRESULT GetItemText(LONG reserved, LONG row, LONG column, LONG item,
                                IVSKString** text) = 0;

protected:
    ~IListGenerator() = default;
};

// {5B0E2C61-3F7A-4D2E-9C41-7A2D6E90B1C4}
inline constexpr IID IID_ITableViewMgrInternal = {
    0x5B0E2C61, 0x3F7A, 0x4D2E, {0x9C, 0x41, 0x7A, 0x2D, 0x6E, 0x90, 0xB1, 0xC4}};

// What a table view asks of its manager when the user changes columns; the renderers take
// their column widths from it.
struct ITableViewMgrInternal : IUnknown {
    virtual HRESULT MoveColumn(LONG reserved, LONG from, LONG to) = 0;
    virtual HRESULT GetColumnWidth(LONG reserved, LONG displayColumn, LONG* width) = 0;
    virtual HRESULT SetColumnWidth(LONG reserved, LONG displayColumn, LONG width) = 0;

protected:
    ~ITableViewMgrInternal() = default;
};

// {8A779BF5-DA9B-429A-8739-866103E59002}
inline constexpr IID IID_ITableViewManager = {0x8A779BF5, 0xDA9B, 0x429A,
                                              {0x87, 0x39, 0x86, 0x61, 0x03, 0xE5, 0x90, 0x02}};
// {F9014F50-6246-49EE-80D5-9B86896A6D4F}
inline constexpr IID IID_ITableViewManagerMac = {
    0xF9014F50, 0x6246, 0x49EE, {0x80, 0xD5, 0x9B, 0x86, 0x89, 0x6A, 0x6D, 0x4F}};

// Sections as the manager's callers name them: 0x10 is the stored rows, anything else the main
// rows.
inline constexpr LONG MainSection = 8;
inline constexpr LONG StoredSection = 0x10;

// How a client shows its table in a window and drives it. Columns are the client's own (data
// columns); the user may reorder and resize them in the window.
struct ITableViewManager : IUnknown {
    // A table window as a child of `parent` (an OWL window) over the client's interfaces,
    // replacing any earlier one; the grids offer `menuItems` (or none) in their popup menus.
    // Without a host context the window is made but not connected to the data.
    virtual HRESULT CreateView(ULONG options, HWND parent, IUnknown* hostContext,
                               IUnknown* hostSubject, ITableDataManager* data,
                               ITableStoredRowInfo* storedRows, ITableUserActionHandler* actions,
                               IListGenerator* menuItems) = 0;
    // The window's place; the row-number width where a grid has none yet, the default column
    // width (a new one lays the columns out afresh) and a value the window keeps.
    virtual HRESULT SetLayout(LONG reserved, LONG x, LONG y, LONG width, LONG height,
                              LONG rowNumberWidth, LONG columnWidth, LONG viewValue) = 0;
    virtual HRESULT DestroyView(LONG reserved) = 0;
    // Reads the client's columns and rows again.
    virtual HRESULT Refresh(LONG reserved) = 0;
    virtual HRESULT RedrawCell(LONG reserved, LONG row, LONG dataColumn) = 0;
    // Whole rows [firstRow, endRow) of a section, put in view; an empty range clears the
    // section's selection.
    virtual HRESULT SelectRows(LONG section, LONG firstRow, LONG endRow) = 0;
    virtual HRESULT SelectColumnCells(LONG section, LONG dataColumn, LONG firstRow,
                                      LONG endRow) = 0;
    virtual HRESULT SetOptions(ULONG options) = 0;
    // The selected rows, or the whole table, below what the host's Davo Raz holds.
    virtual HRESULT AddToDataPad(LONG reserved) = 0;
    // The column order and widths, as SaveLayout writes them.
    virtual HRESULT LoadLayout(IBinInStream* stream) = 0;
    virtual HRESULT SaveLayout(IBinOutStream* stream) = 0;
    // E_NOTIMPL.
    virtual HRESULT Reserved14(LONG a, LONG b, LONG c, LONG d) = 0;
    // Scrolls a row into view (a negative row: the last); nothing while following the latest.
    virtual HRESULT ShowRow(LONG section, LONG row) = 0;
    virtual HRESULT SetFollowLatest(LONG reserved, LONG state) = 0;
    // The table as a CSV file at `path`; a save dialog asks for it when the path is null.
    virtual HRESULT ExportCsv(LONG reserved, IVSKString* path) = 0;

protected:
    ~ITableViewManager() = default;
};

// A cell in the window's (display) or the client's (data) column numbering.
struct TableCellPosition {
    LONG row;
    LONG column;
};

struct ITableViewManagerMac : IUnknown {
    virtual HRESULT DisplayToData(LONG reserved, LONG row, LONG displayColumn,
                                  TableCellPosition* cell) = 0;
    // {0, 0} for a data column the window does not show.
    virtual HRESULT DataToDisplay(LONG reserved, LONG row, LONG dataColumn,
                                  TableCellPosition* cell) = 0;

protected:
    ~ITableViewManagerMac() = default;
};

// {ACDB7226-F88C-45E4-8394-87543571F4EF}
inline constexpr IID IID_IColumnDescription = {0xACDB7226, 0xF88C, 0x45E4,
                                               {0x83, 0x94, 0x87, 0x54, 0x35, 0x71, 0xF4, 0xEF}};

// A column's name and unit, offered by a cell source that describes its columns. Its first
// operations are not used by the grids.
struct IColumnDescription : IUnknown {
    virtual HRESULT Reserved4() { return E_NOTIMPL; }
    virtual HRESULT Reserved5() { return E_NOTIMPL; }
    virtual HRESULT Reserved6() { return E_NOTIMPL; }
    virtual HRESULT Reserved7() { return E_NOTIMPL; }
    virtual HRESULT Reserved8() { return E_NOTIMPL; }
    virtual HRESULT Reserved9() { return E_NOTIMPL; }
    virtual HRESULT Reserved10() { return E_NOTIMPL; }
    virtual HRESULT Reserved11() { return E_NOTIMPL; }
    virtual HRESULT Reserved12() { return E_NOTIMPL; }
    virtual HRESULT GetColumnName(LONG column, IVSKString** name) = 0;
    virtual HRESULT GetColumnUnit(LONG column, IVSKString** unit) = 0;

protected:
    ~IColumnDescription() = default;
};
