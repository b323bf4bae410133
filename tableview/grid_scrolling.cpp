// The grid's scrolling: rows through the pane's top row, columns through its first visible
// column, the scroll bars and the row numbers following.

#include <algorithm>

#include "tableview/grid_control.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_scroll_bars.h"
#include "tableview/grid_title_bar.h"
#include "tableview/row_numbers_pane.h"

namespace TVF_Grid {

// The path the other row-scrolling methods here take. `top` counts from the grid's own row base; a
// row before that base, or a negative base, leaves everything as it is.
void GridControl::ScrollRowsTo(int top)
{
    if (m_rowBase < 0 || top < m_rowBase) return;
    m_pane->ScrollToRow(top - m_rowBase);
    // The pane must scroll first: the bar gets the top row the pane settled on, which need not be
    // the one asked for.
    m_verticalBar->SetPosition(m_pane->TopRow());
    m_rowNumbersPane->ScrollWithPane();
    UpdateScrollBars(true);
    m_pane->UpdateWindow();
}

void GridControl::ScrollToRow(int row, int base)
{
    if (base < 0 || row < base) return;
    // Moves the row from the caller's base to the grid's: row 7 on base 1 is position 6, whatever
    // m_rowBase is.
    ScrollRowsTo(row - base + m_rowBase);
}

void GridControl::ScrollRowsBy(int rows)
{
    const int top = m_pane->TopRow() + rows;
    // A step past the first row is dropped, not shortened: from top row 2, a step of −3 moves
    // nothing.
    if (top < 0) return;
    ScrollRowsTo(top + m_rowBase);
}

void GridControl::ScrollRowToBottom(int row, int base)
{
    if (base < 0 || row < base) return;
    const int top = m_pane->TopRow();
    // The distance from the top row to the last one in view. With 100 rows, top 10 and 20 visible,
    // n is 19, so row 50 gives a new top of 31 and rows 31 to 50 show. A target below n gives top
    // 0.
    const int n = std::min(RowCount(), top + m_pane->VisibleRows()) - top - 1;
    const int target = row - base;
    ScrollRowsTo((target < n ? 0 : target - n) + m_rowBase);
}

void GridControl::ScrollToBottom() { ScrollRowsTo(RowCount() + m_rowBase); }

// Makes `column` the first visible one when it differs; the title bar and slot 13 follow.
namespace {

// Answers whether the view moved. The bar and the notification use the first column read back from
// the pane after its scroll.
bool ShowFirstColumn(GridControl& grid, int column)
{
    GridPane& pane = grid.Pane();
    if (column == pane.FirstVisibleColumn()) return false;
    pane.ScrollToColumn(column);
    if (const GridColumn* first = pane.ColumnAt(pane.FirstVisibleColumn()))
        grid.HorizontalBar().SetPosition(first->Left);
    grid.TitleBar().Invalidate(true);
    grid.FirstVisibleColumnChanged(pane.FirstVisibleColumn() + grid.ColumnBase(),
                                   grid.ColumnBase());
    return true;
}

}  // namespace

void GridControl::ScrollToColumn(int column, int base)
{
    if (base < 0 || ColumnCount() == 0) return;
    ShowFirstColumn(*this, std::clamp(column - base, 0, ColumnCount() - 1));
}

void GridControl::ScrollColumnsBy(int columns)
{
    if (ColumnCount() == 0) return;
    ShowFirstColumn(*this,
                    std::clamp(m_pane->FirstVisibleColumn() + columns, 0, ColumnCount() - 1));
}

int GridControl::FirstColumnOfLastPage() const { return m_pane->FirstColumnOfLastPage(); }

void GridControl::ScrollColumnsToEnd()
{
    if (ColumnCount() == 0) return;
    ShowFirstColumn(*this, FirstColumnOfLastPage());
}

void GridControl::ScrollColumnsToPixel(int pixel, bool tracking)
{
    if (ColumnCount() == 0) return;
    // A pixel inside no column counts as the last column; one that matches two columns goes to the
    // earlier, as the loop stops there.
    int column = m_pane->ColumnCount() - 1;
    for (int i = 0; i < m_pane->ColumnCount(); ++i) {
        const GridColumn* c = m_pane->ColumnAt(i);
        if (pixel >= c->Left && pixel <= c->Right()) {
            column = i;
            break;
        }
    }
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(m_horizontalBar->GetHandle(), SB_CTL, &info);
    // With the thumb's page at the end of the range, the last full page is shown instead of the
    // column under the pixel, unless that is already the last column.
    if (info.nPos + static_cast<int>(info.nPage) >= info.nMax && column != ColumnCount() - 1)
        column = FirstColumnOfLastPage();
    ShowFirstColumn(*this, column);
    // Must follow ShowFirstColumn, which moves the thumb to a column's left edge; while tracking,
    // it is put back at the dragged pixel.
    if (tracking)
        m_horizontalBar->SetPosition(pixel);
    else if (const GridColumn* first = m_pane->ColumnAt(m_pane->FirstVisibleColumn()))
        m_horizontalBar->SetPosition(first->Left);
}

// The share of the range up to the right edge of the view: range 0 to 500, page 200 and position
// 100 give 0.6. An unset range of 0 to 0 answers 0.0 instead of dividing by zero.
double GridControl::HorizontalScrollFraction() const
{
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(m_horizontalBar->GetHandle(), SB_CTL, &info);
    if (info.nMin == 0 && info.nMax == 0) return 0.0;
    return static_cast<double>(info.nPos + static_cast<int>(info.nPage) - info.nMin) /
           static_cast<double>(info.nMax - info.nMin);
}

}  // namespace TVF_Grid
