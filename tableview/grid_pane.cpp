/*
 * Shows the table's cells and keeps the column positions, the scroll position and the painting.
 * Columns are stored in display order, each with its left edge in content pixels, and subtracting
 * the scroll offsets gives client coordinates. Scrolling changes the offsets and shifts the
 * window's pixels, so that just the uncovered part is repainted. Painting goes through an
 * off-screen bitmap, column by column, with the renderer drawing the cells. Rows and display
 * positions here are zero-based; the row and column bases are added for calls to the renderer and
 * the grid.
 */
#include "tableview/grid_pane.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"
#include "tableview/cell_data.h"
#include "tableview/grid_control.h"
#include "tableview/grid_editors.h"
#include "tableview/grid_renderer.h"
#include "tableview/row_cursor.h"

namespace TVF_Grid {

// clang-format off
DEFINE_RESPONSE_TABLE1(GridPane, OWL::TWindow)
EV_WM_SIZE,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
EV_WM_LBUTTONDBLCLK,
EV_WM_RBUTTONUP,
EV_WM_RBUTTONDOWN,
EV_WM_CONTEXTMENU,
EV_WM_MOUSEMOVE,
EV_WM_KEYDOWN,
EV_WM_ERASEBKGND,
END_RESPONSE_TABLE;
// clang-format on

GridPane::GridPane(GridControl* grid) : OWL::TWindow(grid, L""), m_grid(grid), m_renderer(grid)
{
}

// Editors are closed while the columns still exist. The bitmap belongs to the pane and is freed
// here.
GridPane::~GridPane()
{
    CloseEditors();
    m_columns.clear();
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

void GridPane::SetRenderer(GridRenderer* renderer)
{
    // Null puts the grid itself back as renderer, so painting can use m_renderer without testing
    // it.
    m_renderer = renderer != nullptr ? renderer : m_grid;
    Invalidate(true);
}

// Columns -------------------------------------------------------------------------------------

void GridPane::AppendColumn(std::unique_ptr<GridColumn> column)
{
    column->Owner = this;
    if (!m_columns.empty()) {
        const GridColumn& last = *m_columns.back();
        // One pixel is left between neighbours: after a column at 0 with width 50 the next starts
        // at 51. TotalWidth and the fitting methods count the same pixel.
        column->Left = last.Left + last.Width + 1;
    }
    m_extentRight = std::max(m_extentRight, column->Right());
    m_columns.push_back(std::move(column));
}

void GridPane::RemoveAllColumns()
{
    // Editors go before the columns, and the horizontal scroll state returns to zero because the
    // old first column and offset mean nothing for the next set.
    CloseEditors();
    m_columns.clear();
    m_firstVisibleColumn = 0;
    m_horizontalOffset = 0;
    m_extentRight = 0;
    ResetDirty();
}

GridColumn* GridPane::ColumnAt(int display) const
{
    if (display < 0 || display >= ColumnCount()) return nullptr;
    return m_columns[static_cast<std::size_t>(display)].get();
}

void GridPane::LayoutColumnsFrom(int display)
{
    // Each left edge is worked out from the column before it, so this has to run from left to
    // right. The first column keeps its own left edge.
    for (int k = std::max(display, 1); k < ColumnCount(); ++k)
        m_columns[k]->Left = m_columns[k - 1]->Left + m_columns[k - 1]->Width + 1;
}

// Moves a column's right edge to x, in content pixels. Widening goes to the nearest resizable
// column at or left of `display`. Narrowing shrinks that column to its minimum and then passes the
// rest on to the left. If no column can be resized, nothing changes.
void GridPane::SetColumnRight(int display, int x)
{
    if (ColumnAt(display) == nullptr) return;
    GridColumn* changed = nullptr;
    if (x <= m_columns[display]->Right()) {
        for (int i = display; i >= 0; --i) {
            GridColumn& c = *m_columns[i];
            // A column of fixed width is skipped, and the target edge moves left by its width for
            // the column before it.
            if (!c.Resizable) {
                x -= c.Width;
                continue;
            }
            if (x > c.Left + c.MinWidth) {
                c.Width = x - c.Left;
                changed = &c;
                break;
            }
            // Take two columns 50 wide with minimum 20, the second at 51, and x = 60. The second
            // shrinks to 20 and moves to 40; the first then gets width 40, and the new layout puts
            // the second at 41.
            c.Width = c.MinWidth;
            c.Left = std::max(x - c.MinWidth, 0);
            changed = &c;
            if (c.Left == 0) {
                m_dirtyLeft = 0;
                break;
            }
            x = c.Left;
        }
    } else {
        for (int i = display; i >= 0; --i) {
            GridColumn& c = *m_columns[i];
            if (!c.Resizable) {
                x -= c.Width;
                continue;
            }
            c.Width = x - c.Left;
            changed = &c;
            break;
        }
    }
    if (changed == nullptr) return;
    m_dirtyLeft = std::min(m_dirtyLeft, changed->Left);
    // A column that gave way to the left moved its neighbours: lay out again from the first.
    LayoutColumnsFrom(1);
    // The extent never shrinks here, so after narrowing the strip still covers the area the
    // columns used to fill.
    m_extentRight = std::max(m_extentRight, m_columns.back()->Right());
    const RECT client = GetClientRect();
    const RECT strip{m_dirtyLeft - m_horizontalOffset, 0, m_extentRight - m_horizontalOffset + 1,
                     client.bottom};
    InvalidateRect(strip, true);
    // An open editor is a separate window and does not follow the layout by itself; it is moved
    // onto its cell if that is in view.
    if (m_editor != nullptr) {
        RECT cell{};
        if (CellRect(m_editedRow, m_editedColumn, cell))
            m_editor->MoveWindow(cell.left, cell.top, cell.right - cell.left,
                                 cell.bottom - cell.top, true);
    }
    // The grid is told the column's own Index plus the base, not its display position.
    m_grid->ColumnWidthChanged(changed->Index + m_grid->ColumnBase(), m_grid->ColumnBase(),
                               changed->Width);
}

int GridPane::TotalWidth(int first) const
{
    int total = 0;
    for (int k = std::max(first, 0); k < ColumnCount(); ++k) total += m_columns[k]->Width + 1;
    return total;
}

// Counts the columns that fit whole from `first`, which must not be negative. One too wide for the
// pane still counts as one, so paging always advances; past the last column the result is 0. Three
// columns of 40 in a width of 100 add up to 41, 82, 123, which gives 2.
int GridPane::ColumnsThatFit(int first) const
{
    const int width = GetClientRect().right;
    int total = 0;
    int count = 0;
    for (int k = first; k < ColumnCount(); ++k) {
        total += m_columns[k]->Width + 1;
        if (total > width) {
            if (count < 1) ++count;
            break;
        }
        ++count;
    }
    return count;
}

int GridPane::FirstColumnOfLastPage() const
{
    const int width = GetClientRect().right;
    int total = 0;
    for (int k = ColumnCount() - 1; k >= 0; --k) {
        total += m_columns[k]->Width + 1;
        // With three columns of 40 in a width of 100, the sum passes the width at column 0, so the
        // last page starts at 1. The min covers a last column that is wider than the pane by
        // itself.
        if (total > width) return std::min(k + 1, ColumnCount() - 1);
    }
    return 0;
}

// Scrolling -------------------------------------------------------------------------------------

void GridPane::ScrollToRow(int row)
{
    // The order of the clamps matters for an empty table: the limit is then -1 and the outer max
    // brings it back to 0.
    row = std::max(std::min(row, m_rowCount - 1), 0);
    // Without free scrolling the last page stays full: with 100 rows and 20 visible, row 95
    // becomes 80.
    if (!m_grid->FreeScrolling() && m_rowCount - row < m_visibleRows)
        row = std::max(m_rowCount - m_visibleRows, 0);
    if (row == m_topRow || m_firstVisibleColumn >= ColumnCount()) return;
    // Going from top row 10 to 12 at height 16 gives -32, so the picture moves up. The shift is
    // used only while part of the old picture stays in view; otherwise everything is repainted.
    const int dy = (m_topRow - row) * m_rowHeight;
    m_topRow = row;
    m_verticalOffset = row * m_rowHeight;
    const RECT client = GetClientRect();
    if (std::abs(dy) < client.bottom)
        ScrollWindowEx(GetHandle(), 0, dy, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    else
        Invalidate(true);
}

void GridPane::ScrollToColumn(int column)
{
    column = std::max(column, 0);
    // A column past the end is ignored, while one inside the last page is pulled back to that
    // page's first column. The second test catches the case where this leads to the current
    // column.
    if (column == m_firstVisibleColumn || column >= ColumnCount()) return;
    column = std::min(column, FirstColumnOfLastPage());
    if (column == m_firstVisibleColumn) return;
    const int dx = m_horizontalOffset - m_columns[column]->Left;
    m_firstVisibleColumn = column;
    m_horizontalOffset = m_columns[column]->Left;
    m_verticalOffset = m_topRow * m_rowHeight;
    const RECT client = GetClientRect();
    if (std::abs(dx) < client.right)
        ScrollWindowEx(GetHandle(), dx, 0, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    else
        Invalidate(true);
    // Paints the uncovered strip at once instead of waiting for the next paint message.
    UpdateWindow();
}

void GridPane::EvSize(UINT sizeType, const SIZE& size)
{
    OWL::TWindow::EvSize(sizeType, size);
    // Counts whole rows only; a row cut off at the bottom is not included. The row height must not
    // be zero.
    m_visibleRows = size.cy / m_rowHeight;
}

// Geometry ------------------------------------------------------------------------------------

void GridPane::InvalidateCell(int row, int display)
{
    RECT cell{};
    if (CellRect(row, display, cell)) InvalidateRect(cell, true);
}

void GridPane::InvalidateRows(int first, int last)
{
    const RECT client = GetClientRect();
    // `last` is included in the band, hence the + 1.
    const RECT band{0, first * m_rowHeight - m_verticalOffset, client.right,
                    (last + 1) * m_rowHeight - m_verticalOffset};
    InvalidateRect(band, true);
}

// Gives the cell's box in client coordinates, or false with `rect` untouched when it is out of
// view. The row just after the visible ones is accepted because it may show in part, and the left
// side can be negative for a column partly scrolled out.
bool GridPane::CellRect(int row, int display, RECT& rect) const
{
    const GridColumn* column = ColumnAt(display);
    if (column == nullptr || row < m_topRow || row > m_topRow + m_visibleRows) return false;
    const int left = column->Left - m_horizontalOffset;
    const int right = left + column->Width;
    if (right < 0 || left > GetClientRect().right) return false;
    const int top = row * m_rowHeight - m_verticalOffset;
    rect = {left, top, right, top + m_rowHeight};
    return true;
}

// The result can lie beyond the last row; IsInCells tells whether a point is on the cells at all.
int GridPane::RowAt(int y) const { return (y + m_verticalOffset) / m_rowHeight; }

// Takes a client x and counts both bounds as part of the column. When there are no columns the
// result is -1 either way.
int GridPane::ColumnAt(int x, bool lastWhenNone) const
{
    const int content = x + m_horizontalOffset;
    for (int k = 0; k < ColumnCount(); ++k)
        if (content >= m_columns[k]->Left && content <= m_columns[k]->Right()) return k;
    return lastWhenNone ? ColumnCount() - 1 : -1;
}

bool GridPane::IsInCells(const POINT& point, bool onEdge) const
{
    if (m_columns.empty()) return false;
    const int right = m_columns.back()->Right() - m_horizontalOffset;
    const int bottom = m_rowCount * m_rowHeight - m_verticalOffset;
    // With `onEdge` the pixel line directly below the last row counts too.
    return point.x < right && (onEdge ? point.y <= bottom : point.y < bottom);
}

// Painting ------------------------------------------------------------------------------------

bool GridPane::EvEraseBkgnd(HDC) { return false; }

void GridPane::Paint(OWL::TDC& dc, bool, RECT& rect)
{
    const RECT client = GetClientRect();
    // The bitmap is kept between paints and replaced only when the client area outgrows it. It is
    // made from the screen DC because a new memory DC would give a monochrome one.
    if (m_bitmap == nullptr || m_bitmapSize.cx < client.right || m_bitmapSize.cy < client.bottom) {
        if (m_bitmap != nullptr) DeleteObject(m_bitmap);
        HDC screen = GetDC(nullptr);
        m_bitmapSize = {std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
        m_bitmap = CreateCompatibleBitmap(screen, m_bitmapSize.cx, m_bitmapSize.cy);
        ReleaseDC(nullptr, screen);
    }
    OWL::TMemoryDC memory(dc);
    memory.SelectObject(m_bitmap);
    // The pane's erase handler does nothing, so this fill supplies the white background, also
    // where there are no cells.
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(memory, &client, white);
    DeleteObject(white);

    // With no columns there is nothing to visit: the pane stays white.
    if (!m_columns.empty()) {
        const int left = rect.left + m_horizontalOffset;
        const int right = rect.right + m_horizontalOffset;
        // Right of the columns this falls back to the last one. Its row lines run across the whole
        // client width, so the empty area gets them as well.
        int first = ColumnAt(left - m_horizontalOffset, true);
        int last = ColumnAt(right - m_horizontalOffset, true);
        if (first > last) std::swap(first, last);
        const int firstRow = (rect.top + m_verticalOffset) / m_rowHeight;
        // One row more than the rounded-up bottom, but not past the row count: at height 20 and
        // offset 0 a bottom of 50 gives 3 + 1 = 4.
        const int endRow = std::min(
            static_cast<int>(std::ceil(static_cast<double>(rect.bottom + m_verticalOffset) /
                                       m_rowHeight)) +
                1,
            m_rowCount);
        m_renderer->BeginPaint();
        const HPEN linePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
        for (int k = first; k <= last; ++k) PaintColumn(memory, k, firstRow, endRow, linePen);
        DeleteObject(linePen);
    }
    m_renderer->EndPaint();
    BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory,
           rect.left, rect.top, SRCCOPY);
    // Takes the bitmap out of the memory DC, since it stays in use for later paints and could not
    // be deleted while selected.
    memory.RestoreObjects();
}

// Draws one column over the given rows: its right-hand line first, then the cells with the row
// lines. `display` is the position on screen, which the selection uses too, while the renderer and
// the grid get the column's Index plus the base.
void GridPane::PaintColumn(HDC dc, int display, int firstRow, int endRow, HPEN linePen)
{
    GridColumn& column = *m_columns[display];
    const int rowBase = m_grid->RowBase();
    const int columnBase = m_grid->ColumnBase();
    const int columnIndex = column.Index + columnBase;
    const RECT client = GetClientRect();
    m_grid->ColumnPainted(columnIndex, columnBase);
    m_renderer->BeginColumn(firstRow + rowBase, rowBase, columnIndex, columnBase);
    const int x = column.Right() - m_horizontalOffset;
    const HGDIOBJ originalPen = SelectObject(dc, linePen);
    if (m_gridLines) {
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, client.bottom);
    }
    std::unique_ptr<RowPosCursor> rows =
        column.CreateRowCursor(firstRow + rowBase, rowBase, endRow + rowBase, rowBase);
    const HGDIOBJ originalFont = SelectObject(dc, m_grid->BodyFont());
    const RECT columnRect{column.Left - m_horizontalOffset, 0, x, client.bottom};
    int widest = 0;
    int furthest = 0;
    // True means the renderer leaves the cells to the loop below. On false the loop draws only the
    // row lines.
    const bool eachCell =
        m_renderer->DrawCells(dc, columnRect, *rows, columnIndex, columnBase, &widest, &furthest);
    // Fits the width once: AutoFit is cleared first, so later paints leave the column alone. A
    // widest cell of 60 under a title of 80 gives 84. The rectangles were computed before this, so
    // the current pass still draws at the old width.
    if (m_grid->AutoSizeColumns() && !column.Fixed && column.AutoFit == 3 && widest > 0) {
        const int title = ScreenTextWidth(column.Title.CStr(), m_grid->BodyFont());
        column.AutoFit = 0;
        m_grid->SetColumnWidth(columnIndex, columnBase, std::max(widest, title) + 4);
    }
    for (; rows->HasMore(); rows->Next()) {
        if (m_gridLines) {
            MoveToEx(dc, 0, rows->Bottom() - 1, nullptr);
            LineTo(dc, client.right, rows->Bottom() - 1);
        }
        if (!eachCell) continue;
        const int row = rows->Row();
        const int kind = m_grid->ColumnKind(row, rowBase, columnIndex, columnBase);
        if (row - rowBase >= m_rowCount || display >= ColumnCount() || kind == 1) continue;
        // The cell stops one pixel above the row's bottom, which keeps the line just drawn there
        // visible.
        const RECT cell{columnRect.left, rows->Top(), columnRect.right, rows->Bottom() - 1};
        m_renderer->PrepareCell(dc, row, rowBase, columnIndex, columnBase);
        m_renderer->SetCellColours(dc, row, rowBase, columnIndex, columnBase, kind, CLR_INVALID);
        m_renderer->DrawCell(dc, cell, row, rowBase, columnIndex, columnBase,
                             m_grid->Selection().Block.Contains(row - rowBase, display));
    }
    // Both objects must leave the DC here, as Paint deletes the line pen after the last column.
    SelectObject(dc, originalFont);
    SelectObject(dc, originalPen);
}

}  // namespace TVF_Grid
