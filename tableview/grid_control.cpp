/*
 * Builds a scrolling table from child windows: the cell pane, a title bar, a row-number pane, two
 * scroll bars and an optional button strip. Layout divides the client area among them, using the
 * body size and the two bar-shown flags, so these must be current before a child is moved. The
 * pane counts rows and columns from zero, while the data source and the renderer slots use numbers
 * that include a base; the conversion happens here. Keys enter through PreProcessMsg, which offers
 * them to KeyDown before the parent's dialog handling.
 */
#include "tableview/grid_control.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "platform/win32/dialogs.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "tableview/cell_data.h"
#include "tableview/grid_edges.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_scroll_bars.h"
#include "tableview/grid_title_bar.h"
#include "tableview/row_numbers_pane.h"
#include "tableview/snap_gadget_window.h"

namespace TVF_Grid {

// clang-format off
DEFINE_RESPONSE_TABLE1(GridControl, OWL::TWindow)
EV_WM_SIZE,
EV_WM_CONTEXTMENU,
EV_WM_ERASEBKGND,
EV_WM_WINDOWPOSCHANGED,
EV_WM_LBUTTONDOWN,
EV_COMMAND(FollowLatestCommand, CmFollowLatest),
END_RESPONSE_TABLE;
// clang-format on

GridControl::GridControl(OWL::TWindow* parent)
    : OWL::TWindow(parent),
      m_channelNames(std::make_shared<ChannelNames>()),
      m_bodyFont(nullptr, 10, false),
      m_titleFont(nullptr, 10, false),
      m_titleBand(m_titleFont.Metrics().tmHeight + 3),
      m_verticalBarWidth(GetSystemMetrics(SM_CXVSCROLL)),
      m_horizontalBarHeight(GetSystemMetrics(SM_CYHSCROLL))
{
    Attr.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
    // The pane is made first, because the title bar and the row-number pane are given its pointer.
    m_pane = std::make_unique<GridPane>(this);
    m_titleBar = std::make_unique<GridTitleBar>(this, m_pane.get());
    m_rowNumbersPane = std::make_unique<RowNumbersPane>(this, m_pane.get());
    m_verticalBar = std::make_unique<GridVScrollBar>(this);
    m_horizontalBar = std::make_unique<GridHScrollBar>(this);
}

GridControl::~GridControl() = default;

void GridControl::SetNotificationSpan(int limit, int start)
{
    m_spanLimit = limit;
    m_spanStart = start;
}

void GridControl::SetChannelNames(std::shared_ptr<const ChannelNames> names)
{
    // A null argument becomes an empty table, so readers of the member need no null test after
    // this call.
    m_channelNames = names != nullptr ? std::move(names) : std::make_shared<ChannelNames>();
}

int GridControl::RowCount() const { return m_pane->RowCount(); }

int GridControl::ColumnCount() const { return m_pane->ColumnCount(); }

int GridControl::FixedColumnCount() const
{
    int fixed = 0;
    for (int i = 0; i < m_pane->ColumnCount(); ++i) fixed += m_pane->ColumnAt(i)->Fixed ? 1 : 0;
    return fixed;
}

int GridControl::LastRow() const { return m_rowBase + RowCount(); }

int GridControl::LastColumn() const { return m_columnBase - 1 + ColumnCount(); }

void GridControl::SetupWindow()
{
    OWL::TWindow::SetupWindow();
    if (m_hasButtonStrip) CreateButtonStrip();
    UpdateVerticalRange();
}

void GridControl::SetHasButtonStrip(bool on)
{
    m_hasButtonStrip = on;
    // Before the window exists only the flag is kept, and SetupWindow makes the strip later. A
    // strip that already exists is left as it is.
    if (!on || m_buttonStrip != nullptr || GetHandle() == nullptr) return;
    CreateButtonStrip();
    m_buttonStrip->ShowWindow(m_verticalBarShown ? SW_SHOW : SW_HIDE);
    Layout();
}

void GridControl::CreateButtonStrip()
{
    m_buttonStrip = std::make_unique<SnapGadgetWindowBase>(this);
    m_buttonStrip->Create();
    m_buttonStrip->SetToggle(m_followLatest);
}

ULONG GridControl::CellFlags(int row, int column) const
{
    // The preset 1 is the answer when there is no data source.
    ULONG flags = 1;
    if (m_dataSource != nullptr)
        m_dataSource->GetCellFlags(m_dataCookie, row + m_rowBase, column + m_columnBase, &flags);
    return flags;
}

VSK::String GridControl::CellText(int row, int column) const
{
    VSK::String text;
    if (m_dataSource != nullptr)
        m_dataSource->GetCellText(m_dataCookie, row + m_rowBase, column + m_columnBase,
                                  VSK::StringOutParam(text));
    return text;
}

// Layout ------------------------------------------------------------------------------------

void GridControl::EvWindowPosChanged(const WINDOWPOS&)
{
    // Default processing of this message is what sends WM_SIZE, so it runs first and Layout then
    // reads the new client area. EvSize therefore needs no layout of its own.
    DefaultProcessing();
    Layout();
}

void GridControl::EvSize(UINT sizeType, const SIZE& size) { OWL::TWindow::EvSize(sizeType, size); }

bool GridControl::VerticalBarNeeded() const
{
    const int hs = m_horizontalBarShown ? m_horizontalBarHeight : 0;
    // A grid scrolled away from the top keeps its bar even if all rows would fit or the bar is
    // suppressed, so the user can scroll back. Otherwise the horizontal bar's height counts: 20
    // rows of 16 take 320, which fits a body of 330 but not the 313 left above a bar of 17.
    return m_pane->TopRow() != 0 || (m_pane->RowHeight() * RowCount() > m_bodyHeight - hs &&
                                     !m_verticalBarSuppressed);
}

bool GridControl::HorizontalBarNeeded() const
{
    const int vs = m_verticalBarShown ? m_verticalBarWidth : 0;
    return m_horizontalBarAllowed &&
           (m_pane->FirstVisibleColumn() != 0 || m_pane->TotalWidth() > m_bodyWidth - vs);
}

void GridControl::UpdateScrollBars(bool relayout)
{
    bool changed = false;
    // Each bar takes room from the other. The vertical test uses the horizontal flag from before
    // this call, and the horizontal test uses the new vertical one. If the horizontal bar appears
    // now and makes the vertical one necessary, only the next pass sees it; with relayout set,
    // Layout supplies that pass.
    const bool vertical = VerticalBarNeeded();
    if (vertical != m_verticalBarShown) {
        m_verticalBarShown = vertical;
        m_verticalBar->ShowWindow(vertical ? SW_SHOW : SW_HIDE);
        if (m_buttonStrip != nullptr) m_buttonStrip->ShowWindow(vertical ? SW_SHOW : SW_HIDE);
        changed = true;
    }
    const bool horizontal = HorizontalBarNeeded();
    if (horizontal != m_horizontalBarShown) {
        m_horizontalBarShown = horizontal;
        m_horizontalBar->ShowWindow(horizontal ? SW_SHOW : SW_HIDE);
        changed = true;
    }
    // Layout itself calls this method with false, which keeps the two from calling each other in a
    // loop.
    if (changed && relayout) Layout();
}

void GridControl::Layout()
{
    const RECT client = GetClientRect();
    m_clientWidth = client.right - client.left;
    m_clientHeight = client.bottom - client.top;
    m_titleBand = m_titleFont.Metrics().tmHeight + 3;
    // An unset row-number width (−1) takes no room.
    m_rowNumberWidth = std::max(m_rowNumbersPane->Width(), 0);
    // The 1 leaves room for the line that Paint draws along the left and top edges. A client area
    // of 400 by 300 with row numbers 40 wide and a title band of 19 gives a body of 359 by 280.
    m_bodyWidth = m_clientWidth - m_rowNumberWidth - 1;
    m_bodyHeight = m_clientHeight - m_titleBand - 1;

    // The tests for the bars read the body size, so it is set above, and the flags they change are
    // read below.
    UpdateScrollBars(false);
    const int hs = m_horizontalBarShown ? m_horizontalBarHeight : 0;
    const int vs = m_verticalBarShown ? m_verticalBarWidth : 0;
    const bool stripShown = m_buttonStrip != nullptr && m_buttonStrip->IsWindowVisible();
    int stripHeight = 0;
    if (stripShown && m_verticalBarShown) {
        SIZE desired{};
        m_buttonStrip->GetDesiredSize(desired);
        stripHeight = desired.cy;
    }
    if (m_verticalBarShown)
        m_verticalBar->MoveWindow(m_clientWidth - vs, m_titleBand + 1, vs,
                                  m_bodyHeight - hs - stripHeight + 2, true);
    // The strip starts one pixel above the end of the bar. With a title band of 19, a body height
    // of 280, a horizontal bar of 17 and a strip of 30, the bar runs from 20 to 255 and the strip
    // starts at 254.
    if (stripHeight > 0)
        m_buttonStrip->MoveWindow(m_clientWidth - vs - 1,
                                  (m_bodyHeight - hs) + (m_titleBand - stripHeight) + 2, vs,
                                  stripHeight, true);
    if (m_horizontalBarShown)
        m_horizontalBar->MoveWindow(m_rowNumberWidth + 1, m_clientHeight - hs, m_bodyWidth - vs,
                                    hs, true);
    // With the sizes above and both bars 17 thick, the pane starts at (41, 20) and measures 342 by
    // 263, ending at 383 and 283, where the bars begin.
    m_pane->MoveWindow(m_rowNumberWidth + 1, m_titleBand + 1, m_bodyWidth - vs,
                       m_bodyHeight - hs, true);
    // In a very narrow window the row numbers give way to the vertical bar: a client width of 30
    // less a bar of 17 leaves 13 of the 40, and the width never goes below 0.
    m_rowNumbersPane->MoveWindow(1, m_titleBand + 1,
                                 std::max(0, std::min(m_rowNumberWidth, m_clientWidth - vs)),
                                 m_bodyHeight - hs, true);
    m_titleBar->MoveWindow(m_rowNumberWidth + 1, 1, m_bodyWidth - vs, m_titleBand, true);
    if (m_verticalBarShown) UpdateVerticalRange();
    if (m_horizontalBarShown) UpdateHorizontalRange();

    const int vw = m_verticalBarWidth;
    const int hh = m_horizontalBarHeight;
    // The corners are marked at full bar size even when a bar is hidden, so the place a bar has
    // just left is painted again.
    const RECT corners[] = {
        {1, 1, m_rowNumberWidth + 1, m_titleBand + 1},
        {m_clientWidth - vw, 1, m_clientWidth, m_titleBand + 1},
        {1, m_clientHeight - hh, m_rowNumberWidth + 1, m_clientHeight},
        {m_clientWidth - vw, m_clientHeight - hh, m_clientWidth, m_clientHeight},
        {0, 0, m_clientWidth, 1},
        {0, 0, 1, m_clientHeight},
    };
    for (const RECT& box : corners) InvalidateRect(box, true);
}

void GridControl::UpdateVerticalRange()
{
    const int hs = m_horizontalBarShown ? m_horizontalBarHeight : 0;
    const int rows = RowCount();
    const int fitting = m_pane->RowHeight() * rows <= m_bodyHeight - hs || m_verticalBarSuppressed;
    if (m_pane->TopRow() == 0 && fitting && !m_freeScrolling) return;
    // The row height is a divisor here and must not be 0.
    const int whole = std::max(m_bodyHeight - hs, 0) / m_pane->RowHeight();
    // Windows limits the position to nMax - nPage + 1. For 100 rows with 16 fitting, the range is
    // 0 to 99 and the page 16, so the limit is 84. If the top row is 90, the page shrinks to the
    // 10 rows left and the limit becomes 90, which keeps that position reachable.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, std::max(rows - 1, 0),
                    static_cast<UINT>(std::max(std::min(rows - m_pane->TopRow(), whole), 0)), 0,
                    0};
    SetScrollInfo(m_verticalBar->GetHandle(), SB_CTL, &info, TRUE);
}

