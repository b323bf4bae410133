/*
 * Turns scroll-bar requests into calls on the owning grid. The vertical bar works in rows: it adds
 * the grid's row base to a zero-based position and hands the sum to ScrollRowsTo. The horizontal
 * bar works in whole columns for steps and in pixels for thumb moves. The base class's message
 * handler runs the matching request first, and each bar refreshes the grid after it.
 */
#include "tableview/grid_scroll_bars.h"

#include <algorithm>

#include "tableview/grid_control.h"
#include "tableview/grid_pane.h"

namespace TVF_Grid {

// clang-format off
DEFINE_RESPONSE_TABLE1(GridVScrollBar, OWL::TScrollBar)
EV_WM_VSCROLL,
END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(GridHScrollBar, OWL::TScrollBar)
EV_WM_HSCROLL,
END_RESPONSE_TABLE;
// clang-format on

// Vertical --------------------------------------------------------------------------------------

GridVScrollBar::GridVScrollBar(GridControl* grid)
    : OWL::TScrollBar(grid, 100, 0, 0, 0, 0, false), m_grid(grid)
{
    Attr.W = 0;
}

int GridVScrollBar::ScrollInfo(UINT mask) const
{
    // The position is read from the control because a scroll message carries only 16 bits of it,
    // too few for a long grid.
    SCROLLINFO info{sizeof info, mask, 0, 0, 0, 0, 0};
    GetScrollInfo(GetHandle(), SB_CTL, &info);
    return mask == SIF_TRACKPOS ? info.nTrackPos : info.nPos;
}

// On the first row this asks for one row below the base, which ScrollRowsTo ignores, so no test is
// needed here.
void GridVScrollBar::SBLineUp() { m_grid->ScrollRowsTo(m_grid->Pane().TopRow() - 1 + m_grid->RowBase()); }

void GridVScrollBar::SBLineDown()
{
    m_grid->ScrollRowsTo(m_grid->Pane().TopRow() + 1 + m_grid->RowBase());
}

void GridVScrollBar::SBPageUp() { SBLineUp(); }

void GridVScrollBar::SBPageDown()
{
    m_grid->ScrollRowsTo(m_grid->Pane().TopRow() + 2 + m_grid->RowBase());
}

void GridVScrollBar::SBThumbPosition(int)
{
    m_grid->ScrollRowsTo(ScrollInfo(SIF_POS) + m_grid->RowBase());
}

void GridVScrollBar::SBThumbTrack(int)
{
    m_grid->ScrollRowsTo(ScrollInfo(SIF_TRACKPOS) + m_grid->RowBase());
}

void GridVScrollBar::SBTop() { m_grid->ScrollRowsTo(m_grid->RowBase()); }

// Asks for the row after the last one; the bar's position is then read back from the row the pane
// settled on.
void GridVScrollBar::SBBottom() { m_grid->ScrollRowsTo(m_grid->RowCount() + m_grid->RowBase()); }

void GridVScrollBar::EvVScroll(UINT code, int position, HWND control)
{
    OWL::TScrollBar::EvVScroll(code, position, control);
    m_grid->Refresh(true);
}

// Horizontal ------------------------------------------------------------------------------------

GridHScrollBar::GridHScrollBar(GridControl* grid)
    : OWL::TScrollBar(grid, 101, 0, 0, 0, 0, true), m_grid(grid)
{
    Attr.H = 0;
}

void GridHScrollBar::StepColumns(int step)
{
    const int count = m_grid->ColumnCount();
    // Without columns the clamp below would get an upper bound of −1, under its lower one.
    if (count == 0) return;
    const int current = m_grid->Pane().FirstVisibleColumn();
    const int target = std::clamp(current + step, 0, count - 1);
    if (target != current) m_grid->ScrollToColumn(target + m_grid->ColumnBase(), m_grid->ColumnBase());
}

void GridHScrollBar::SBLineUp() { StepColumns(-1); }

void GridHScrollBar::SBLineDown()
{
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(GetHandle(), SB_CTL, &info);
    // Stops once the visible page reaches the end of the range: with a range of 0 to 500 and a
    // page of 200, position 300 steps no further.
    if (info.nPos + static_cast<int>(info.nPage) < info.nMax) StepColumns(1);
}

void GridHScrollBar::SBPageUp() { StepColumns(-1); }

void GridHScrollBar::SBPageDown() { StepColumns(1); }

void GridHScrollBar::SBThumbPosition(int)
{
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(GetHandle(), SB_CTL, &info);
    m_grid->ScrollColumnsToPixel(info.nPos, false);
    m_grid->Pane().UpdateWindow();
}

void GridHScrollBar::SBThumbTrack(int)
{
    SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(GetHandle(), SB_CTL, &info);
    // Passing true leaves the thumb at the dragged pixel; the final position above snaps it to a
    // column's left edge.
    m_grid->ScrollColumnsToPixel(info.nTrackPos, true);
}

void GridHScrollBar::SBTop() { StepColumns(-m_grid->Pane().FirstVisibleColumn()); }

void GridHScrollBar::SBBottom() { m_grid->ScrollColumnsToEnd(); }

void GridHScrollBar::EvHScroll(UINT code, int position, HWND control)
{
    OWL::TScrollBar::EvHScroll(code, position, control);
    m_grid->Refresh(true);
}

}  // namespace TVF_Grid
