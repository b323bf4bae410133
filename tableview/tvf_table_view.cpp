/*
 * Keeps two grids, the main one above and the stored-rows one below, in step with one client's
 * data, one option word and the column widths and order that the manager holds. Setup reads the
 * channel names, connects the data, makes the renderers and applies the options, which ends in a
 * layout pass. Later column events go from the grids to the manager and come back through
 * RefreshColumns, which rebuilds the columns and restores the scroll positions. Callers count rows
 * and columns from the header row and the leading columns, the panes from their own first cell, so
 * RowBase and ColumnBase are subtracted or added at the crossing. The renderers are raw pointers
 * with one reference each and can be null outside ConnectData.
 */
#include "tableview/tvf_table_view.h"

#include <algorithm>

#include "host/com_helpers.h"
#include "host/document_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "platform/com/query_interface.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/input.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "tableview/channel_names.h"
#include "tableview/grid_pane.h"
#include "tableview/row_numbers_pane.h"
#include "tableview/snap_gadget_window.h"

namespace {

using TVF_Grid::EventGridControl;
using V = TVF_TableView;

constexpr ULONG CopyCommand = 0x80010008;
constexpr ULONG PrintCommand = 0x8001000B;
constexpr ULONG PreviewCommand = 0x8001000C;
// The stored grid's room beyond its rows: its titles and a horizontal scroll bar.
constexpr int StoredGridAllowance = 32;
// Row numbers as wide as six average characters.
constexpr int RowNumberCharacters = 6;
// Matches WHEEL_DELTA, the amount Windows reports for one full wheel notch; finer wheels can
// report less per message.
constexpr int WheelStep = 120;

constexpr MOX::IdGetter ChannelsChangedId = MsgIdClass<&HostMsgGUID_3A7D80F0, 4>::GetMsgId;

// True when the word shares a set bit with the mask: 0x42 has both StoredGrid (0x2) and HeaderLine
// (0x40) set, but not Editable (0x1).
bool HasBit(ULONG options, ULONG bit) { return (options & bit) != 0; }

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TVF_TableView, OWL::TWindow)
EV_WM_SIZE,
EV_WM_ERASEBKGND,
EV_WM_MOUSEWHEEL,
END_RESPONSE_TABLE;
// clang-format on

MOX::MOXEventTable& TVF_TableView::GetEventTable()
{
    // Built once, on the first call, and shared by all instances, so its entries hold member
    // function pointers and no object.
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(MOX::FixedId<TVF_Grid::FirstVisibleColumnEvent>,
                             &V::OnFirstVisibleColumn),
        MOX::OnObserverEvent(MOX::FixedId<TVF_Grid::ColumnWidthChangedEvent>, &V::OnColumnWidth),
        MOX::OnObserverEvent(MOX::FixedId<TVF_Grid::ColumnMovedEvent>, &V::OnColumnMoved),
        MOX::OnObserverEvent(MOX::FixedId<TVF_Grid::PlainGridEvent>, &V::OnSelectionsCleared),
        MOX::OnMessage(ChannelsChangedId, &V::OnChannelsChanged),
        MOX::OnCommand(MOX::FixedId<CopyCommand>, &V::CmCopy),
        MOX::OnCommand(MOX::FixedId<PrintCommand>, &V::CmPrint),
        MOX::OnCommand(MOX::FixedId<PreviewCommand>, &V::CmPrintPreview),
    };
    return table;
}

