/*
 * Turns what happens in the grid into calls outward: column changes become notifications to
 * observers, while cell edits, menu choices and clears go to the user-action handler. Keys arrive
 * in KeyDown, which acts through the selection and scrolling calls or returns false to let the
 * message travel on. The selection block and the pane count from zero and the outward calls
 * include the base, so the base is added on the way out. Block ends are exclusive: RowEnd is the
 * first row below the block.
 */
#include "tableview/event_grid_control.h"

#include <algorithm>

#include "platform/com/query_interface.h"
#include "platform/win32/input.h"
#include "tableview/grid_pane.h"

namespace TVF_Grid {

HRESULT EventGridControl::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<EventGridControl, ISubject>(IID_ISubject),
    };
    return query_interface_from_table(this, interfaces, iid, object);
}

void EventGridControl::FirstVisibleColumnChanged(int column, int columnBase)
{
    // The argument is false because Layout follows in any case and could otherwise run twice.
    UpdateScrollBars(false);
    Layout();
    // The remembered value has the base taken off, so the same column under a new base is not sent
    // again. It stays unchanged while the span is empty, so a later call with items can still
    // report the column.
    if (column - columnBase == m_firstVisibleReported || !SpanHoldsItems()) return;
    m_firstVisibleReported = column - columnBase;
    const FirstVisibleColumnRecord record{column};
    Notify(FirstVisibleColumnEvent, &record);
}

void EventGridControl::ColumnWidthChanged(int column, int, int width)
{
    UpdateScrollBars(false);
    Layout();
    const ColumnWidthRecord record{column, width};
    Notify(ColumnWidthChangedEvent, &record);
}

void EventGridControl::ColumnMoved(int from, int, int to, int)
{
    if (!SpanHoldsItems()) return;
    const ColumnMoveRecord record{from, to};
    Notify(ColumnMovedEvent, &record);
}

void EventGridControl::PlainEvent() { Notify(PlainGridEvent, nullptr); }

void EventGridControl::SetCellText(int row, int, int column, int, const VSK::String& text)
{
    if (HandlerCalls())
        UserActionHandler()->OnCellValue(ActionCookie(), row, column, text.GetInterface());
}

void EventGridControl::MenuCommand(int kind, int row, int, int column, int, int item)
{
    if (HandlerCalls()) UserActionHandler()->OnCellState(ActionCookie(), kind, row, column, item);
}

void EventGridControl::ClearCell(int position, int row, int rowBase, int column, int columnBase)
{
    if (!HandlerCalls()) return;
    // A nonzero answer lets the clear go ahead as an ordinary edit, so the handler then gets a
    // second call, OnCellValue, with a default-constructed text.
    if (UserActionHandler()->OnCellState(position, 1, row, column, 0) != 0)
        SetCellText(row, rowBase, column, columnBase, VSK::String());
}

// Keys ----------------------------------------------------------------------------------------

bool EventGridControl::KeyWithoutRows(UINT key) const
{
    switch (key) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_HOME:
        case VK_UP:
        case VK_PRIOR:
        case VK_DOWN:
        case VK_END:
        case VK_NEXT:
        case VK_TAB: return true;
        default: return false;
    }
}

