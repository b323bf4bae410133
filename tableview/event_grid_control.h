#pragma once

// The grid the table views make: it turns column events into notifications to its observers,
// passes cell edits, menu commands and clears to the user-action handler, and takes the keys.

#include "host/com_object_root.h"
#include "host/subject.h"
#include "tableview/grid_control.h"

namespace TVF_Grid {

// Notifications, with their records (columns in the grid's interface numbering).
inline constexpr ULONG ColumnWidthChangedEvent = 0x80140007;
inline constexpr ULONG ColumnMovedEvent = 0x8014000A;
inline constexpr ULONG FirstVisibleColumnEvent = 0x8014000B;
inline constexpr ULONG PlainGridEvent = 0x8014000D;

struct FirstVisibleColumnRecord {
    LONG column;
};
struct ColumnWidthRecord {
    LONG column;
    LONG width;
};
struct ColumnMoveRecord {
    LONG dragged;
    LONG target;
};

// Position codes of a clear question: a single cell, a block's first, last and other cells.
namespace ClearPosition {
inline constexpr int Single = 1;
inline constexpr int First = 10;
inline constexpr int Last = 12;
inline constexpr int Inner = 8;
}  // namespace ClearPosition

class EventGridControl : public GridControl, public MOXSubject, public VSK::CComObjectRoot {
public:
    explicit EventGridControl(OWL::TWindow* parent) : GridControl(parent) {}

    // The window's owner deletes the grid; references only count.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return InternalAddRef(); }
    ULONG Release() override { return InternalRelease(); }

    void FirstVisibleColumnChanged(int column, int columnBase) override;
    void ColumnWidthChanged(int column, int columnBase, int width) override;
    void ColumnMoved(int from, int fromBase, int to, int toBase) override;
    void PlainEvent() override;
    void SetCellText(int row, int rowBase, int column, int columnBase,
                     const VSK::String& text) override;
    void MenuCommand(int kind, int row, int rowBase, int column, int columnBase,
                     int item) override;
    void ClearCell(int position, int row, int rowBase, int column, int columnBase) override;
    bool KeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    bool SpanHoldsItems() const { return SpanLimit() - SpanStart() >= 1; }
    bool HandlerCalls() const { return UserActionHandler() != nullptr && SpanLimit() != SpanStart(); }
    bool KeyWithoutRows(UINT key) const;
    void Down(bool shift);
    void Up(bool shift);
    void Right(bool shift);
    void Left(bool shift);
    void Page(bool down, bool shift);
    void ClearSelectedCells();

    int m_firstVisibleReported = -1;  // the column last reported by 0x8014000B, −1 none
};

}  // namespace TVF_Grid