// The renderers are not made here: they come from virtual functions, which would not reach a
// derived class's override during construction. The channel names start as an empty set rather
// than null, so that ChannelNames() can be called before Setup.
TVF_TableView::TVF_TableView(OWL::TWindow* parent, ITableViewMgrInternal* manager,
                             IUnknown* hostContext, IUnknown* hostSubject)
    : OWL::TWindow(parent),
      m_mainGrid(std::make_unique<EventGridControl>(this)),
      m_storedGrid(std::make_unique<EventGridControl>(this)),
      m_channelNames(std::make_shared<TVF_Grid::ChannelNames>()),
      m_manager(manager),
      m_hostContext(hostContext),
      m_hostSubject(MOX::Query<IMessageHandler>(hostSubject, IID_IMessageHandler))
{
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        grid->SetColumnsResizable(true);
    // The statistics stand under the columns they summarise.
    m_mainGrid->RowNumbersWindow().ShareWidthWith(m_storedGrid->RowNumbersWindow());
    // With an average character width of 7 pixels this gives 42.
    m_mainGrid->RowNumbersWindow().SetWidth(RowNumberCharacters *
                                            m_mainGrid->BodyFontMetrics().tmAveCharWidth);
    // The query leaves null when the host subject offers no message handler, and the window then
    // runs without the host's messages. DetachFromHost undoes this registration.
    if (m_hostSubject) m_hostSubject->AddHandler(Proxy());
}

// The host may have been detached already. DetachFromHost nulls the renderers and the host subject
// as it lets go of them, so this second call neither releases nor removes them twice.
TVF_TableView::~TVF_TableView() { DetachFromHost(); }

HRESULT TVF_TableView::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<TVF_TableView, ISubject>(IID_ISubject),
    };
    return query_interface_from_table(this, interfaces, iid, object);
}

void TVF_TableView::GetWindowClass(WNDCLASSW& windowClass)
{
    OWL::TWindow::GetWindowClass(windowClass);
    // A window class takes a system colour in place of a brush as the colour's index plus one,
    // since index 0 is a valid colour and a null brush means none.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
}

void TVF_TableView::SetupWindow()
{
    OWL::TWindow::SetupWindow();
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()}) {
        grid->SetRowLabelsFromRenderer(true);
        grid->Invalidate(true);
        AddEventSource(grid);
    }
}

// Data ------------------------------------------------------------------------------------

HRESULT TVF_TableView::Setup(ULONG options, ITableDataManager* data,
                             ITableStoredRowInfo* storedRows, ITableUserActionHandler* actions,
                             IListGenerator* menuItems)
{
    // The order counts: the options come last because applying them lays out the grids, and
    // Arrange reads the stored grid's row count.
    ReadChannelNames();
    ConnectData(data, storedRows, actions, menuItems);
    // Column moves, scrolls, edits and clears are reported only within a span.
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        grid->SetNotificationSpan(1, 0);
    SetOptions(options);
    return S_OK;
}

// Answers a document or null: a failed call clears the pointer, so callers need only test for
// null.
ComPtr<IHostDocumentObject> TVF_TableView::HostDocument() const
{
    ComPtr<IHostDocumentObject> document;
    if (const auto windows = MOX::Query<IMOXWindowService>(m_hostContext.Get(), IID_IMOXWindowService))
        if (FAILED(windows->GetHostDocument(document.ReleaseAndGetAddressOf()))) document = nullptr;
    return document;
}

void TVF_TableView::ReadChannelNames()
{
    // The set is const and shared, so a change of names replaces it whole in both grids rather
    // than editing it in place.
    m_channelNames = VSK::CollectIndexedStrings(HostDocument().Get());
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        grid->SetChannelNames(m_channelNames);
}

void TVF_TableView::ReleaseRenderers()
{
    // The loop runs over the addresses of the members so that it can null them. Each pane must
    // forget its renderer before the release, which can delete the renderer and leave the pane
    // with a dangling pointer.
    for (TVF_Renderer** renderer : {&m_mainRenderer, &m_storedRenderer}) {
        if (*renderer == nullptr) continue;
        (*renderer)->Grid().Pane().SetRenderer(nullptr);
        (*renderer)->Release();
        *renderer = nullptr;
    }
}