void GridControl::UpdateHorizontalRange()
{
    const int vs = m_verticalBarShown ? m_verticalBarWidth : 0;
    const int total = m_pane->TotalWidth();
    if (m_pane->FirstVisibleColumn() == 0 && total <= m_bodyWidth - vs) return;
    const HWND bar = m_horizontalBar->GetHandle();
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    // This bar counts in pixels, not columns. Range and page are written only when they differ,
    // which saves needless redrawing, and the position is not touched.
    if (info.nMax != total) {
        SCROLLINFO range{sizeof range, SIF_RANGE, 0, total, 0, 0, 0};
        SetScrollInfo(bar, SB_CTL, &range, TRUE);
    }
    const int first = m_pane->FirstVisibleColumn();
    const int fit = m_pane->ColumnsThatFit(first);
    // Each column adds its width and one pixel more: widths of 80 and 60 give a page of 142. If no
    // column fits, the sum is 0 and the old page stays.
    int page = 0;
    for (int i = first; i < first + fit && i < ColumnCount(); ++i)
        page += m_pane->ColumnAt(i)->Width + 1;
    if (page > 0 && static_cast<UINT>(page) != info.nPage) {
        SCROLLINFO pageInfo{sizeof pageInfo, SIF_PAGE, 0, 0, static_cast<UINT>(page), 0, 0};
        SetScrollInfo(bar, SB_CTL, &pageInfo, TRUE);
    }
}

