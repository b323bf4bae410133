#pragma once

// The interfaces through which a grid reads a client's table and reports what the user does
// with it. Every call carries the table's section as its first argument (8 the main rows, 0x10
// the stored rows); row 0 of a section is its header row and column 0 its label column.

#include "foundation/ivsk_string.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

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
inline constexpr ULONG EditOnClick = 0x2;
inline constexpr ULONG EditOnDoubleClick = 0x4;
inline constexpr ULONG Channel = 0x8;        // a channel index, chosen from the channel names
inline constexpr ULONG Header = 0x10;
inline constexpr ULONG Disabled = 0x80;      // an editor over its text opens empty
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