void TVF_TableView::ConnectData(ITableDataManager* data, ITableStoredRowInfo* storedRows,
                                ITableUserActionHandler* actions, IListGenerator* menuItems)
{
    // Old renderers go first, since they keep unowned pointers to the previous sources; this also
    // lets the data be connected more than once.
    ReleaseRenderers();
    // Both grids get the same data, row, action and menu objects; the section, passed as the
    // cookie, is what differs between them.
    for (const auto& [grid, section] : {std::pair{m_mainGrid.get(), MainSection},
                                        std::pair{m_storedGrid.get(), StoredSection}}) {
        grid->SetDataSource(data);
        grid->SetStoredRowInfo(storedRows);
        grid->SetUserActionHandler(actions);
        grid->SetMenuItemSource(menuItems);
        grid->SetDataCookie(section);
        grid->SetActionCookie(section);
    }
    m_mainRenderer = CreateMainRenderer();
    // The renderer gets its sources before the pane gets the renderer, so the pane does not draw
    // through one that has none.
    m_mainRenderer->SetSources(m_manager, data, storedRows, MainSection);
    m_mainGrid->Pane().SetRenderer(m_mainRenderer);
    if (!m_hasStoredGrid) return;
    m_storedRenderer = CreateStoredRenderer();
    m_storedRenderer->SetSources(m_manager, data, storedRows, StoredSection);
    m_storedGrid->Pane().SetRenderer(m_storedRenderer);
}

// A derived view can override this to supply its own renderer. The reference added here is the one
// ReleaseRenderers gives up, so an override must add one too.
TVF_Renderer* TVF_TableView::CreateMainRenderer()
{
    auto* renderer = new TVF_Renderer(*m_mainGrid);
    renderer->AddRef();
    return renderer;
}

TVF_Renderer* TVF_TableView::CreateStoredRenderer()
{
    auto* renderer = new TVF_Renderer(*m_storedGrid);
    renderer->AddRef();
    return renderer;
}

void TVF_TableView::DetachFromHost()
{
    // The renderers hold the client's sources unowned, so they go before the grids drop the same
    // objects.
    ReleaseRenderers();
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()}) {
        grid->Detach(Proxy());
        grid->SetDataSource(nullptr);
        grid->SetStoredRowInfo(nullptr);
        grid->SetUserActionHandler(nullptr);
        grid->SetMenuItemSource(nullptr);
    }
    if (m_hostSubject) m_hostSubject->RemoveHandler(Proxy());
    // Nulled so that a later call, the destructor's among them, does not remove the handler again.
    m_hostSubject = nullptr;
}

// Options and layout ----------------------------------------------------------------------

void TVF_TableView::SetOptions(ULONG options)
{
    namespace O = TableViewOptions;
    // The new word replaces the old one whole, so a bit left out turns its feature off; the button
    // strip is the exception, as its bit only adds one.
    m_options = options;
    m_hasStoredGrid = HasBit(options, O::StoredGrid);
    m_leadingColumns = HasBit(options, O::LeadingColumns);
    m_headerLine = HasBit(options, O::HeaderLine);
    m_noSelectionOutput = HasBit(options, O::SelectionNotForOutput);
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()}) {
        grid->SetEditable(HasBit(options, O::Editable));
        grid->SetWholeRowMode(HasBit(options, O::WholeRows));
        grid->SetColumnsDraggable(HasBit(options, O::DraggableColumns));
        // For the main grid Arrange decides this again below, because there the presence of the
        // stored grid counts as well.
        grid->AllowHorizontalBar(!HasBit(options, O::NoHorizontalBars));
        grid->SetSelectionSuppressed(m_noSelectionOutput);
    }
    if (HasBit(options, O::ButtonStrip)) m_mainGrid->SetHasButtonStrip(true);
    // A selection in the hidden grid would be invisible to the user yet still count as a selection
    // when the text is built.
    if (!m_hasStoredGrid) m_storedGrid->ClearSelection();
    Arrange();
}