void GridControl::Refresh(bool changed)
{
    if (changed) UpdateScrollBars(true);
    // UpdateWindow paints at once what is already invalid, so the bars are settled first.
    m_pane->UpdateWindow();
    m_rowNumbersPane->UpdateWindow();
}

void GridControl::SetRowCount(int first, int second)
{
    const int count = first - second;
    const int old = RowCount();
    if (count == old) return;
    m_pane->SetRowCount(count);
    // Only the rows that appear or vanish are marked: going from 10 rows to 7 marks from 7 up to
    // 10.
    m_pane->InvalidateRows(std::min(old, count), std::max(old, count));
    m_rowNumbersPane->Invalidate(true);
    const int visible = m_pane->VisibleRows();
    if (m_pane->TopRow() > count - visible)
        ScrollRowsTo(std::max(m_pane->TopRow() - visible, 0) + m_rowBase);
    // The range is set directly, because UpdateScrollBars lays out again only when a bar appears
    // or disappears.
    UpdateVerticalRange();
    UpdateScrollBars(true);
}

void GridControl::SetColumnWidth(int column, int base, int width)
{
    const int display = column - base;
    GridColumn* target = m_pane->ColumnAt(display);
    if (target == nullptr) return;
    // The pane takes the right edge, not the width: a column at 100 that is to be 60 wide gets
    // 160.
    m_pane->SetColumnRight(display, target->Left + width);
    m_pane->Invalidate(true);
    m_titleBar->Invalidate(true);
}

