// The grid's selection: installing a block, the mouse's gestures on cells, rows and column
// titles, and the reports to the user-action handler.

#include <algorithm>
#include <vector>

#include "tableview/grid_control.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_title_bar.h"
#include "tableview/row_numbers_pane.h"

namespace TVF_Grid {

namespace {

// Both rows are included, in either order: 5 and 2 give [2, 6). Without columns the block is
// invalid, which SetSelection turns into no selection.
GridBlock WholeRows(int first, int last, int columns)
{
    return {std::min(first, last), std::max(first, last) + 1, 0, columns};
}

GridBlock WholeColumns(int first, int last, int rows)
{
    return {0, rows, std::min(first, last), std::max(first, last) + 1};
}

}  // namespace

// Each selection change in these gestures ends here, so trimming, repainting and reporting happen
// in one place.
void GridControl::SetSelection(const GridBlock& requested, bool fromMouse)
{
    GridBlock block = requested;
    // Nothing beyond the grid's rows and columns is selected.
    block.RowEnd = std::min(block.RowEnd, RowCount());
    block.ColumnEnd = std::min(block.ColumnEnd, ColumnCount());
    // Only a valid block is widened; otherwise an empty request would gain columns here.
    if (m_wholeRowMode && block.IsValid()) {
        block.ColumnStart = 0;
        block.ColumnEnd = ColumnCount();
    }
    // Every invalid block becomes the same all −1 block, so the comparison below catches a second
    // clearing and reports nothing.
    if (!block.IsValid()) block = GridBlock{};
    if (block == m_selection.Block) return;
    // Called before and after the swap because it repaints the rows of the current block: first
    // those losing the highlight, then those gaining it.
    RepaintSelection();
    m_selection.Block = block;
    m_selection.SetByMouse = fromMouse;
    m_pane->CloseEditors();
    RepaintSelection();
    Invalidate(false);
    m_titleBar->Invalidate(true);
    ReportSelection();
    // The flag holds only during the report above, which reads it.
    m_selection.SetByMouse = false;
}

void GridControl::ClearSelection(bool fromMouse)
{
    // Forgetting the pressed cell keeps a drag that goes on after the clearing from selecting
    // again.
    if (fromMouse) m_selection.Pressed = {};
    SetSelection(GridBlock{}, fromMouse);
}

void GridControl::RepaintSelection()
{
    const GridBlock& block = m_selection.Block;
    if (!block.IsValid()) return;
    // InvalidateRows takes the last row itself, hence the −1 from the exclusive end.
    m_pane->InvalidateRows(block.RowStart, block.RowEnd - 1);
    m_rowNumbersPane->RepaintSelectedRows();
}

// Sends one run per selected column, each with the same rows and an exclusive end. With both bases
// 1, rows [1, 3) by columns [0, 2) become {1, 2, 4} and {2, 2, 4}.
void GridControl::ReportSelection()
{
    if (m_handler == nullptr) return;
    const GridBlock& block = m_selection.Block;
    std::vector<TableSelectionRun> runs;
    if (block.IsValid())
        for (int column = block.ColumnStart; column < block.ColumnEnd; ++column)
            runs.push_back({column + m_columnBase, block.RowStart + m_rowBase,
                            block.RowEnd + m_rowBase});
    // An empty vector's data may be null, so an empty selection passes this blank run with a count
    // of 0.
    static const TableSelectionRun none{};
    // The mouse flag shares the cookie's lowest bit, and ReportMouse adds 2 or 4 the same way, so
    // the cookie has to leave those bits clear.
    m_handler->OnSelectionChanged(m_actionCookie | (m_selection.SetByMouse ? 1 : 0),
                                  runs.empty() ? &none : runs.data(),
                                  static_cast<LONG>(runs.size()));
}

// A column outside the grid, or whole-row mode, selects rows; a row past the end selects a whole
// column; anything else selects cells. Shift spans from the anchor, while Control joins with the
// earlier block.
void GridControl::SelectByGesture(int row, int column, unsigned bits)
{
    const bool shift = (bits & GestureBits::Shift) != 0;
    const bool control = (bits & GestureBits::Control) != 0;
    const GridBlock previous = m_selection.Block;
    GridSelection& s = m_selection;
    const int rows = RowCount();
    const int columns = ColumnCount();
    const GridCell cell{row, column};
    GridBlock block;
    // A Shift gesture grows from the anchor, and so does its drag.
    s.Pressed = cell;
    if (m_wholeRowMode || column < 0 || column >= columns) {
        if (shift && s.Anchor.row >= 0) {
            block = WholeRows(s.Anchor.row, row, columns);
            s.Pressed = s.Anchor;
        } else {
            // The selection is a single block, so Control also takes in the rows between: row 2
            // selected and Control on row 6 give [2, 7).
            block = control ? GridBlock::Bounding(previous, WholeRows(row, row, columns))
                            : WholeRows(row, row, columns);
            // A press on the row numbers has column −1; clamping it to 0 leaves an anchor from
            // which a later Shift press can span cells.
            s.Anchor = {row, std::clamp(column, 0, std::max(columns - 1, 0))};
        }
    } else if (row >= rows) {
        block = WholeColumns(column, column, rows);
        s.Anchor = cell;
    } else if (shift) {
        // Without an anchor, Shift acts as a plain press and sets one.
        if (!s.Anchor.IsSet()) s.Anchor = cell;
        block = GridBlock::Span(s.Anchor, cell);
        s.Pressed = s.Anchor;
    } else {
        block = control ? GridBlock::Bounding(previous, GridBlock::Span(cell, cell))
                        : GridBlock::Span(cell, cell);
        s.Anchor = cell;
    }
    SetSelection(block, true);
}

void GridControl::ExtendGestureTo(int row, int column)
{
    const GridCell pressed = m_selection.Pressed;
    // A press on a column title leaves row −1, so it cannot be extended as a cell gesture.
    if (pressed.row < 0) return;
    // Whole rows in whole-row mode and for the row numbers' gestures (column −1).
    GridBlock block = m_wholeRowMode || column < 0 || pressed.column < 0
                          ? WholeRows(pressed.row, row, ColumnCount())
                          : GridBlock::Span(pressed, {row, column});
    SetSelection(block, true);
}

void GridControl::FinishGesture(int row, int column, unsigned)
{
    const GridCell pressed = m_selection.Pressed;
    // A row gesture (column −1) ends on the pressed row whatever its column.
    const bool same = pressed.row == row && (column < 0 || pressed.column == column);
    // A release on the pressed cell keeps what the press selected, such as a block joined by
    // Control; elsewhere the block is brought up to the release point.
    if (pressed.row >= 0 && !same) ExtendGestureTo(row, column);
}

void GridControl::SelectColumns(int column, unsigned bits)
{
    GridSelection& s = m_selection;
    const int rows = RowCount();
    GridBlock block;
    // Row −1 marks a title press: ExtendGestureTo ignores it, and ExtendColumnSelection needs only
    // the column.
    s.Pressed = {-1, column};
    if ((bits & GestureBits::Shift) != 0 && s.Anchor.column >= 0) {
        block = WholeColumns(s.Anchor.column, column, rows);
        s.Pressed.column = s.Anchor.column;
    } else {
        block = (bits & GestureBits::Control) != 0
                    ? GridBlock::Bounding(s.Block, WholeColumns(column, column, rows))
                    : WholeColumns(column, column, rows);
        // Row 0 makes the anchor a full cell, so Shift on a cell next spans from the top of this
        // column.
        s.Anchor = {0, column};
    }
    SetSelection(block, true);
    // A title is the header row's cell: row 0 of the client's numbering.
    if ((bits & GestureBits::Double) != 0) ReportMouse(2, -1, column);
    if ((bits & GestureBits::Right) != 0) ReportMouse(4, -1, column);
}

void GridControl::ExtendColumnSelection(int column)
{
    const int from = m_selection.Pressed.column;
    if (from < 0) return;
    SetSelection(WholeColumns(from, column, RowCount()), true);
}

void GridControl::ReportMouse(int kind, int row, int column)
{
    if (m_handler != nullptr)
        m_handler->OnCellCommand(m_actionCookie | kind, row + m_rowBase, column + m_columnBase);
}

void GridControl::MoveTo(int row, int column)
{
    m_selection.Anchor = {row, column};
    SetSelection(GridBlock::Span({row, column}, {row, column}), false);
}

// Only grows the block, and leaves the anchor alone: with rows [2, 5) selected, extending to row 3
// within the same columns changes nothing.
void GridControl::ExtendTo(int row, int column)
{
    SetSelection(GridBlock::Bounding(m_selection.Block, GridBlock::Span({row, column}, {row, column})),
                 false);
}

// Scrolls as little as needed: a row above the view becomes the top one, a row below it the bottom
// one, and a row in view moves nothing.
void GridControl::RevealRow(int row)
{
    const int top = m_pane->TopRow();
    if (row < top)
        ScrollRowsTo(row + m_rowBase);
    else if (row >= top + m_pane->VisibleRows())
        ScrollRowToBottom(row + m_rowBase, m_rowBase);
}

void GridControl::RevealColumn(int column)
{
    const GridColumn* target = m_pane->ColumnAt(column);
    if (target == nullptr) return;
    const int left = target->Left - m_pane->HorizontalOffset();
    const RECT client = m_pane->GetClientRect();
    // A column cut off on either side becomes the first visible one. One wider than the pane
    // always meets this test, but ScrollToColumn does nothing once it is first.
    if (left < 0 || left + target->Width > client.right)
        ScrollToColumn(column + m_columnBase, m_columnBase);
}

}  // namespace TVF_Grid