// Moves the window without a redraw, then lays out the grids and rebuilds the columns. Arrange is
// called here as well as from EvSize because an unchanged size brings no size message.
void TVF_TableView::SetLayout(int x, int y, int width, int height, int rowNumberWidth,
                              int columnWidth, int viewValue)
{
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // A negative width means none has been set; one already there, such as the constructor's for
    // the main grid, is kept.
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        if (grid->RowNumbersWindow().Width() < 0) grid->RowNumbersWindow().SetWidth(rowNumberWidth);
    // Must precede RefreshColumns, since the rebuild is what uses this width, for the placeholder
    // column shown when the client has no columns.
    for (TVF_Renderer* renderer : {m_mainRenderer, m_storedRenderer})
        if (renderer != nullptr) renderer->SetDefaultColumnWidth(columnWidth);
    m_viewValue = viewValue;
    Arrange();
    // Passing the renderer's own count means the table cannot appear to have shrunk, so the scroll
    // positions survive.
    if (m_mainRenderer != nullptr) RefreshColumns(m_mainRenderer->ClientColumnCount());
}

void TVF_TableView::EvSize(UINT sizeType, const SIZE& size)
{
    OWL::TWindow::EvSize(sizeType, size);
    Arrange();
}

void TVF_TableView::Arrange()
{
    const int h = m_mainGrid->BodyFontMetrics().tmHeight;
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        grid->Pane().SetRowHeight(h + 1);
    // The header rows count towards the height too; a hidden stored grid takes none, which leaves
    // the main grid the whole client area.
    const int storedHeight =
        m_hasStoredGrid
            ? (m_storedGrid->RowBase() + m_storedGrid->Pane().RowCount()) * h + StoredGridAllowance
            : 0;
    // While the stored grid is shown only it scrolls sideways; the main grid follows it.
    m_mainGrid->AllowHorizontalBar(!m_hasStoredGrid &&
                                   !HasBit(m_options, TableViewOptions::NoHorizontalBars));
    const RECT client = GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The stored grid keeps its full height and the main grid gets the rest: 300 pixels less 96
    // leaves 204, while a window only 80 high gives 0 rather than -16.
    const int mainHeight = std::max(height - storedHeight, 0);
    m_mainGrid->MoveWindow(0, 0, width, mainHeight, true);
    m_storedGrid->ShowWindow(m_hasStoredGrid ? SW_SHOW : SW_HIDE);
    m_storedGrid->MoveWindow(0, mainHeight, width, storedHeight, true);
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()}) grid->Layout();
}

