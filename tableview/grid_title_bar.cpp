/*
 * Paints the column titles and turns mouse gestures on them into selecting, resizing, moving and
 * menu commands. Positions come from the pane: a column's edge less the horizontal offset gives
 * its place in the bar. A press stores the column in m_pressed and starts a resize, a title drag
 * or a plain selection; the move and release handlers act on that state. Selections and column
 * moves go through the grid control, while resizing sets the pane's column edge directly.
 */
#include "tableview/grid_title_bar.h"

#include <algorithm>
#include <cwchar>

#include "foundation/wide_string.h"
#include "platform/win32/cursor.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"
#include "tableview/gesture_modifiers.h"
#include "tableview/grid_column.h"
#include "tableview/grid_control.h"
#include "tableview/grid_edges.h"
#include "tableview/grid_pane.h"
#include "tableview/list_choice.h"

namespace TVF_Grid {

// clang-format off
DEFINE_RESPONSE_TABLE1(GridTitleBar, OWL::TWindow)
EV_WM_SETCURSOR,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
EV_WM_LBUTTONDBLCLK,
EV_WM_RBUTTONUP,
EV_WM_CONTEXTMENU,
EV_WM_MOUSEMOVE,
EV_WM_ERASEBKGND,
END_RESPONSE_TABLE;
// clang-format on

GridTitleBar::GridTitleBar(GridControl* grid, GridPane* pane)
    : OWL::TWindow(grid, L""), m_grid(grid), m_pane(pane)
{
}

int GridTitleBar::ColumnOnDivider(int x) const
{
    for (int k = 0; k < m_pane->ColumnCount(); ++k) {
        const int divider = m_pane->ColumnAt(k)->Right() - m_pane->HorizontalOffset();
        // The divider can be grabbed from 3 pixels either side: one at 100 answers for x from 97
        // to 103.
        if (divider - 4 < x && x < divider + 4) return k;
    }
    return -1;
}

// Finds the first column whose divider lies more than 4 pixels right of x. With dividers at 100
// and 180, x = 50 gives column 0 and distance 50, while x = 97 already gives column 1 and distance
// 83. Near or past the last divider the answer is −1 and `distance` is left untouched.
int GridTitleBar::ColumnAt(int x, int* distance) const
{
    for (int k = 0; k < m_pane->ColumnCount(); ++k) {
        const int divider = m_pane->ColumnAt(k)->Right() - m_pane->HorizontalOffset();
        if (divider - 4 > x) {
            if (distance != nullptr) *distance = divider - x;
            return k;
        }
    }
    return -1;
}

bool GridTitleBar::BeyondLastColumn(int x) const
{
    const GridColumn* last = m_pane->ColumnAt(m_pane->ColumnCount() - 1);
    // A grid without columns counts as beyond too, so a click there clears the selection.
    return last == nullptr || x > last->Right() - m_pane->HorizontalOffset();
}

// Covers the strip by the last divider, where ColumnAt finds nothing, and drags past the end.
// Still −1 when there are no columns.
int GridTitleBar::ColumnOrLast(int x) const
{
    const int column = ColumnAt(x);
    return column >= 0 ? column : m_pane->ColumnCount() - 1;
}

// Painting --------------------------------------------------------------------------------------

bool GridTitleBar::EvEraseBkgnd(HDC) { return true; }

void GridTitleBar::DrawTitle(HDC dc, const GridColumn& column, int x0, bool selected) const
{
    const RECT client = GetClientRect();
    const int height = client.bottom;
    const int x1 = x0 + column.Width;
    DrawLine(dc, x0, 0, x0, height, GetSysColor(COLOR_BTNHIGHLIGHT));
    const RECT text{x0 + 1, 0, x1, height - 1};
    SetBkColor(dc, GetSysColor(selected ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const VSK::String* title = &column.Title;
    SIZE extent{};
    GetTextExtentPoint32W(dc, title->CStr(), static_cast<int>(title->Length()), &extent);
    const int width = text.right - text.left;
    // The short title replaces a full one that is too wide, and is measured again because it may
    // not fit either.
    if (extent.cx > width && !column.ShortTitle.IsEmpty()) {
        title = &column.ShortTitle;
        GetTextExtentPoint32W(dc, title->CStr(), static_cast<int>(title->Length()), &extent);
    }
    // A title that still does not fit is drawn from the left, so that its beginning shows and its
    // end is clipped.
    const bool centred = extent.cx <= width;
    SetTextAlign(dc, centred ? TA_CENTER : TA_LEFT);
    // With TA_CENTER the x passed is the middle of the text, not its left edge. ETO_OPAQUE fills
    // the whole box with the background colour, which is what shows a selected title.
    ExtTextOutW(dc, centred ? (text.left + text.right) / 2 : text.left, text.top,
                ETO_CLIPPED | ETO_OPAQUE, &text, title->CStr(),
                static_cast<UINT>(title->Length()), nullptr);
    SetTextAlign(dc, TA_LEFT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    DrawLine(dc, x1, 0, x1, height, shadow);
    DrawLine(dc, x0 + 1, height - 1, x1, height - 1, shadow);
}

void GridTitleBar::Paint(OWL::TDC& dc, bool, RECT& rect)
{
    // Fitting comes before any drawing because a new width shifts the columns after it.
    if (m_grid->AutoSizeColumns())
        for (int k = m_pane->FirstVisibleColumn(); k < m_pane->ColumnCount(); ++k) {
            GridColumn& column = *m_pane->ColumnAt(k);
            if (column.Fixed || column.AutoFit != 3) continue;
            // Cleared before the width is set, so a repaint caused by the change does not measure
            // this column again.
            column.AutoFit = 0;
            m_grid->SetColumnWidth(column.Index + m_grid->ColumnBase(), m_grid->ColumnBase(),
                                   ScreenTextWidth(column.Title.CStr(), m_grid->TitleFont()) + 4);
        }
    // The erase handler paints nothing, so the background has to be filled here.
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ font = SelectObject(dc, m_grid->TitleFont());
    const RECT client = GetClientRect();
    const GridBlock& block = m_grid->Selection().Block;
    for (int k = m_pane->FirstVisibleColumn(); k < m_pane->ColumnCount(); ++k) {
        const GridColumn& column = *m_pane->ColumnAt(k);
        const int x0 = column.Left - m_pane->HorizontalOffset();
        // Columns run left to right, so none after this one can be in view.
        if (x0 > client.right) break;
        const bool selected =
            block.IsValid() && k >= block.ColumnStart && k < block.ColumnEnd;
        DrawTitle(dc, column, x0, selected);
    }
    DrawLine(dc, 0, 0, client.right - 1, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
    SelectObject(dc, font);
}

void GridTitleBar::DrawFloatingTitle(int x)
{
    const GridColumn* column = m_pane->ColumnAt(m_pressed);
    if (column == nullptr) return;
    // Carries out the pending repaint first: it wipes the title drawn at the last position and
    // cannot later paint over the new one.
    UpdateWindow();
    OWL::TClientDC dc(GetHandle());
    const HGDIOBJ font = SelectObject(dc, m_grid->TitleFont());
    // Keeps the title under the pointer where it was grabbed: for a column 80 wide pressed 30
    // pixels before its right edge, a pointer at 200 puts the box at 150 to 230.
    const int x0 = x + m_distance - column->Width;
    const RECT box{x0, 0, x0 + column->Width, GetClientRect().bottom};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    DrawTitle(dc, *column, x0, false);
    DrawLine(dc, x0, 0, x0 + column->Width, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
    SelectObject(dc, font);
}

// Mouse ----------------------------------------------------------------------------------------

bool GridTitleBar::EvSetCursor(HWND window, UINT hitTest, UINT)
{
    POINT point{};
    GetCursorPos(&point);
    point = ScreenToClient(point);
    const RECT client = GetClientRect();
    if (window != GetHandle() || hitTest != HTCLIENT || PtInRect(&client, point) == FALSE) {
        SetCursor(nullptr);
        return true;
    }
    // The same test as in EvLButtonDown, so the sizing cursor shows just where a press starts a
    // resize.
    const bool onDivider = m_grid->ColumnsResizable() && ColumnOnDivider(point.x) >= 0;
    SetCursor(LoadCursorW(nullptr, onDivider ? IDC_SIZEWE : IDC_ARROW));
    return true;
}

void GridTitleBar::EvLButtonDown(UINT, const POINT& point)
{
    SetFocus();
    // A divider wins over the title beneath it, and over the empty area: a press up to 3 pixels
    // right of the last divider resizes instead of clearing the selection.
    const int divider = m_grid->ColumnsResizable() ? ColumnOnDivider(point.x) : -1;
    m_pressed = divider >= 0 ? divider : ColumnAt(point.x, &m_distance);
    if (divider >= 0)
        m_distance = m_pane->ColumnAt(divider)->Right() - m_pane->HorizontalOffset() - point.x;
    if (divider < 0 && BeyondLastColumn(point.x)) {
        m_pressed = -1;
        m_grid->ClearSelection(true);
        return;
    }
    // Reached beside the last divider when columns cannot be resized: that strip belongs to no
    // column.
    if (m_pressed < 0) return;
    m_grid->SelectColumns(m_pressed, GestureModifiers());
    if (divider >= 0) {
        m_minimumDrag = 0;
        // The dragged edge may not pass the summed minimum widths of the columns before it:
        // minimums of 20 and 30 keep it at 50 or more.
        for (int k = 0; k < m_pressed; ++k) m_minimumDrag += m_pane->ColumnAt(k)->MinWidth;
        m_resizing = true;
        // Capture keeps the moves and the release coming here when the pointer leaves the bar.
        SetCapture();
    } else if (m_grid->ColumnsDraggable()) {
        m_dragging = true;
        DrawFloatingTitle(point.x);
        SetCapture();
    }
}

void GridTitleBar::EvMouseMove(UINT modifiers, const POINT& point)
{
    if (m_resizing) {
        // Adding the offset turns a place in the bar into one in the scrolled columns: 40 with an
        // offset of 120 is 160.
        m_pane->SetColumnRight(m_pressed,
                               std::max(m_pane->HorizontalOffset() + point.x, m_minimumDrag));
        Invalidate(false);
        UpdateWindow();
        return;
    }
    if (m_dragging) {
        // Marks the old floating title for repainting, which DrawFloatingTitle carries out before
        // it draws.
        Invalidate(false);
        DrawFloatingTitle(point.x);
        return;
    }
    const int column = ColumnOrLast(point.x);
    // Only a plain drag extends: with Shift or Control held, the block made by the press stays.
    if (column < 0 || !PrimaryButtonDown(modifiers) || GestureModifiers() != 0) return;
    m_grid->ExtendColumnSelection(column);
    const int first = m_pane->FirstVisibleColumn();
    // Dragging onto a column that does not fully fit brings the next one into view, one per mouse
    // move.
    if (column >= first + m_pane->ColumnsThatFit(first)) m_grid->ScrollColumnsBy(1);
}

void GridTitleBar::EvLButtonUp(UINT, const POINT& point)
{
    if (m_resizing) {
        ReleaseCapture();
        m_resizing = false;
        return;
    }
    const int column = ColumnOrLast(point.x);
    if (m_dragging) {
        ReleaseCapture();
        m_dragging = false;
        // Removes the floating title, which was drawn straight onto the window.
        Invalidate(false);
        if (column < 0 || m_pressed < 0) return;
        // A title dropped on its own column counts as a click; on another column it asks the grid
        // to move it.
        if (column == m_pressed) {
            m_grid->SelectColumns(column, GestureModifiers());
        } else {
            const int base = m_grid->ColumnBase();
            m_grid->ColumnMoved(m_pressed + base, base, column + base, base);
        }
        return;
    }
    // A press right of the columns cleared the selection and pressed nothing to select.
    if (column >= 0 && m_pressed >= 0) m_grid->SelectColumns(column, GestureModifiers());
}

void GridTitleBar::EvLButtonDblClk(UINT, const POINT& point)
{
    const int divider = ColumnOnDivider(point.x);
    if (divider < 0 && BeyondLastColumn(point.x)) {
        m_grid->ClearSelection(true);
        return;
    }
    // On a divider the double click belongs to the column left of it, though ColumnAt would give
    // the next one.
    const int column = divider >= 0 ? divider : ColumnAt(point.x);
    if (column >= 0) m_grid->SelectColumns(column, GestureModifiers() | GestureBits::Double);
}

void GridTitleBar::EvRButtonUp(UINT, const POINT& point)
{
    if (BeyondLastColumn(point.x)) {
        m_grid->ClearSelection(true);
    } else {
        const int column = ColumnAt(point.x);
        if (column >= 0) m_grid->SelectColumns(column, GestureModifiers() | GestureBits::Right);
    }
    // Windows' default handling of this message sends WM_CONTEXTMENU, so the column is selected
    // and reported before its menu opens.
    DefaultProcessing();
}

void GridTitleBar::EvContextMenu(HWND, const POINT&)
{
    IListGenerator* source = m_grid->MenuItemSource();
    if (source == nullptr) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    // The column comes from the cursor's present place, not from the message's point.
    const int column = ColumnAt(ScreenToClient(cursor).x);
    if (column < 0) return;
    const int rowBase = m_grid->RowBase();
    const int columnBase = m_grid->ColumnBase();
    // The row before the base stands for the title row: with base 1 it is row 0.
    const int chosen = ChooseListItem(*source, rowBase - 1, columnBase + column,
                                      GetParent() != nullptr ? GetParent()->GetHandle() : nullptr);
    if (chosen >= 0)
        m_grid->MenuCommand(2, rowBase - 1, rowBase, columnBase + column, columnBase, chosen);
}

}  // namespace TVF_Grid
