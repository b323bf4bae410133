/*
 * Drives a table view manager and checks the columns its grids show, the calls its client hears
 * and the layout bytes it saves. At the centre is a map that gives, for each display column, the
 * data column shown there; moves, refreshes and loaded records change it, and cell text,
 * selections and notifications are translated through it. Entry 0 has no counterpart among the
 * grid's own columns, so display column 1 is grid column 0. The steps within a test build on one
 * another, so their order matters.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/bin_stream.h"
#include "foundation/xvsk.h"
#include "controls/ux_button_gadget.h"
#include "platform/win32/messages.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/snap_gadget_window.h"
#include "tableview/tests/table_view_harness.h"

using table_tests::HarnessSetup;
using table_tests::TableViewHarness;

namespace {

// A layout record as its writer lays it out: unsigned 32-bit values, least significant byte
// first.
std::string Record(const std::vector<ULONG>& values)
{
    // Each value is appended as four bytes, zeros included: 1337, which is 0x539, becomes 0x39,
    // 0x05, 0, 0.
    std::string bytes;
    for (const ULONG value : values)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
    return bytes;
}

// Returns the whole layout as one string, so a single comparison shows whether anything in it
// changed.
std::string Saved(TVF_TableViewMgr& manager)
{
    std::stringbuf buffer(std::ios::out);
    VSK::BinOStream out(&buffer);
    EXPECT_EQ(manager.SaveLayout(&out), S_OK);
    return buffer.str();
}

// Hands the result back unchecked and lets exceptions through, because the tests also load records
// that must be refused.
HRESULT Load(TVF_TableViewMgr& manager, const std::string& bytes)
{
    std::stringbuf buffer(bytes, std::ios::in);
    VSK::BinIStream in(&buffer);
    return manager.LoadLayout(&in);
}

// Reads the titles from the grid itself, in display order, so a change that reached the manager's
// map but not the window would be noticed.
std::vector<std::wstring> Titles(TVF_Grid::EventGridControl& grid)
{
    std::vector<std::wstring> titles;
    for (int i = 0; i < grid.Pane().ColumnCount(); ++i)
        titles.push_back(grid.Pane().ColumnAt(i)->Title.CStr());
    return titles;
}

// The widths as the grid holds them, without the extra 10 that the saved record carries.
std::vector<int> Widths(TVF_Grid::EventGridControl& grid)
{
    std::vector<int> widths;
    for (int i = 0; i < grid.Pane().ColumnCount(); ++i)
        widths.push_back(grid.Pane().ColumnAt(i)->Width);
    return widths;
}

}  // namespace

TEST(TableViewManager, TranslatesColumnsBothWaysAndInWhatTheGridsReport)
{
    TableViewHarness h(HarnessSetup{.options = 0x210});  // cells, not whole rows
    TVF_TableViewMgr& manager = h.manager();
    // Display column 1 dragged behind column 3: the window shows data columns 0, 2, 3, 1.
    ASSERT_EQ(manager.MoveColumn(0, 1, 3), S_OK);
    // Entry 1 is taken out of {0, 1, 2, 3}, which leaves {0, 2, 3}, and is put back at position 3.
    EXPECT_EQ(manager.Layout().Map(), (std::vector<ULONG>{0, 2, 3, 1}));
    // Either end outside the map is refused, and nothing moves.
    for (const auto& [from, to] : {std::pair{1, 4}, std::pair{4, 1}, std::pair{1, -1}}) {
        EXPECT_EQ(manager.MoveColumn(0, from, to), E_FAIL) << from << "->" << to;
        EXPECT_EQ(manager.Layout().Map(), (std::vector<ULONG>{0, 2, 3, 1}));
    }

    // Display columns outside the map, 7 and -1, succeed and pass through unchanged.
    const struct {
        LONG display;
        LONG data;
    } columns[] = {{0, 0}, {1, 2}, {2, 3}, {3, 1}, {7, 7}, {-1, -1}};
    for (const auto& c : columns) {
        TableCellPosition cell{};
        EXPECT_EQ(manager.DisplayToData(0, 5, c.display, &cell), S_OK);
        EXPECT_EQ(cell.row, 5);
        EXPECT_EQ(cell.column, c.data) << c.display;
        // Columns outside the map do not come back the same way; the lookup of data column 9 below
        // covers that case.
        if (c.data < 0 || c.data > 3) continue;
        EXPECT_EQ(manager.DataToDisplay(0, 5, c.data, &cell), S_OK);
        EXPECT_EQ(cell.column, c.display) << c.data;
        EXPECT_EQ(cell.row, 5);
    }
    // A data column the window does not show gives no cell at all, its row discarded.
    TableCellPosition unknown{};
    EXPECT_EQ(manager.DataToDisplay(0, 5, 9, &unknown), S_OK);
    EXPECT_EQ(unknown.row, 0);
    EXPECT_EQ(unknown.column, 0);

    // A client's column is selected where the window shows it: data column 1 at display 3.
    ASSERT_EQ(manager.SelectColumnCells(8, 1, 2, 4), S_OK);
    const TVF_Grid::GridBlock& block = h.mainGrid().Selection().Block;
    // The request counts rows from 1 with an exclusive end, so 2 to 4 becomes the zero-based rows
    // 1 to 3. Display column 3 is grid column 2.
    EXPECT_EQ((std::vector<int>{block.RowStart, block.RowEnd, block.ColumnStart, block.ColumnEnd}),
              (std::vector<int>{1, 3, 2, 3}));
    h.client.calls.clear();

    // The renderers read, and the client hears, its own columns.
    VSK::String text;
    manager.GetCellText(8, 5, 1, VSK::StringOutParam(text));
    EXPECT_EQ(text, VSK::String(L"r5c2"));
    // Each run is column, first row, end row. Only the column is translated: display 1 becomes
    // data 2 and display 3 becomes data 1.
    const TableSelectionRun runs[] = {{1, 1, 3}, {3, 2, 4}};
    EXPECT_EQ(manager.OnSelectionChanged(8, runs, 2), S_OK);
    EXPECT_EQ(manager.OnCellCommand(0x12, 0, 1), S_OK);
    // The client gets -1 for on, although 1 was passed in, and 0 for off.
    EXPECT_EQ(manager.OnFollowLatestToggled(8, 1), S_OK);
    EXPECT_EQ(manager.OnFollowLatestToggled(8, 0), S_OK);
    EXPECT_EQ(h.client.calls, (std::vector<std::string>{"select 8 [2,1,3 1,2,4]",
                                                        "command 18,0,2", "follow 8,-1",
                                                        "follow 8,0"}));
    // The strip's toggle comes the same way.
    h.client.calls.clear();
    h.mainGrid().SendMessage(WM_COMMAND, TVF_Grid::FollowLatestCommand);
    EXPECT_EQ(h.client.calls, (std::vector<std::string>{"follow 8,-1"}));
}

TEST(TableViewManager, WithoutAWindowFailsWhatNeedsOne)
{
    // Created directly and not through the harness, whose manager already has its grids.
    ComPtr<ITableViewManager> manager;
    ASSERT_EQ(TVF_TableViewMgr::CreateInstance(manager.ReleaseAndGetAddressOf()), S_OK);
    ITableViewManager& m = *manager.Get();
    EXPECT_EQ(m.Refresh(0), E_FAIL);
    EXPECT_EQ(m.RedrawCell(0, 1, 1), E_FAIL);
    EXPECT_EQ(m.SelectRows(0, 1, 2), E_FAIL);
    EXPECT_EQ(m.SelectColumnCells(0, 1, 1, 2), E_FAIL);
    EXPECT_EQ(m.SetOptions(632), E_FAIL);
    EXPECT_EQ(m.AddToDataPad(0), E_FAIL);
    EXPECT_EQ(m.ShowRow(0, 1), E_FAIL);
    EXPECT_EQ(m.SetFollowLatest(0, 1), E_FAIL);
    EXPECT_EQ(m.ExportCsv(0, nullptr), E_FAIL);
    // Succeeds with nothing to destroy, so a caller need not know whether a view was ever made.
    EXPECT_EQ(m.DestroyView(0), S_OK);
    EXPECT_EQ(m.Reserved14(1, 2, 3, 4), E_NOTIMPL);
    EXPECT_EQ(m.SetLayout(0, 0, 0, 10, 10, 60, 100, 100), S_OK);

    table_tests::TwoSectionClient client;
    OWL::TWindow frame(nullptr, L"Frame");
    frame.Create();
    // Creation is refused without a parent window, and below without either of the first two
    // client interfaces.
    EXPECT_EQ(m.CreateView(632, nullptr, nullptr, nullptr, &client, &client, &client, nullptr),
              E_FAIL);
    EXPECT_EQ(m.CreateView(632, frame.GetHandle(), nullptr, nullptr, nullptr, &client, &client,
                           nullptr),
              E_FAIL);
    EXPECT_EQ(m.CreateView(632, frame.GetHandle(), nullptr, nullptr, &client, nullptr, &client,
                           nullptr),
              E_FAIL);
    // Made without a host context, the window shows no data and columns pass as they are.
    ASSERT_EQ(m.CreateView(632, frame.GetHandle(), nullptr, nullptr, &client, &client, &client,
                           nullptr),
              S_OK);
    // The cast is valid because CreateInstance of this same class made the object; it gives access
    // to members outside the interface.
    auto& concrete = static_cast<TVF_TableViewMgr&>(m);
    EXPECT_EQ(concrete.View()->MainRenderer(), nullptr);
    LONG width = 0;
    // With no map there is no column count to check against, so even column 9 succeeds with the
    // default 100. A manager with data refuses a column past its last one.
    EXPECT_EQ(concrete.GetColumnWidth(0, 9, &width), S_OK);
    EXPECT_EQ(width, 100);
    TableCellPosition cell{};
    concrete.DisplayToData(0, 1, 2, &cell);
    EXPECT_EQ(cell.column, 2);
}

TEST(TableViewManager, KeepsTheUsersColumnsWhileTheTableGrowsAndLosesThemWhenItShrinks)
{
    TableViewHarness h;
    TVF_TableViewMgr& manager = h.manager();
    // A rebuild holds the plain default width, which reads 10 pixels narrower.
    LONG width = 0;
    EXPECT_EQ(manager.GetColumnWidth(0, 1, &width), S_OK);
    EXPECT_EQ(width, 90);
    EXPECT_EQ(manager.SetColumnWidth(0, 2, 150), S_OK);
    EXPECT_EQ(manager.GetColumnWidth(0, 2, &width), S_OK);
    EXPECT_EQ(width, 150);
    // The table has four columns, 0 to 3, so 4 is the first one refused.
    EXPECT_EQ(manager.SetColumnWidth(0, 4, 150), E_FAIL);
    EXPECT_EQ(manager.GetColumnWidth(0, 4, &width), E_FAIL);
    EXPECT_EQ(width, 100) << "the default width with the failure";
    ASSERT_EQ(manager.MoveColumn(0, 1, 3), S_OK);
    // The record holds the width plus 10, by data column.
    EXPECT_EQ(Saved(manager), Record({2, 4, 0, 2, 3, 1, 100, 100, 160, 100, 1337}));

    h.client.columns = 6;
    ASSERT_EQ(manager.Refresh(0), S_OK);
    // Growing from 4 to 6 columns keeps the user's order and adds data columns 4 and 5 at the end.
    EXPECT_EQ(Titles(h.mainGrid()),
              (std::vector<std::wstring>{L"H2", L"H3", L"H1", L"H4", L"H5"}));
    // H2 keeps its 150 in first place; the others show the default 100 less 10.
    EXPECT_EQ(Widths(h.mainGrid()), (std::vector<int>{150, 90, 90, 90, 90}));
    EXPECT_EQ(Widths(h.storedGrid()), Widths(h.mainGrid())) << "one layout for both grids";

    // Data column 2 still exists among the three left, yet its width of 150 is lost too: a shrink
    // resets the whole layout, not just the columns that went away.
    h.client.columns = 3;
    ASSERT_EQ(manager.Refresh(0), S_OK);
    EXPECT_EQ(Titles(h.mainGrid()), (std::vector<std::wstring>{L"H1", L"H2"}));
    EXPECT_EQ(Widths(h.mainGrid()), (std::vector<int>{90, 90}));
    EXPECT_EQ(Saved(manager), Record({2, 3, 0, 1, 2, 100, 100, 100, 1337}));
}

TEST(TableViewManager, LoadsWholeLayoutRecordsOnlyAndChangesNothingForAnyOther)
{
    TableViewHarness h;
    TVF_TableViewMgr& manager = h.manager();
    // The map differs from the plain order and no two widths match, so a width stored under the
    // wrong column would show.
    const std::string version2 = Record({2, 4, 0, 3, 1, 2, 100, 60, 210, 45, 1337});
    ASSERT_EQ(Load(manager, version2), S_OK);
    EXPECT_EQ(manager.Layout().Map(), (std::vector<ULONG>{0, 3, 1, 2}));
    LONG width = 0;
    manager.GetColumnWidth(0, 1, &width);
    EXPECT_EQ(width, 35) << "display 1 shows data 3: 45 held";
    EXPECT_EQ(Saved(manager), version2);

    // Version 1 has no widths: every column takes the default, as a rebuild gives it.
    ASSERT_EQ(Load(manager, Record({1, 3, 2, 0, 1, 1337})), S_OK);
    // A version 1 record is written back as version 2, with the default widths filled in.
    EXPECT_EQ(Saved(manager), Record({2, 3, 2, 0, 1, 100, 100, 100, 1337}));
    manager.GetColumnWidth(0, 2, &width);
    EXPECT_EQ(width, 90);

    // Puts back a layout unlike the default, so that a refused record which reset or partly
    // applied anything would be caught.
    ASSERT_EQ(Load(manager, version2), S_OK);
    std::vector<std::string> broken;
    // Adds every cut of the 44-byte record, from nothing to 43 bytes, including cuts inside a
    // value and one that lacks only the last byte.
    for (std::size_t length = 0; length < version2.size(); ++length)
        broken.push_back(version2.substr(0, length));
    for (const std::vector<ULONG>& values : std::vector<std::vector<ULONG>>{
             {2, 4, 0, 3, 1, 2, 100, 60, 210, 45, 1336},        // end marker
             {2, 4, 0, 3, 3, 2, 100, 60, 210, 45, 1337},        // a column twice
             {2, 4, 0, 3, 1, 4, 100, 60, 210, 45, 1337},        // a column past the count
             {2, 4, 0, 3, 1, 2, 100, 60, 0x7FFFFFFF, 45, 1337},  // wider than any screen
             {2, 4, 0, 3, 1, 2, 100, 60, 9, 45, 1337},          // less than no width
             {2, 0xFFFFFFFF, 0, 1, 2, 3, 1337},                  // a count the record lacks
             {1, 2, 1, 1, 1337},
         })
        broken.push_back(Record(values));
    // The layout is compared after every record, so a failure points to the record that caused the
    // change.
    for (const std::string& record : broken) {
        EXPECT_EQ(Load(manager, record), E_FAIL) << record.size();
        EXPECT_EQ(Saved(manager), version2) << "unchanged after " << record.size() << " bytes";
    }

    // A version above 2 is reported by an exception and not by E_FAIL. If Load returned normally,
    // the next line would fail the test.
    try {
        Load(manager, Record({3, 4, 0, 1, 2, 3, 1337}));
        ADD_FAILURE() << "a newer record is refused by an exception";
    } catch (const XVSK& refused) {
        // The code has its top bit set, so it is compared as unsigned to avoid a mismatch of sign.
        EXPECT_EQ(static_cast<ULONG>(refused.Code()), 0xA0048205u);
    }
    EXPECT_EQ(Saved(manager), version2);
}

TEST(TableViewManager, FollowingTheLatestRowSetsTheStripWithoutTellingTheClientAndHoldsTheView)
{
    TableViewHarness h;
    TVF_TableViewMgr& manager = h.manager();
    // Sixty rows are more than a page, so that scrolling to the end can move the view.
    h.client.rows = 60;
    ASSERT_EQ(manager.Refresh(0), S_OK);
    const auto* strip = h.mainGrid().ButtonStrip();
    ASSERT_NE(strip, nullptr) << "option bit 9";
    ASSERT_EQ(manager.SetFollowLatest(0, 1), S_OK);
    EXPECT_TRUE(h.mainGrid().FollowLatest());
    EXPECT_EQ(strip->Button()->GetButtonState(), OWL::TButtonGadget::Down);
    // Only a toggle that comes from the grid is passed on as a "follow" call; one set through the
    // manager changes the strip's button silently.
    EXPECT_TRUE(h.client.calls.empty()) << "no notification";

    // While following, the view stays where the latest rows keep it.
    EXPECT_EQ(manager.ShowRow(0, -1), S_OK);
    EXPECT_EQ(h.mainGrid().Pane().TopRow(), 0);
    ASSERT_EQ(manager.SetFollowLatest(0, 0), S_OK);
    EXPECT_EQ(strip->Button()->GetButtonState(), OWL::TButtonGadget::Up);
    // Row -1 stands for the end of the table.
    EXPECT_EQ(manager.ShowRow(0, -1), S_OK);
    const int visible = h.mainGrid().Pane().VisibleRows();
    EXPECT_EQ(h.mainGrid().Pane().TopRow(), 60 - visible) << "the last full page";
    // Rows count from 1 here, so row 1 brings the view back to top row 0.
    EXPECT_EQ(manager.ShowRow(0, 1), S_OK);
    EXPECT_EQ(h.mainGrid().Pane().TopRow(), 0);
}