void TVF_TableView::RefreshColumns(LONG columnCount)
{
    struct Place {
        EventGridControl* grid;
        int top;
        int firstColumn;
    };
    // Taken before the rebuild, which may move the grids. Both values count from the pane's first
    // cell, so the bases are added back when they are restored.
    const Place places[] = {
        {m_mainGrid.get(), m_mainGrid->Pane().TopRow(), m_mainGrid->Pane().FirstVisibleColumn()},
        {m_storedGrid.get(), m_storedGrid->Pane().TopRow(),
         m_storedGrid->Pane().FirstVisibleColumn()},
    };
    const int storedRows = m_storedGrid->Pane().RowCount();
    // Has to be worked out before RebuildColumns, which replaces the renderer's count with the new
    // one. Going from 10 columns to 6 counts as shrunk; 6 to 10, or no change, does not.
    const bool shrunk =
        m_mainRenderer != nullptr && m_mainRenderer->ClientColumnCount() > columnCount;
    if (shrunk)
        for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
            grid->ScrollToColumn(grid->ColumnBase(), grid->ColumnBase());
    for (TVF_Renderer* renderer : {m_mainRenderer, m_storedRenderer})
        if (renderer != nullptr) renderer->RebuildColumns();
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        RedrawWindow(grid->GetHandle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // New columns start the grid at its first one: a table that did not shrink is shown where
    // the user left it, across as well as down, since clients refresh on every change.
    if (!shrunk)
        for (const Place& place : places) {
            place.grid->ScrollRowsTo(place.top + place.grid->RowBase());
            place.grid->ScrollToColumn(place.firstColumn + place.grid->ColumnBase(),
                                       place.grid->ColumnBase());
        }
    // The stored grid is as tall as its rows.
    if (m_hasStoredGrid && m_storedGrid->Pane().RowCount() != storedRows) Arrange();
}

// Selections ------------------------------------------------------------------------------

EventGridControl* TVF_TableView::GridOf(LONG section) const
{
    // Only the stored-rows bit is tested, so a section without it, 0 as well as 8, means the main
    // grid.
    if ((section & StoredSection) == 0) return m_mainGrid.get();
    return m_hasStoredGrid ? m_storedGrid.get() : nullptr;
}

HRESULT TVF_TableView::SelectRows(LONG section, LONG firstRow, LONG endRow)
{
    EventGridControl* grid = GridOf(section);
    if (grid == nullptr) return S_OK;
    const int base = grid->RowBase();
    // A range that is empty, reversed or wholly within the header clears the selection instead.
    if (endRow > m_mainGrid->RowBase() && firstRow < endRow) {
        // The header row is not the grid's: a range from it starts at the first row.
        const int first = std::max<LONG>(firstRow, base) - base;
        // The end is exclusive and all columns are taken. With a base of 1, rows 0 to 4 become
        // first 0 and end 3, which selects the grid's rows 0, 1 and 2.
        grid->SetSelection({first, endRow - base, 0, grid->ColumnCount()}, false);
        grid->RevealRow(first);
    } else {
        grid->ClearSelection();
    }
    return S_OK;
}

HRESULT TVF_TableView::SelectColumnCells(LONG section, LONG displayColumn, LONG firstRow,
                                         LONG endRow)
{
    EventGridControl* grid = GridOf(section);
    if (grid == nullptr) return S_OK;
    const int column = displayColumn - grid->ColumnBase();
    // The ends are exclusive, so one column runs from column to column + 1. With a column base of
    // 1, display column 3 gives 2 and 3.
    if (endRow - firstRow >= 1)
        grid->SetSelection({firstRow - grid->RowBase(), endRow - grid->RowBase(), column, column + 1},
                           false);
    else
        grid->ClearSelection();
    // Done for an empty range too: the selection is cleared but the column still comes into view.
    grid->RevealColumn(column);
    return S_OK;
}

HRESULT TVF_TableView::ShowRow(LONG section, LONG row)
{
    EventGridControl* grid = GridOf(section);
    if (grid == nullptr) return S_OK;
    const int zeroBased = row - grid->RowBase();
    // A negative row, or one past the end, asks for the last rows. A header row does not: with a
    // base of 1, row 0 becomes -1 and is raised to 0, the first row.
    if (row < 0 || zeroBased >= grid->RowCount())
        grid->ScrollToBottom();
    else
        grid->RevealRow(std::max(zeroBased, 0));
    return S_OK;
}

void TVF_TableView::RepaintCell(LONG row, LONG displayColumn)
{
    // Header cells and leading columns lie outside the panes' own counting and would give negative
    // indexes.
    if (row < m_mainGrid->RowBase() || displayColumn < m_mainGrid->ColumnBase()) return;
    // The caller names no section, so the cell is repainted in both grids while the stored one is
    // shown.
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        if (grid == m_mainGrid.get() || m_hasStoredGrid)
            grid->Pane().InvalidateCell(row - grid->RowBase(), displayColumn - grid->ColumnBase());
}

void TVF_TableView::SetFollowLatest(bool follow)
{
    m_mainGrid->SetFollowLatest(follow);
    // The strip is null unless the main grid has one; its toggle is kept equal to the grid's
    // state.
    if (TVF_Grid::SnapGadgetWindowBase* strip = m_mainGrid->ButtonStrip()) strip->SetToggle(follow);
}

// Messages --------------------------------------------------------------------------------

bool TVF_TableView::EvEraseBkgnd(HDC) { return true; }

// The division drops the remainder and nothing is carried to the next message: a delta of 240
// scrolls two rows up, while 60 does nothing. Only the main grid scrolls.
void TVF_TableView::EvMouseWheel(UINT, int delta, const POINT&)
{
    // Whole notches only: a forward notch (+120) one row up.
    const int rows = -(delta / WheelStep);
    if (rows != 0) m_mainGrid->ScrollRowsBy(rows);
}

bool TVF_TableView::PreProcessMsg(MSG& message)
{
    // The base class goes first, and whatever it handles goes no further.
    if (OWL::TWindow::PreProcessMsg(message)) return true;
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
        // GetKeyState sets the high bit while a key is down, which makes the result negative.
        if (GetKeyState(VK_CONTROL) < 0) return false;
        return m_mainGrid->PreProcessMsg(message);
    }
    // Messages other than keys go through the dialog manager.
    return IsDialogMessageW(GetHandle(), &message) != FALSE;
}

