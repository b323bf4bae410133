/*
 * Keeps at most one table window, together with the layout that maps its display columns to the
 * client's data columns. CreateView stores the client's data and action objects and hands the
 * window this object in their place, so cell questions and grid reports pass through DataColumnOf
 * on their way to the client. Client calls that name a data column go the other way, through
 * m_layout.DisplayColumn. The layout is separate from the window: DestroyView leaves it alone, and
 * it can be loaded or saved while no window exists. Commands that need the window return E_FAIL
 * until CreateView has made one.
 */
#include "tableview/tvf_table_view_mgr.h"

#include <algorithm>
#include <vector>

#include "foundation/wide_string.h"
#include "tableview/tvf_table_view.h"

TVF_TableViewMgr::TVF_TableViewMgr() = default;

// The window holds a plain pointer to this object, so it goes first, while the layout and the
// client pointers are still there. Left to member destruction, m_view would go last, after
// m_layout, because members are destroyed in reverse order of declaration.
TVF_TableViewMgr::~TVF_TableViewMgr() { DestroyView(0); }

HRESULT TVF_TableViewMgr::CreateInstance(ITableViewManager** manager)
{
    if (manager == nullptr) return E_POINTER;
    auto* created = new TVF_TableViewMgr;
    // The count starts at 0, so this is the one reference the caller receives and must release.
    created->AddRef();
    *manager = created;
    return S_OK;
}

// The window -------------------------------------------------------------------------------

HRESULT TVF_TableViewMgr::CreateView(ULONG options, HWND parent, IUnknown* hostContext,
                                     IUnknown* hostSubject, ITableDataManager* data,
                                     ITableStoredRowInfo* storedRows,
                                     ITableUserActionHandler* actions, IListGenerator* menuItems)
{
    // The other arguments may be null: a null action handler silences the reports, and a null host
    // context skips Setup below.
    if (parent == nullptr || data == nullptr || storedRows == nullptr) return E_FAIL;
    OWL::TWindow* parentWindow = OWL::TWindow::FromHandle(parent);
    if (parentWindow == nullptr) return E_FAIL;
    // The old window goes before the new one is made, so a failure in Create leaves the manager
    // with no window at all.
    DestroyView(0);
    auto view = std::make_unique<TVF_TableView>(parentWindow, this, hostContext, hostSubject);
    if (!view->Create()) return E_FAIL;
    // Stored only once Create has succeeded; until then ShowsColumns is false, and calls that come
    // back from the new window get the answers for a window without columns.
    m_view = std::move(view);
    // Set before the count below, since ClientColumnCount gives 0 without a data object. No
    // reference is added here or for m_actions.
    m_data = data;
    m_actions = actions;
    // A layout with the client's number of columns is kept, so one loaded before the window was
    // created, or left from an earlier window, still applies.
    if (ClientColumnCount() != m_layout.Size()) RebuildColumns();
    if (hostContext == nullptr) return S_OK;
    return m_view->Setup(options, this, storedRows, this, menuItems);
}

HRESULT TVF_TableViewMgr::SetLayout(LONG, LONG x, LONG y, LONG width, LONG height,
                                    LONG rowNumberWidth, LONG columnWidth, LONG viewValue)
{
    // A new default width rebuilds the columns; the same width again leaves the present layout as
    // it is. The width is stored even when there is no window or data object yet.
    if (columnWidth != m_layout.DefaultWidth()) {
        m_layout.SetDefaultWidth(columnWidth);
        RebuildColumns();
    }
    if (m_view) m_view->SetLayout(x, y, width, height, rowNumberWidth, columnWidth, viewValue);
    return S_OK;
}

HRESULT TVF_TableViewMgr::DestroyView(LONG)
{
    if (!m_view) return S_OK;
    // The view leaves the host while it is still a complete object. A second call finds no view
    // and succeeds, which lets CreateView and the destructor call this unconditionally.
    m_view->DetachFromHost();
    m_view.reset();
    return S_OK;
}

HRESULT TVF_TableViewMgr::Refresh(LONG)
{
    if (!m_view || m_data == nullptr) return E_FAIL;
    const LONG count = ClientColumnCount();
    // With a layout of 5 columns, a client that now has 3 causes a rebuild, as the map would still
    // name columns that are gone; a client with 7 only grows it. The layout is brought up to date
    // before the view refreshes from it.
    if (count < m_layout.Size())
        RebuildColumns();
    else
        m_layout.Grow(count);
    m_view->RefreshColumns(count);
    return S_OK;
}

