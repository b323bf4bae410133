/*
 * Draws the row labels beside a grid's body and turns mouse input on them into whole-row
 * selection. Geometry comes from the body pane (vertical offset, row height, top row), and labels,
 * selection and row count from the grid, so both windows show the same rows at the same heights.
 * Mouse handlers convert y to a zero-based row and pass it to the grid as a gesture on column −1;
 * a drag at the edge also arms a timer that scrolls the grid. Painting can itself change the
 * layout, when a label proves wider than the column.
 */
#include "tableview/row_numbers_pane.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"
#include "tableview/gesture_modifiers.h"
#include "tableview/grid_control.h"
#include "tableview/grid_edges.h"
#include "tableview/grid_pane.h"
#include "tableview/list_choice.h"

namespace TVF_Grid {

namespace {

constexpr UINT_PTR AutoScrollTimer = 1;
constexpr UINT AutoScrollPeriod = 25;

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(RowNumbersPane, OWL::TWindow)
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
EV_WM_LBUTTONDBLCLK,
EV_WM_RBUTTONUP,
EV_WM_CONTEXTMENU,
EV_WM_MOUSEMOVE,
EV_WM_SETFOCUS,
EV_WM_KILLFOCUS,
EV_WM_TIMER,
EV_WM_ERASEBKGND,
END_RESPONSE_TABLE;
// clang-format on

RowNumbersPane::RowNumbersPane(GridControl* grid, GridPane* pane)
    : OWL::TWindow(grid, L""), m_grid(grid), m_pane(pane)
{
}

// Unlinks the partner, whose later width changes would otherwise write to a destroyed pane.
RowNumbersPane::~RowNumbersPane()
{
    if (m_widthSharer != nullptr) m_widthSharer->m_widthSharer = nullptr;
}

void RowNumbersPane::SetWidth(int width)
{
    m_width = width;
    if (m_widthSharer != nullptr) m_widthSharer->m_width = width;
}

void RowNumbersPane::ShareWidthWith(RowNumbersPane& other)
{
    m_widthSharer = &other;
    other.m_widthSharer = this;
    other.m_width = m_width;
}

// Both widths are set before either grid lays itself out, so stacked grids never lay out with
// different widths. The full invalidation then redraws the labels in the wider column.
void RowNumbersPane::Widen(int width)
{
    SetWidth(width);
    for (RowNumbersPane* pane : {this, m_widthSharer}) {
        if (pane == nullptr) continue;
        pane->m_grid->Layout();
        pane->Invalidate(true);
    }
}

// With offset 40 and height 20, y = 10 gives 50 / 20 = row 2. The result is not held to the
// existing rows: callers test OnRows first or clamp it.
int RowNumbersPane::RowAt(int y) const
{
    return (m_pane->VerticalOffset() + y) / m_pane->RowHeight();
}

// Compares y with the client position of the last row's end: 10 rows of 20 pixels at offset 40 end
// at 160, so 159 is on a row and 160 is not.
bool RowNumbersPane::OnRows(int y) const
{
    return y < m_grid->RowCount() * m_pane->RowHeight() - m_pane->VerticalOffset();
}

// Mouse ----------------------------------------------------------------------------------------

void RowNumbersPane::EvLButtonDown(UINT, const POINT& point)
{
    if (!OnRows(point.y)) {
        m_grid->ClearSelection(true);
        return;
    }
    m_grid->SelectByGesture(RowAt(point.y), -1, GestureModifiers());
    m_pane->SetFocus();
}

void RowNumbersPane::EvLButtonUp(UINT, const POINT& point)
{
    // A release above the window counts as its top row and one below the rows as the last row. An
    // empty grid gives −1, and no gesture is finished.
    const int row = std::min(RowAt(std::max<int>(point.y, 0)), m_grid->RowCount() - 1);
    if (row >= 0) m_grid->FinishGesture(row, -1, GestureModifiers());
}

void RowNumbersPane::SelectRowWith(const POINT& point, unsigned bits)
{
    if (!OnRows(point.y)) {
        m_grid->ClearSelection(true);
        return;
    }
    const int row = RowAt(point.y);
    m_grid->SelectByGesture(row, -1, bits);
    m_grid->SelectByGesture(row, -1, bits | GestureBits::Double);
    m_grid->ReportMouse(2, row, -1);
}

void RowNumbersPane::EvLButtonDblClk(UINT, const POINT& point)
{
    SelectRowWith(point, GestureModifiers());
}

void RowNumbersPane::EvRButtonUp(UINT, const POINT& point)
{
    SelectRowWith(point, GestureModifiers() | GestureBits::Right);
    // Default handling of the button release sends WM_CONTEXTMENU, so the row is already selected
    // when EvContextMenu looks for it.
    DefaultProcessing();
}

void RowNumbersPane::EvContextMenu(HWND, const POINT&)
{
    IListGenerator* source = m_grid->MenuItemSource();
    if (m_grid->UserActionHandler() == nullptr || source == nullptr) return;
    const GridBlock& block = m_grid->Selection().Block;
    // The selection counts rows from zero while the menu source expects the row base added:
    // RowStart 3 with base 1 asks for row 4. Without a selection the first row is used, and the
    // column is the one before the first data column.
    const int row = (block.IsValid() ? block.RowStart : 0) + m_grid->RowBase();
    const int column = m_grid->ColumnBase() - 1;
    const int chosen = ChooseListItem(*source, row, column,
                                      GetParent() != nullptr ? GetParent()->GetHandle() : nullptr);
    if (chosen >= 0)
        m_grid->MenuCommand(2, row, m_grid->RowBase(), column, m_grid->ColumnBase(), chosen);
}

void RowNumbersPane::EvMouseMove(UINT modifiers, const POINT& point)
{
    if (PrimaryButtonDown(modifiers) && GestureModifiers() == 0) Drag(point);
}

// Works only after a press has set the selection's anchor, and extends the selection even when it
// also arms the scroll timer.
void RowNumbersPane::Drag(const POINT& point)
{
    if (!m_grid->Selection().Anchor.IsSet() || m_grid->RowCount() == 0) return;
    const int row = std::min(RowAt(point.y), m_grid->RowCount() - 1);
    const int height = m_pane->RowHeight();
    const int top = m_pane->TopRow();
    const int firstTop = top * height - m_pane->VerticalOffset();
    // This is the top of the last visible row, not its bottom: with height 20, offset 100, top row
    // 5 and 10 visible rows it is 14 × 20 − 100 = 180, so scrolling down starts once the pointer
    // enters that row.
    const int lastTop = (top + m_pane->VisibleRows() - 1) * height - m_pane->VerticalOffset();
    if (point.y <= firstTop && row >= 1) {
        m_autoScrollTarget = row - 1;
        m_autoScrollPending = true;
        SetTimer(AutoScrollTimer, AutoScrollPeriod);
    } else if (point.y >= lastTop && row < m_grid->RowCount()) {
        m_autoScrollTarget = top + 1;
        m_autoScrollPending = true;
        SetTimer(AutoScrollTimer, AutoScrollPeriod);
    }
    m_grid->ExtendGestureTo(std::max(row, 0), -1);
}

// Each firing scrolls once and stops the timer; another mouse move through Drag arms it again. The
// first test amounts to a target of at least 0.
void RowNumbersPane::EvTimer(UINT)
{
    const int rowBase = m_grid->RowBase();
    if (m_autoScrollTarget + rowBase >= rowBase && rowBase >= 0)
        m_grid->ScrollRowsTo(m_autoScrollTarget + rowBase);
    m_autoScrollPending = false;
    KillTimer(AutoScrollTimer);
}

void RowNumbersPane::EvSetFocus(HWND)
{
    m_hasFocus = true;
    RepaintSelectedRows();
    UpdateWindow();
}

void RowNumbersPane::EvKillFocus(HWND)
{
    m_hasFocus = false;
    RepaintSelectedRows();
    UpdateWindow();
}

// Scrolling and repainting -------------------------------------------------------------------

void RowNumbersPane::ScrollWithPane()
{
    const int first = m_pane->TopRow();
    // Going from top row 3 to 5 gives −2, which shifts the pixels up by two row heights. Only the
    // uncovered strip is then repainted, while a jump of a screenful or more has no pixels to
    // reuse.
    const int moved = m_rememberedFirstRow - first;
    if (std::abs(moved) < m_pane->VisibleRows()) {
        ScrollWindowEx(GetHandle(), 0, m_pane->RowHeight() * moved, nullptr, nullptr, nullptr,
                       nullptr, SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN);
    } else {
        Invalidate(true);
    }
    m_rememberedFirstRow = first;
    UpdateWindow();
}

void RowNumbersPane::RepaintRows(int a, int b)
{
    if (a > b) std::swap(a, b);
    const int height = m_pane->RowHeight();
    const int offset = m_pane->VerticalOffset();
    // Row b is included, hence the extra height at the bottom.
    const RECT own{0, a * height - offset, GetClientRect().right, b * height - offset + height};
    InvalidateRect(own, true);
    const RECT body{0, own.top, m_pane->GetClientRect().right, own.bottom};
    m_pane->InvalidateRect(body, true);
}

void RowNumbersPane::RepaintSelectedRows()
{
    const GridBlock& block = m_grid->Selection().Block;
    // RowEnd is exclusive, RepaintRows inclusive.
    if (block.IsValid()) RepaintRows(block.RowStart, block.RowEnd - 1);
}

// Painting --------------------------------------------------------------------------------------

bool RowNumbersPane::EvEraseBkgnd(HDC) { return false; }

void RowNumbersPane::Paint(OWL::TDC& dc, bool, RECT& rect)
{
    const int height = m_pane->RowHeight();
    const int first = (m_pane->VerticalOffset() + rect.top) / height;
    m_rememberedFirstRow = m_pane->TopRow();
    int y = (first - m_pane->TopRow()) * height;
    const RECT client = GetClientRect();
    const HGDIOBJ font = SelectObject(dc, m_grid->BodyFont());
    const int rowBase = m_grid->RowBase();
    const GridBlock& block = m_grid->Selection().Block;
    // Runs to the bottom of the dirty rectangle, even past the last row: the background is not
    // erased beforehand, so every band must be filled here.
    for (int row = first; y < rect.bottom; ++row, y += height) {
        RECT band{0, y, client.right, y + height};
        const bool selected = block.IsValid() && row >= block.RowStart && row < block.RowEnd;
        if (selected) {
            FillRect(dc, &band, GetSysColorBrush(COLOR_BTNSHADOW));
            SetBkColor(dc, GetSysColor(COLOR_BTNSHADOW));
            SetTextColor(dc, RGB(255, 255, 255));
        } else {
            FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
            DrawGridEdge(dc, band.left, band.top, band.right - 1, band.bottom - 1);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            SetTextColor(dc, RGB(0, 0, 0));
        }
        if (!m_grid->RowNumbers()) continue;
        std::wostringstream stream;
        m_grid->WriteRowLabel(row + rowBase, rowBase, stream);
        std::wstring label = stream.str();
        // Cuts the label at an embedded null, since measuring and drawing take an explicit length
        // and would include what follows; without one, the whole label stays.
        label = label.substr(0, label.find(L'\0'));
        InflateRect(&band, -1, -1);
        SIZE extent{};
        GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &extent);
        // A wider label widens the column for good.
        if (extent.cx > m_width) Widen(extent.cx);
        // Bands below the last row have no cell to ask about, so they take no flags and their
        // labels are centred.
        const ULONG flags =
            row < m_grid->RowCount() ? m_grid->CellFlags(row, -1) : 0;
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &band,
                  (flags & TableCellFlags::LeftAligned) != 0 ? DT_SINGLELINE | DT_VCENTER
                                                             : DT_SINGLELINE | DT_VCENTER |
                                                                   DT_CENTER);
    }
    // Puts the earlier font back, so the grid's font is not left selected in the device context.
    SelectObject(dc, font);
}

}  // namespace TVF_Grid