int GridControl::RowLabelWidth()
{
    int widest = 0;
    GridRenderer& renderer = m_pane->Renderer();
    for (int row = 0; row < RowCount(); ++row) {
        std::wostringstream label;
        renderer.WriteRowLabel(row + m_rowBase, m_rowBase, label);
        const std::wstring text = label.str();
        // WriteRowLabel ends its label with a NUL, which is cut off before counting. The result is
        // in characters, not pixels: 120 numbered rows give 3.
        widest = std::max(widest, static_cast<int>(text.substr(0, text.find(L'\0')).size()));
    }
    return widest;
}

// Renderer slots -----------------------------------------------------------------------------

void GridControl::SetCellColours(HDC dc, int row, int rowBase, int column, int columnBase,
                                 int kind, COLORREF accent)
{
    const bool selected = m_selection.Block.Contains(row - rowBase, column - columnBase);
    const bool hasAccent = accent != CLR_INVALID;
    // While printing, the background is left alone and the selection does not affect the text
    // colour.
    if (!m_printing)
        SetBkColor(dc, selected ? (hasAccent ? accent : GetSysColor(COLOR_HIGHLIGHT))
                                : RGB(255, 255, 255));
    // Kind 2, which ColumnKind returns for a fixed column, comes before the selection and the
    // accent. An accent colours the text of an unselected cell, but the background of a selected
    // one.
    COLORREF text;
    if (kind == 2)
        text = RGB(64, 64, 64);
    else if (selected && !m_printing)
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    else
        text = hasAccent ? accent : RGB(0, 0, 0);
    SetTextColor(dc, text);
}

void GridControl::WriteRowLabel(int row, int rowBase, std::wostream& label)
{
    if (row - rowBase >= RowCount()) return;
    // The grid can be the pane's own renderer; without the second test this call would then call
    // itself without end.
    if (m_rowLabelsFromRenderer && &m_pane->Renderer() != this) {
        m_pane->Renderer().WriteRowLabel(row, rowBase, label);
        return;
    }
    // Labels count from 1: row 7 with base 5 is the third row and gets "3".
    label << (row - rowBase + 1) << L'\0';
}

int GridControl::ColumnKind(int, int, int column, int columnBase)
{
    const GridColumn* target = m_pane->ColumnAt(column - columnBase);
    if (target == nullptr) return 0;
    // Fixed wins over AutoFit, so a fixed column reports 2 even when its AutoFit is 3.
    return target->Fixed ? 2 : target->AutoFit;
}