HRESULT TVF_TableViewMgr::RedrawCell(LONG, LONG row, LONG dataColumn)
{
    if (!m_view) return E_FAIL;
    // A negative result means the layout has no place for the column; the repaint then goes to
    // cell 0, 0 instead of failing.
    const LONG display = m_layout.DisplayColumn(dataColumn);
    if (display < 0)
        m_view->RepaintCell(0, 0);
    else
        m_view->RepaintCell(row, display);
    return S_OK;
}

HRESULT TVF_TableViewMgr::SelectRows(LONG section, LONG firstRow, LONG endRow)
{
    if (!m_view) return E_FAIL;
    return m_view->SelectRows(section, firstRow, endRow);
}

HRESULT TVF_TableViewMgr::SelectColumnCells(LONG section, LONG dataColumn, LONG firstRow,
                                            LONG endRow)
{
    if (!m_view) return E_FAIL;
    // A column without a place in the layout falls back to display column 0.
    const LONG display = std::max<LONG>(m_layout.DisplayColumn(dataColumn), 0);
    return m_view->SelectColumnCells(section, display, firstRow, endRow);
}

HRESULT TVF_TableViewMgr::SetOptions(ULONG options)
{
    if (!m_view) return E_FAIL;
    m_view->SetOptions(options);
    return S_OK;
}

HRESULT TVF_TableViewMgr::AddToDataPad(LONG)
{
    if (!m_view) return E_FAIL;
    return m_view->AddToDataPad();
}

HRESULT TVF_TableViewMgr::LoadLayout(IBinInStream* stream)
{
    if (stream == nullptr) return E_POINTER;
    return m_layout.Load(*stream);
}

HRESULT TVF_TableViewMgr::SaveLayout(IBinOutStream* stream)
{
    if (stream == nullptr) return E_POINTER;
    return m_layout.Save(*stream);
}

HRESULT TVF_TableViewMgr::ShowRow(LONG section, LONG row)
{
    if (!m_view) return E_FAIL;
    // While the view follows the latest rows, a request to show another row is dropped and still
    // reported as a success.
    if (m_followLatest) return S_OK;
    return m_view->ShowRow(section, row);
}

HRESULT TVF_TableViewMgr::SetFollowLatest(LONG, LONG state)
{
    if (!m_view) return E_FAIL;
    m_followLatest = state != 0;
    m_view->SetFollowLatest(m_followLatest);
    return S_OK;
}

HRESULT TVF_TableViewMgr::ExportCsv(LONG, IVSKString* path)
{
    if (!m_view) return E_FAIL;
    return m_view->ExportCsv(path);
}

// Columns ----------------------------------------------------------------------------------

bool TVF_TableViewMgr::ShowsColumns() const
{
    // The tests run in this order because each one needs the pointer checked before it.
    return m_view && m_view->MainRenderer() != nullptr &&
           m_view->MainRenderer()->ClientColumnCount() > 0;
}

LONG TVF_TableViewMgr::DataColumnOf(LONG displayColumn) const
{
    if (!ShowsColumns() || !m_layout.HoldsDisplay(displayColumn)) return displayColumn;
    return static_cast<LONG>(m_layout.DataColumn(displayColumn));
}

LONG TVF_TableViewMgr::ClientColumnCount() const
{
    LONG count = 0;
    // Section 0 stands for the whole table here. The result code is not looked at, so a call that
    // writes nothing leaves the count at 0.
    if (m_data != nullptr) m_data->GetColumnCount(0, &count);
    return count;
}

void TVF_TableViewMgr::RebuildColumns()
{
    if (m_data != nullptr) m_layout.Rebuild(ClientColumnCount());
}

HRESULT TVF_TableViewMgr::DisplayToData(LONG, LONG row, LONG displayColumn,
                                        TableCellPosition* cell)
{
    if (cell == nullptr) return E_POINTER;
    *cell = {row, DataColumnOf(displayColumn)};
    return S_OK;
}

HRESULT TVF_TableViewMgr::DataToDisplay(LONG, LONG row, LONG dataColumn, TableCellPosition* cell)
{
    if (cell == nullptr) return E_POINTER;
    // A column the layout cannot place gives cell 0, 0 with S_OK, so the row is lost as well.
    const LONG display = m_layout.DisplayColumn(dataColumn);
    *cell = display >= 0 ? TableCellPosition{row, display} : TableCellPosition{0, 0};
    return S_OK;
}

HRESULT TVF_TableViewMgr::MoveColumn(LONG, LONG from, LONG to)
{
    return m_layout.Move(from, to) ? S_OK : E_FAIL;
}

