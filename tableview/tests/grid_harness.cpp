/*
 * Puts a real grid into a popup frame and turns what it tells its client, observer and renderer
 * into text that tests compare as strings. GridHarness wires one TestClient in as data source,
 * action handler and menu source, attaches an EventLog, creates the windows, sets columns and rows
 * and pumps the messages. It empties both logs last, so a test starts with nothing recorded. From
 * then on they grow in call order until a test clears them.
 */
#include "tableview/tests/grid_harness.h"

#include <sstream>

#include "foundation/wide_string.h"
#include "platform/com/query_interface.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_title_bar.h"
#include "tableview/row_numbers_pane.h"

namespace grid_tests {

namespace {

// Commas without spaces, as the expected strings of the tests need: {2, 5, 1} becomes "2,5,1".
std::string Join(std::initializer_list<long> values)
{
    std::ostringstream out;
    bool first = true;
    for (long v : values) {
        out << (first ? "" : ",") << v;
        first = false;
    }
    return out.str();
}

}  // namespace

// Refuses whatever is asked for, so the grid reaches the client through the typed pointers the
// harness passes to its setters.
HRESULT TestClient::QueryInterface(REFIID, void** object)
{
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT TestClient::GetCellText(LONG section, LONG row, LONG column, IVSKString** text)
{
    if (logQueries) calls.push_back("text " + Join({section, row, column}));
    // A cell set to an empty string counts as found and stays empty; one never set gets its
    // position, such as "r2c3". The section plays no part.
    const auto found = texts.find({row, column});
    const std::wstring value =
        found != texts.end() ? found->second
                             : L"r" + std::to_wstring(row) + L"c" + std::to_wstring(column);
    *text = VSK::String(value).GetInterface();
    return S_OK;
}

HRESULT TestClient::GetCellFlags(LONG section, LONG row, LONG column, ULONG* value)
{
    if (logQueries) calls.push_back("flags " + Join({section, row, column}));
    const auto found = flags.find({row, column});
    *value = found != flags.end() ? found->second : 0;
    return S_OK;
}

HRESULT TestClient::GetColumnCount(LONG, LONG* count)
{
    *count = 0;
    return E_NOTIMPL;
}

HRESULT TestClient::GetTitle(LONG, IVSKString** text)
{
    *text = VSK::String(L"Test").GetInterface();
    return S_OK;
}

HRESULT TestClient::GetRowCount(LONG, LONG* count)
{
    *count = 0;
    return E_NOTIMPL;
}

HRESULT TestClient::OnSelectionChanged(LONG section, const TableSelectionRun* runs, LONG count)
{
    std::string line = "select " + std::to_string(section) + " [";
    for (LONG i = 0; i < count; ++i)
        line += (i != 0 ? " " : "") + Join({runs[i].column, runs[i].firstRow, runs[i].endRow});
    // A null pointer is told apart from an empty array: "select 8 [] null" against "select 8 []".
    // Null must come with a count of 0, as the loop reads runs.
    calls.push_back(line + (runs == nullptr ? "] null" : "]"));
    return S_OK;
}

HRESULT TestClient::OnCellCommand(LONG section, LONG row, LONG column)
{
    calls.push_back("command " + Join({section, row, column}));
    return S_OK;
}

HRESULT TestClient::OnCellValue(LONG section, LONG row, LONG column, IVSKString* value)
{
    const VSK::String text = VSK::String::FromValue(value);
    std::string narrow;
    for (const wchar_t* p = text.CStr(); *p != 0; ++p) narrow += static_cast<char>(*p);
    calls.push_back("value " + Join({section, row, column}) + " \"" + narrow + "\"");
    return S_OK;
}

HRESULT TestClient::OnCellState(LONG section, LONG value, LONG row, LONG column, LONG state)
{
    calls.push_back("state " + Join({section, value, row, column, state}));
    // A value of 1 asks whether a cell may be cleared: clearAnswer 1 lets the clearing go on, 0
    // stops it.
    return value == 1 ? clearAnswer : S_OK;
}

HRESULT TestClient::OnFollowLatestToggled(LONG reserved, LONG pressed)
{
    calls.push_back("follow " + Join({reserved, pressed}));
    return S_OK;
}

HRESULT TestClient::GetItemCount(LONG, LONG, LONG, LONG* count)
{
    *count = static_cast<LONG>(items.size());
    return S_OK;
}

HRESULT TestClient::GetItemText(LONG, LONG, LONG, LONG item, IVSKString** text)
{
    *text = VSK::String(items.at(static_cast<std::size_t>(item))).GetInterface();
    return S_OK;
}

std::vector<std::string> TestClient::Calls(const std::string& kind) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.compare(0, kind.size() + 1, kind + " ") == 0) found.push_back(call);
    return found;
}

HRESULT EventLog::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<EventLog, IObserver>(IID_IObserver)};
    return query_interface_from_table(this, interfaces, iid, object);
}

HRESULT EventLog::OnAttached(ISubject* subject)
{
    // Not the plain event: an observer hears only what it subscribes to.
    for (ULONG id : {TVF_Grid::FirstVisibleColumnEvent, TVF_Grid::ColumnWidthChangedEvent,
                     TVF_Grid::ColumnMovedEvent})
        subject->Subscribe(this, id, 0);
    return S_OK;
}