// The column arrives counted with the leading columns, while FirstVisibleColumn leaves them out,
// hence the base added at the end. If the main grid stops at 7 and the stored grid at 5, both end
// at 5.
void TVF_TableView::OnFirstVisibleColumn(LONG column)
{
    m_mainGrid->ScrollToColumn(column, m_mainGrid->ColumnBase());
    if (!m_hasStoredGrid) return;
    m_storedGrid->ScrollToColumn(column, m_storedGrid->ColumnBase());
    // The main grid, narrower by its vertical bar, can scroll further than the stored grid:
    // both stop where the first stops, so that the statistics stay under their columns.
    const int first = std::min(m_mainGrid->Pane().FirstVisibleColumn(),
                               m_storedGrid->Pane().FirstVisibleColumn());
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        grid->ScrollToColumn(first + grid->ColumnBase(), grid->ColumnBase());
}

void TVF_TableView::OnColumnWidth(LONG column, LONG width)
{
    // Observers hear of the width first; then the manager stores it, and only then are the columns
    // rebuilt, since the renderers read their widths from the manager.
    const TVF_Grid::ColumnWidthRecord record{column, width};
    Notify(TVF_Grid::ColumnWidthChangedEvent, &record);
    m_manager->SetColumnWidth(0, column, width);
    if (m_mainRenderer != nullptr) RefreshColumns(m_mainRenderer->ClientColumnCount());
}

void TVF_TableView::OnColumnMoved(LONG from, LONG to)
{
    const TVF_Grid::ColumnMoveRecord record{from, to};
    Notify(TVF_Grid::ColumnMovedEvent, &record);
    // Observers have been told of the move by now, whether or not dragging is allowed. The
    // manager's order changes only with the option set, and the columns are rebuilt only if it
    // accepts the move.
    if (!HasBit(m_options, TableViewOptions::DraggableColumns)) return;
    if (SUCCEEDED(m_manager->MoveColumn(0, from, to)) && m_mainRenderer != nullptr)
        RefreshColumns(m_mainRenderer->ClientColumnCount());
}

// An event from either grid clears both, so no selection stays behind in the other.
void TVF_TableView::OnSelectionsCleared()
{
    m_mainGrid->ClearSelection();
    m_storedGrid->ClearSelection();
}

HRESULT TVF_TableView::OnChannelsChanged()
{
    // The names are replaced before the repaint so that the cells are drawn with the new ones; the
    // columns themselves are not rebuilt.
    ReadChannelNames();
    for (EventGridControl* grid : {m_mainGrid.get(), m_storedGrid.get()})
        RedrawWindow(grid->GetHandle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return S_OK;
}