bool EventGridControl::KeyDown(UINT key, UINT, UINT)
{
    if (ColumnCount() == 0 && (key == VK_LEFT || key == VK_RIGHT)) return true;
    if (RowCount() == 0 && KeyWithoutRows(key)) return true;
    GridPane& pane = Pane();
    // An open editor comes before the selection keys. Tab and Return store its value before
    // CommitEdit, Escape leaves the store out, and after these three no selection step follows.
    if (pane.HasEditor()) {
        if (key == VK_TAB || key == VK_RETURN) {
            pane.StoreEditorValue();
            pane.CommitEdit();
            return true;
        }
        if (key == VK_ESCAPE) {
            pane.CommitEdit();
            return true;
        }
        return false;
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const GridBlock block = Selection().Block;
    switch (key) {
        case VK_TAB:
            if (block.IsSingleCell()) {
                CellFlags(block.RowStart, block.ColumnStart);
                if (shift) {
                    Down(shift);
                    return true;
                }
            }
            Right(shift);
            return true;
        case VK_BACK:
        case VK_DELETE: ClearSelectedCells(); return true;
        case VK_DOWN:
        case VK_RETURN: Down(shift); return true;
        case VK_UP: Up(shift); return true;
        case VK_RIGHT: Right(shift); return true;
        case VK_LEFT: Left(shift); return true;
        case VK_PRIOR: Page(false, shift); return true;
        case VK_NEXT: Page(true, shift); return true;
        case VK_HOME:
            if (shift && block.IsValid()) {
                GridBlock grown = block;
                grown.RowStart = 0;
                SetSelection(grown, false);
            }
            // ScrollRowsTo takes a number with the base included, so the first row is RowBase()
            // and not 0. Without Shift, Home only scrolls and the selection stays.
            ScrollRowsTo(RowBase());
            return true;
        case VK_END:
            if (shift && block.IsValid()) {
                GridBlock grown = block;
                grown.RowEnd = RowCount();
                SetSelection(grown, false);
            }
            ScrollToBottom();
            return true;
        case VK_ESCAPE: ClearSelection(); return true;
        default:
            // The key opens the editor on a single editable cell, yet the result is still false,
            // so PreProcessMsg passes the message on.
            if (block.IsSingleCell() &&
                (CellFlags(block.RowStart, block.ColumnStart) & TableCellFlags::Editable) != 0)
                pane.OpenEditor(block.RowStart, block.ColumnStart, key);
            return false;
    }
}

void EventGridControl::ClearSelectedCells()
{
    // The block is copied, so a handler that changes the selection during the loop does not change
    // which cells are visited.
    const GridBlock block = Selection().Block;
    if (!block.IsValid()) return;
    const int rowBase = RowBase();
    const int columnBase = ColumnBase();
    for (int row = block.RowStart; row < block.RowEnd; ++row)
        for (int column = block.ColumnStart; column < block.ColumnEnd; ++column) {
            int position = ClearPosition::Inner;
            // The single-cell test has to come first, as a lone cell would also match First. Rows
            // 2 to 3 by columns 0 to 2 give 10 at (2, 0), 8 for the four cells between and 12 at
            // (3, 2).
            if (block.IsSingleCell())
                position = ClearPosition::Single;
            else if (row == block.RowStart && column == block.ColumnStart)
                position = ClearPosition::First;
            else if (row == block.RowEnd - 1 && column == block.ColumnEnd - 1)
                position = ClearPosition::Last;
            ClearCell(position, row + rowBase, rowBase, column + columnBase, columnBase);
        }
}

void EventGridControl::Down(bool shift)
{
    const GridBlock block = Selection().Block;
    if (!block.IsValid()) {
        ScrollRowsBy(1);
        return;
    }
    int row;
    if (shift) {
        // RowEnd is already the next row: a block of rows 2 to 4 has RowEnd 5, so row 5 is added.
        // When the block reaches the last row, nothing happens.
        row = block.RowEnd;
        if (row > RowCount() - 1) return;
        ExtendTo(row, block.ColumnEnd - 1);
    } else {
        const GridCell anchor = Selection().Anchor;
        // Whole-row mode steps from the block's first row, cell mode from the anchor. The clamp
        // keeps the target at the last row, and MoveTo and RevealRow still run there.
        row = std::min((WholeRowMode() ? block.RowStart : anchor.row) + 1, RowCount() - 1);
        MoveTo(row, WholeRowMode() ? block.ColumnStart : anchor.column);
    }
    RevealRow(row);
}

void EventGridControl::Up(bool shift)
{
    const GridBlock block = Selection().Block;
    if (!block.IsValid()) {
        ScrollRowsBy(-1);
        return;
    }
    int row;
    if (shift) {
        if (block.RowStart <= 0) return;
        row = block.RowStart - 1;
        ExtendTo(row, block.ColumnStart);
    } else {
        const GridCell anchor = Selection().Anchor;
        row = std::max((WholeRowMode() ? block.RowStart : anchor.row) - 1, 0);
        MoveTo(row, WholeRowMode() ? block.ColumnStart : anchor.column);
    }
    RevealRow(row);
}

void EventGridControl::Right(bool shift)
{
    const GridBlock block = Selection().Block;
    // Whole-row mode has no single column to step from, so the arrow scrolls sideways, with or
    // without Shift.
    if (WholeRowMode() || !block.IsValid()) {
        ScrollColumnsBy(1);
        return;
    }
    int column;
    if (shift) {
        column = block.ColumnEnd;
        if (column > ColumnCount() - 1) return;
        ExtendTo(block.RowEnd - 1, column);
    } else {
        const GridCell anchor = Selection().Anchor;
        column = std::min(anchor.column + 1, ColumnCount() - 1);
        MoveTo(anchor.row, column);
    }
    RevealColumn(column);
}

void EventGridControl::Left(bool shift)
{
    const GridBlock block = Selection().Block;
    if (WholeRowMode() || !block.IsValid()) {
        ScrollColumnsBy(-1);
        return;
    }
    int column;
    if (shift) {
        if (block.ColumnStart <= 0) return;
        column = block.ColumnStart - 1;
        ExtendTo(block.RowStart, column);
    } else {
        const GridCell anchor = Selection().Anchor;
        column = std::max(anchor.column - 1, 0);
        MoveTo(anchor.row, column);
    }
    RevealColumn(column);
}

void EventGridControl::Page(bool down, bool shift)
{
    const GridPane& pane = Pane();
    const int top = pane.TopRow();
    const int end = std::min(RowCount(), top + pane.VisibleRows());
    // With top 10 and five visible rows of 100, end is 15: down goes to row 15 and up to 2 * 10 -
    // 15 = 5. With top 96 and room for ten, end is cut to 100, so down stops at 99 and up goes
    // back by the four rows on view, to 92.
    const int target = down ? std::min(end, RowCount() - 1) : std::max(2 * top - end, 0);
    const GridBlock block = Selection().Block;
    if (shift && block.IsValid()) ExtendTo(target, block.ColumnStart);
    ScrollRowsTo(target + RowBase());
}

}  // namespace TVF_Grid