HRESULT EventLog::OnEvent(ISubject*, ULONG eventId, ULONG, const void* payload)
{
    const auto* words = static_cast<const LONG*>(payload);
    std::ostringstream line;
    line << std::hex << eventId << std::dec << ":" << words[0];
    // The first visible column event is logged with one number, so no second word is read. The
    // others give two: column 2 set to 80 reads "80140007:2,80", the id in hex, the rest in
    // decimal.
    if (eventId != TVF_Grid::FirstVisibleColumnEvent) line << "," << words[1];
    events.push_back(line.str());
    return S_OK;
}

void RecordingRenderer::BeginColumn(int row, int, int column, int)
{
    columnsBegun.emplace_back(column, row);
}

// Returning false ends the column's pass without DrawCell; true has it called for each cell.
bool RecordingRenderer::DrawCells(HDC, const RECT&, TVF_Grid::RowPosCursor&, int, int,
                                  int* widestOut, int*)
{
    *widestOut = widest;
    return eachCell;
}

void RecordingRenderer::WriteRowLabel(int, int, std::wostream& label) { label << rowLabel; }

void RecordingRenderer::SetCellColours(HDC dc, int row, int rowBase, int column, int columnBase,
                                       int kind, COLORREF accent)
{
    m_grid.SetCellColours(dc, row, rowBase, column, columnBase, kind, accent);
}

void RecordingRenderer::DrawCell(HDC, const RECT&, int row, int, int column, int, bool selected)
{
    cells.push_back(std::to_string(row) + "," + std::to_string(column) + (selected ? "*" : ""));
}

GridHarness::GridHarness(const GridSetup& setup)
{
    standin::reset_input();
    m_frame = std::make_unique<OWL::TWindow>(nullptr, L"Frame");
    m_frame->Attr.Style = WS_POPUP | WS_VISIBLE;
    m_frame->Attr.W = setup.width;
    m_frame->Attr.H = setup.height;
    m_grid = std::make_unique<TVF_Grid::EventGridControl>(m_frame.get());
    m_grid->Attr.W = setup.width;
    m_grid->Attr.H = setup.height;
    m_grid->SetHasButtonStrip(setup.strip);
    m_grid->SetWholeRowMode(setup.wholeRows);
    m_grid->SetEditable(setup.editable);
    m_grid->SuppressVerticalBar(setup.suppressVerticalBar);
    m_grid->SetDataSource(&client);
    m_grid->SetUserActionHandler(&client);
    m_grid->SetMenuItemSource(&client);
    m_grid->SetActionCookie(8);
    m_grid->SetDataCookie(8);
    m_grid->SetNotificationSpan(1, 0);
    m_grid->RowNumbersWindow().SetWidth(setup.rowNumberWidth);
    m_grid->Attach(&events);
    // The grid has no Create call of its own; it is made as the frame's child, so its attributes
    // and modes are set before this.
    m_frame->Create();
    SetColumns(setup.widths);
    m_grid->SetRowCount(setup.rows, 0);
    // SetColumns laid the grid out before it had its rows, so it is laid out again with the row
    // count known.
    m_grid->Layout();
    standin::pump_messages();
    // Has to follow the pumping, or calls caused by queued messages would end up in the test's
    // log.
    client.Clear();
    events.events.clear();
}

GridHarness::~GridHarness()
{
    // Detached while both are alive. The members then go in reverse order of declaration, grid,
    // frame, event log, client, so the client outlives the grid.
    m_grid->Detach(&events);
    standin::reset_input();
}

TVF_Grid::GridPane& GridHarness::pane() { return m_grid->Pane(); }

// Replaces whatever columns there were; an empty list leaves none. Titles count from 1 and indexes
// from 0. Widths must not be negative, as they are cast to unsigned.
void GridHarness::SetColumns(const std::vector<int>& widths)
{
    pane().RemoveAllColumns();
    for (std::size_t i = 0; i < widths.size(); ++i)
        pane().AppendColumn(std::make_unique<TVF_Grid::UniformGridColumn>(
            VSK::String(L"Title " + std::to_wstring(i + 1)), static_cast<int>(i),
            static_cast<std::uint32_t>(widths[i]), m_grid->BodyFont()));
    m_grid->Layout();
}

POINT GridHarness::InPane(int x, int y) { return pane().ClientToScreen({x, y}); }

POINT GridHarness::InTitles(int x, int y) { return m_grid->TitleBar().ClientToScreen({x, y}); }

POINT GridHarness::InRowNumbers(int x, int y)
{
    return m_grid->RowNumbersWindow().ClientToScreen({x, y});
}

// The column must exist, since ColumnAt gives null for a missing one. With Left 61, Width 60, row
// height 16 and no scrolling, row 5 gives x = 61 + 30 = 91 and y = 80 + 8 = 88. A cell scrolled
// out of view gives a point outside the pane.
POINT GridHarness::CellCentre(int row, int column)
{
    const TVF_Grid::GridColumn& c = *pane().ColumnAt(column);
    return InPane(c.Left - pane().HorizontalOffset() + c.Width / 2,
                  row * pane().RowHeight() - pane().VerticalOffset() + pane().RowHeight() / 2);
}

}  // namespace grid_tests