HRESULT TVF_TableViewMgr::GetColumnWidth(LONG, LONG displayColumn, LONG* width)
{
    if (width == nullptr) return E_POINTER;
    if (ShowsColumns() && m_layout.HoldsDisplay(displayColumn)) {
        *width = m_layout.PixelWidth(displayColumn);
        return S_OK;
    }
    *width = m_layout.DefaultWidth();
    // Without columns the default width is a valid answer; once columns are shown, an index
    // outside the layout still gets the default width but with E_FAIL.
    return ShowsColumns() ? E_FAIL : S_OK;
}

HRESULT TVF_TableViewMgr::SetColumnWidth(LONG, LONG displayColumn, LONG width)
{
    // Before the main grid shows columns the width is ignored, not kept for later.
    if (!ShowsColumns()) return S_OK;
    if (!m_layout.HoldsDisplay(displayColumn)) return E_FAIL;
    m_layout.SetPixelWidth(displayColumn, width);
    return S_OK;
}

// The grids' reports -----------------------------------------------------------------------

HRESULT TVF_TableViewMgr::OnSelectionChanged(LONG section, const TableSelectionRun* runs,
                                             LONG count)
{
    if (m_actions == nullptr || !ShowsColumns()) return S_OK;
    // Only the column of a run changes: if display column 2 shows data column 5, the run (2, 10,
    // 20) reaches the client as (5, 10, 20).
    std::vector<TableSelectionRun> translated;
    if (runs != nullptr)
        for (LONG i = 0; i < count; ++i)
            translated.push_back({DataColumnOf(runs[i].column), runs[i].firstRow, runs[i].endRow});
    // For an empty selection the client gets a pointer to this zeroed run with a count of 0, never
    // a null pointer.
    static const TableSelectionRun none{};
    return m_actions->OnSelectionChanged(section, translated.empty() ? &none : translated.data(),
                                         static_cast<LONG>(translated.size()));
}

HRESULT TVF_TableViewMgr::OnCellCommand(LONG section, LONG row, LONG column)
{
    if (m_actions == nullptr || !ShowsColumns()) return S_OK;
    return m_actions->OnCellCommand(section, row, DataColumnOf(column));
}

HRESULT TVF_TableViewMgr::OnCellValue(LONG section, LONG row, LONG column, IVSKString* value)
{
    if (m_actions == nullptr || !ShowsColumns()) return S_OK;
    return m_actions->OnCellValue(section, row, DataColumnOf(column), value);
}

HRESULT TVF_TableViewMgr::OnCellState(LONG section, LONG value, LONG row, LONG column,
                                      LONG state)
{
    if (m_actions == nullptr || !ShowsColumns()) return S_OK;
    return m_actions->OnCellState(section, value, row, DataColumnOf(column), state);
}

HRESULT TVF_TableViewMgr::OnFollowLatestToggled(LONG reserved, LONG pressed)
{
    if (m_actions == nullptr || !ShowsColumns()) return S_OK;
    // Any nonzero value is passed on as -1, so a pressed value of 1 arrives as -1.
    return m_actions->OnFollowLatestToggled(reserved, pressed != 0 ? -1 : 0);
}

// The renderers' questions -----------------------------------------------------------------

HRESULT TVF_TableViewMgr::GetCellText(LONG section, LONG row, LONG column, IVSKString** text)
{
    if (text == nullptr) return E_POINTER;
    // With no data object or no columns the cell reads as empty text, and the client is not asked.
    if (m_data == nullptr || !ShowsColumns()) {
        *text = VSK::String().GetInterface();
        return S_OK;
    }
    return m_data->GetCellText(section, row, DataColumnOf(column), text);
}

HRESULT TVF_TableViewMgr::GetCellFlags(LONG section, LONG row, LONG column, ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    if (m_data == nullptr || !ShowsColumns()) {
        *flags = 1;
        return S_OK;
    }
    return m_data->GetCellFlags(section, row, DataColumnOf(column), flags);
}

HRESULT TVF_TableViewMgr::GetColumnCount(LONG section, LONG* count)
{
    // There is no column to translate, so unlike the cell questions this does not wait for
    // ShowsColumns.
    if (m_data == nullptr) return E_FAIL;
    return m_data->GetColumnCount(section, count);
}

HRESULT TVF_TableViewMgr::Reserved6(LONG first, LONG second)
{
    if (m_data == nullptr) return E_FAIL;
    return m_data->Reserved6(first, second);
}

HRESULT TVF_TableViewMgr::GetTitle(LONG section, IVSKString** text)
{
    if (m_data == nullptr) return E_FAIL;
    return m_data->GetTitle(section, text);
}
