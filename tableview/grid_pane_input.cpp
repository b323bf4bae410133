// The pane's mouse gestures, its popup menu and its keys.

#include <algorithm>

#include "foundation/wide_string.h"
#include "tableview/gesture_modifiers.h"
#include "tableview/grid_control.h"
#include "tableview/grid_pane.h"
#include "tableview/list_choice.h"
#include "tableview/row_numbers_pane.h"

namespace TVF_Grid {

// Taking the focus first moves it off an open editor before the selection changes. A press outside
// the cells clears the selection and starts no drag.
void GridPane::EvLButtonDown(UINT, const POINT& point)
{
    SetFocus();
    if (!IsInCells(point, false)) {
        m_grid->ClearSelection(true);
        return;
    }
    const int row = RowAt(point.y);
    const int column = ColumnAt(point.x, true);
    m_dragging = true;
    m_grid->SelectByGesture(row, column, GestureModifiers());
    if ((m_grid->CellFlags(row, column) & (TableCellFlags::EditOnClick | TableCellFlags::Channel)) !=
        0)
        OpenEditor(row, column, 0);
}

void GridPane::EvLButtonUp(UINT modifiers, const POINT& point)
{
    if (m_grid->WholeRowMode()) {
        m_grid->RowNumbersWindow().EvLButtonUp(modifiers, point);
        return;
    }
    m_dragging = false;
    // RowAt may answer past the rows, so a release below the last one ends the gesture there: row
    // 9 of 5 becomes 4. With no rows the result is -1 and the next check returns.
    const int row = std::min(RowAt(point.y), m_grid->RowCount() - 1);
    const int column = ColumnAt(point.x, true);
    if (row < 0 || column < 0) return;
    m_grid->FinishGesture(row, column, GestureModifiers());
    m_grid->ReportMouse(1, row, column);
}

void GridPane::EvLButtonDblClk(UINT modifiers, const POINT& point)
{
    if (m_grid->WholeRowMode()) {
        m_grid->RowNumbersWindow().EvLButtonDblClk(modifiers, point);
        return;
    }
    if (!IsInCells(point, true)) return;
    const int row = std::min(RowAt(point.y), m_grid->RowCount() - 1);
    const int column = ColumnAt(point.x, true);
    // The plain selection comes first, so the double gesture starts from this one cell whatever
    // was selected before.
    m_grid->SelectByGesture(row, column, 0);
    m_grid->SelectByGesture(row, column, GestureModifiers() | GestureBits::Double);
    m_grid->ReportMouse(2, row, column);
    if (m_grid->Editable() &&
        (m_grid->CellFlags(row, column) & TableCellFlags::EditOnDoubleClick) != 0) {
        if (HasEditor()) {
            // OpenEditor closes an open editor without saving, so its value is stored and
            // committed beforehand, in that order.
            StoreEditorValue();
            CommitEdit();
        }
        OpenEditor(row, column, 0);
    }
}

void GridPane::EvRButtonDown(UINT, const POINT& point)
{
    SetFocus();
    // The cell is selected on the press because EvContextMenu works from the selection and ignores
    // the mouse position.
    if (IsInCells(point, false))
        m_grid->SelectByGesture(RowAt(point.y), ColumnAt(point.x, true), GestureModifiers());
    else
        m_grid->ClearSelection(true);
}

void GridPane::EvRButtonUp(UINT, const POINT& point)
{
    if (IsInCells(point, true)) {
        const int row = std::min(RowAt(point.y), m_grid->RowCount() - 1);
        const int column = ColumnAt(point.x, true);
        m_grid->FinishGesture(row, column, GestureModifiers() | GestureBits::Right);
        m_grid->ReportMouse(4, row, column);
    }
    // Windows' default handling of this message sends the context menu message; without it a right
    // click would open no menu.
    DefaultProcessing();
}

void GridPane::EvContextMenu(HWND, const POINT&)
{
    IListGenerator* source = m_grid->MenuItemSource();
    const GridBlock block = m_grid->Selection().Block;
    // The menu belongs to one cell, so a larger selection opens none.
    if (m_grid->UserActionHandler() == nullptr || source == nullptr || !block.IsSingleCell())
        return;
    const int row = block.RowStart + m_grid->RowBase();
    const int column = block.ColumnStart + m_grid->ColumnBase();
    const int chosen = ChooseListItem(*source, row, column,
                                      GetParent() != nullptr ? GetParent()->GetHandle() : nullptr);
    // A negative answer means that nothing was chosen.
    if (chosen >= 0)
        m_grid->MenuCommand(2, row, m_grid->RowBase(), column, m_grid->ColumnBase(), chosen);
}

void GridPane::EvMouseMove(UINT modifiers, const POINT& point)
{
    if (m_grid->WholeRowMode()) {
        m_grid->RowNumbersWindow().EvMouseMove(modifiers, point);
        return;
    }
    // A drag with a gesture modifier held does not extend the selection.
    if (!PrimaryButtonDown(modifiers) || GestureModifiers() != 0) return;
    if (ColumnCount() == 0 || m_grid->RowCount() == 0) return;
    // A pointer above the pane counts as its top edge, and one below the rows as the last row.
    const int row = std::min(RowAt(std::max<int>(point.y, 0)), m_grid->RowCount() - 1);
    const int column = ColumnAt(point.x, true);
    m_grid->ExtendGestureTo(row, column);
    // Each move message scrolls by one column at most: with first column 2 and four that fit,
    // columns 2 to 5 stay put and column 6 scrolls. Rows below follow the same pattern.
    if (column >= m_firstVisibleColumn + ColumnsThatFit(m_firstVisibleColumn))
        m_grid->ScrollColumnsBy(1);
    if (row >= m_topRow + m_visibleRows) m_grid->ScrollRowsBy(1);
}

void GridPane::EvKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Keys the grid does not take still get their default handling.
    if (!m_grid->KeyDown(key, repeat, flags)) DefaultProcessing();
}

}  // namespace TVF_Grid