std::unique_ptr<CellData> GridControl::CreateCellData(int row, int rowBase, int column,
                                                      int columnBase)
{
    const ULONG flags = CellFlags(row - rowBase, column - columnBase);
    const VSK::String text = CellText(row - rowBase, column - columnBase);
    if ((flags & TableCellFlags::Channel) != 0) {
        std::istringstream in(VSK::String(text).NarrowCopy());
        // The classic locale keeps the user's digit grouping out of the parse. "12" gives 12; text
        // without a number, or a number too large for 32 bits, gives the preset.
        in.imbue(std::locale::classic());
        std::uint32_t value = 0x80000001u;
        // A failed read stores 0, which would name channel 0: keep the preset then.
        if (!(in >> value)) value = 0x80000001u;
        return std::make_unique<TVF_CellUint32Data>(value);
    }
    return std::make_unique<TVF_CellStringData>(text);
}

// Painting ----------------------------------------------------------------------------------

bool GridControl::EvEraseBkgnd(HDC) { return false; }

void GridControl::Paint(OWL::TDC& dc, bool erase, RECT& rect)
{
    const int vw = m_verticalBarWidth;
    const int hh = m_horizontalBarHeight;
    std::vector<RECT> boxes{{1, 1, m_rowNumberWidth + 1, m_titleBand + 1}};
    if (m_verticalBarShown) boxes.push_back({m_clientWidth - vw, 1, m_clientWidth, m_titleBand + 1});
    if (m_verticalBarShown && m_horizontalBarShown)
        boxes.push_back({m_clientWidth - vw, m_clientHeight - hh, m_clientWidth, m_clientHeight});
    if (m_horizontalBarShown)
        boxes.push_back({1, m_clientHeight - hh, m_rowNumberWidth + 1, m_clientHeight});
    for (const RECT& box : boxes) {
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
        DrawRaisedEdge(dc, {box.left, box.top, box.right - 1, box.bottom - 1});
    }
    // Since EvEraseBkgnd returns false, Windows leaves the erase to this paint. WS_CLIPCHILDREN
    // keeps the fill off the child windows.
    if (erase) {
        const RECT body{m_rowNumberWidth + 1, m_titleBand + 1,
                        rect.right - (m_verticalBarShown ? vw : 0),
                        rect.bottom - (m_horizontalBarShown ? hh : 0)};
        FillRect(dc, &body, GetSysColorBrush(COLOR_WINDOW));
    }
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    DrawLine(dc, 0, 0, m_clientWidth, 0, shadow);
    DrawLine(dc, 0, 0, 0, m_clientHeight, shadow);
}

// Mouse and commands ----------------------------------------------------------------------

void GridControl::EvLButtonDown(UINT, const POINT&) { DefaultProcessing(); }

void GridControl::EvContextMenu(HWND, const POINT&) { DefaultProcessing(); }

void GridControl::CmFollowLatest()
{
    // The flag flips in every case, but the handler hears of it only if at least one column is not
    // fixed; a grid without columns counts as 0 of 0 and stays silent. On is sent as -1, off as 0.
    m_followLatest = !m_followLatest;
    if (m_handler != nullptr && ColumnCount() != FixedColumnCount())
        m_handler->OnFollowLatestToggled(m_actionCookie, m_followLatest ? -1 : 0);
}

bool GridControl::PreProcessMsg(MSG& message)
{
    switch (message.message) {
        // Characters skip the dialog handling below, which could take them for the parent's
        // mnemonics.
        case WM_CHAR: return false;
        case WM_KEYDOWN:
            if (KeyDown(static_cast<UINT>(message.wParam), LOWORD(message.lParam),
                        HIWORD(message.lParam)))
                return true;
            break;
        case WM_KEYUP:
            if (KeyUp(static_cast<UINT>(message.wParam))) return true;
            break;
        default: break;
    }
    // Keys the grid did not consume get the parent's dialog handling, such as moving the focus
    // with Tab. True means the message has been dealt with and must not be dispatched again.
    const HWND parent = GetParent() != nullptr ? GetParent()->GetHandle() : nullptr;
    return parent != nullptr && IsDialogMessageW(parent, &message) != FALSE;
}

}  // namespace TVF_Grid
