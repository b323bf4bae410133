// The table view window as the host and the user drive it: its option word, the grids' heights,
// the mouse wheel, keys with and without Ctrl, a shrinking table, a dragged title, the host's
// channel notification and the two grids' columns lined up.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kymora/document.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_title_bar.h"
#include "tableview/tests/grid_harness.h"
#include "tableview/tests/table_view_harness.h"

using grid_tests::MonitorDpi;
using table_tests::HarnessSetup;
using table_tests::TableViewHarness;

namespace {

// Left, top, right and bottom in the parent's client area.
std::array<LONG, 4> ChildRect(HWND child, HWND parent)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

int HeightOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

void Drag(POINT from, POINT to)
{
    standin::mouse_down(standin::MouseButton::left, from.x, from.y);
    standin::mouse_move(to.x, to.y);
    standin::mouse_up(standin::MouseButton::left, to.x, to.y);
    standin::pump_messages();
}

std::vector<std::wstring> ColumnTitles(TVF_Grid::EventGridControl& grid)
{
    std::vector<std::wstring> titles;
    for (int i = 0; i < grid.Pane().ColumnCount(); ++i)
        titles.push_back(grid.Pane().ColumnAt(i)->Title.CStr());
    return titles;
}

// Where each column of a grid begins, in the table view's client area.
std::vector<LONG> ColumnEdges(TVF_Grid::EventGridControl& grid, HWND view)
{
    const TVF_Grid::GridPane& pane = grid.Pane();
    POINT origin{0, 0};
    MapWindowPoints(pane.GetHandle(), view, &origin, 1);
    std::vector<LONG> edges;
    for (int i = 0; i < pane.ColumnCount(); ++i)
        edges.push_back(origin.x + pane.ColumnAt(i)->Left - pane.HorizontalOffset());
    return edges;
}

}  // namespace

TEST(TableView, TheOptionWordSetsBothGridsAndTheStoredGridsPlace)
{
    const struct {
        ULONG options;
        bool editable, wholeRows, draggable, noBars, suppressed, strip, stored;
    } cases[] = {
        // The Hemodynamics Table's word: bits 3, 4, 5, 6 and 9.
        {632, false, true, true, false, false, true, false},
        {632 | 0x2, false, true, true, false, false, true, true},
        {0x1, true, false, false, false, false, false, false},
        {0x1A2, false, false, false, true, true, false, true},
        // No horizontal bars, also for a main grid alone.
        {0x80, false, false, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        TableViewHarness h(HarnessSetup{.options = c.options});
        SCOPED_TRACE(c.options);
        EXPECT_EQ(h.view().Options(), c.options);
        for (auto* grid : {&h.mainGrid(), &h.storedGrid()}) {
            EXPECT_EQ(grid->Editable(), c.editable);
            EXPECT_EQ(grid->WholeRowMode(), c.wholeRows);
            EXPECT_EQ(grid->ColumnsDraggable(), c.draggable);
            EXPECT_TRUE(grid->ColumnsResizable());
            EXPECT_EQ(grid->SelectionSuppressed(), c.suppressed);
            EXPECT_EQ(grid->MenuItemSource(), &h.client) << "CreateView's last argument";
        }
        // While the stored grid shows, only it scrolls sideways.
        EXPECT_EQ(h.mainGrid().HorizontalBarAllowed(), !c.stored && !c.noBars);
        EXPECT_EQ(h.storedGrid().HorizontalBarAllowed(), !c.noBars);
        EXPECT_EQ(h.mainGrid().ButtonStrip() != nullptr, c.strip);
        EXPECT_EQ(h.storedGrid().ButtonStrip(), nullptr);
        EXPECT_EQ(IsWindowVisible(h.storedGrid().GetHandle()) != FALSE, c.stored);
        EXPECT_EQ(h.view().HasStoredGrid(), c.stored);

        // A hidden stored grid takes no room and no selection; a shown one takes both.
        EXPECT_EQ(h.view().SelectRows(0x10, 1, 3), S_OK);
        EXPECT_EQ(h.storedGrid().Selection().Block.IsValid(), c.stored);
        EXPECT_EQ(HeightOf(h.mainGrid().GetHandle()) == 400, !c.stored);
    }
}

TEST(TableView, TheStoredGridIsAsTallAsItsRowsAndTheMainGridTakesTheRest)
{
    TableViewHarness h(HarnessSetup{.options = 634});
    // h: the main grid's font height. The stored grid holds its header band and its rows at h
    // each, with 32 pixels for titles and a scroll bar; both grids' rows are h + 1 high.
    const int fontHeight = h.mainGrid().BodyFontMetrics().tmHeight;
    const auto expectHeights = [&](int storedRows) {
        const int stored = (1 + storedRows) * fontHeight + 32;
        EXPECT_EQ(ChildRect(h.storedGrid().GetHandle(), h.view().GetHandle()),
                  (std::array<LONG, 4>{0, 400 - stored, 600, 400}));
        EXPECT_EQ(ChildRect(h.mainGrid().GetHandle(), h.view().GetHandle()),
                  (std::array<LONG, 4>{0, 0, 600, 400 - stored}));
        for (auto* grid : {&h.mainGrid(), &h.storedGrid()})
            EXPECT_EQ(grid->Pane().RowHeight(), fontHeight + 1);
    };
    expectHeights(4);
    h.client.storedRows = 6;
    ASSERT_EQ(h.manager().Refresh(0), S_OK);
    expectHeights(6);
    ASSERT_EQ(h.manager().SetOptions(632), S_OK);
    EXPECT_EQ(ChildRect(h.mainGrid().GetHandle(), h.view().GetHandle()), (std::array<LONG, 4>{0, 0, 600, 400}));
    EXPECT_FALSE(IsWindowVisible(h.storedGrid().GetHandle()));
}

TEST(TableView, TheWheelScrollsTheMainGridByWholeNotches)
{
    TableViewHarness h;
    h.client.rows = 100;
    ASSERT_EQ(h.manager().Refresh(0), S_OK);
    h.mainGrid().ScrollRowsTo(11);  // row 10 on top
    const struct {
        int delta;
        int top;
    } cases[] = {{-240, 12}, {60, 12}, {-119, 12}, {120, 11}, {360, 8}, {-120, 9}};
    for (const auto& c : cases) {
        SendMessageW(h.view().GetHandle(), WM_MOUSEWHEEL,
                     MAKEWPARAM(0, static_cast<WORD>(c.delta)), MAKELPARAM(10, 10));
        EXPECT_EQ(h.mainGrid().Pane().TopRow(), c.top) << c.delta;
    }
}

TEST(TableView, KeysGoToTheMainGridUnlessCtrlIsHeld)
{
    TableViewHarness h;
    ASSERT_EQ(h.view().SelectRows(8, 3, 4), S_OK);
    MSG down{h.view().GetHandle(), WM_KEYDOWN, VK_DOWN, 1, 0, {}};
    standin::key_down(VK_CONTROL);
    standin::pump_messages();
    EXPECT_FALSE(h.view().PreProcessMsg(down)) << "left to the host";
    EXPECT_EQ(h.mainGrid().Selection().Block.RowStart, 2);
    standin::key_up(VK_CONTROL);
    standin::pump_messages();
    EXPECT_TRUE(h.view().PreProcessMsg(down));
    EXPECT_EQ(h.mainGrid().Selection().Block.RowStart, 3) << "the selection moved down a row";
}

TEST(TableView, AShrinkingTableScrollsBackToItsFirstColumnAndAGrowingOneKeepsItsRows)
{
    TableViewHarness h(HarnessSetup{.options = 634});
    h.client.columns = 16;
    h.client.rows = 100;
    ASSERT_EQ(h.manager().Refresh(0), S_OK);
    h.mainGrid().ScrollRowsTo(41);
    h.storedGrid().ScrollToColumn(9, 1);
    standin::pump_messages();
    // The stored grid's scroll brings the main grid along.
    EXPECT_EQ(h.storedGrid().Pane().FirstVisibleColumn(), 8);
    EXPECT_EQ(h.mainGrid().Pane().FirstVisibleColumn(), 8);
    h.client.columns = 18;
    ASSERT_EQ(h.manager().Refresh(0), S_OK);
    EXPECT_EQ(h.mainGrid().Pane().TopRow(), 40);
    EXPECT_EQ(h.mainGrid().Pane().FirstVisibleColumn(), 8);

    h.client.columns = 12;
    ASSERT_EQ(h.manager().Refresh(0), S_OK);
    EXPECT_EQ(h.mainGrid().Pane().FirstVisibleColumn(), 0);
    EXPECT_EQ(h.storedGrid().Pane().FirstVisibleColumn(), 0);
}

TEST(TableView, ADraggedTitleMovesTheColumnAndASizedOneKeepsItsWidth)
{
    for (const ULONG options : {632ul, 632ul & ~0x10ul}) {
        TableViewHarness h(HarnessSetup{.options = options});
        grid_tests::EventLog log;
        static_cast<ISubject&>(h.view()).Attach(&log);
        const auto inTitles = [&](int x) {
            return h.mainGrid().TitleBar().ClientToScreen({x, 5});
        };
        // Column 1's title (pixels 0 to 89) dropped on column 3 (182 to 271).
        Drag(inTitles(40), inTitles(220));
        const bool draggable = options & 0x10;
        EXPECT_EQ(log.events, draggable ? std::vector<std::string>{"8014000a:1,3"}
                                        : std::vector<std::string>{})
            << options;
        EXPECT_EQ(ColumnTitles(h.mainGrid()),
                  draggable ? (std::vector<std::wstring>{L"H2", L"H3", L"H1"})
                            : (std::vector<std::wstring>{L"H1", L"H2", L"H3"}));
        // Column 1's divider (at 89) dragged to 140: its width is the manager's.
        log.events.clear();
        Drag(inTitles(89), inTitles(140));
        LONG width = 0;
        h.manager().GetColumnWidth(0, 1, &width);
        EXPECT_EQ(width, 140) << options;
        EXPECT_EQ(h.mainGrid().Pane().ColumnAt(0)->Width, 140);
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events.back(), "80140007:1,140");
        static_cast<ISubject&>(h.view()).Detach(&log);
    }
}

TEST(TableView, TheHostsChannelNotificationReadsTheChannelNamesAgain)
{
    TableViewHarness h;
    EXPECT_EQ(h.view().ChannelNames().size(), 2u);
    EXPECT_EQ(h.view().ChannelNames().at(1), VSK::String(L"Volume"));
    h.recording->channel(1).set_title(L"Volume (calibrated)");
    h.recording->add_channel(L"ECG", L"mV");
    EXPECT_EQ(h.SendHostNotification(0), 0u) << "not the view's";
    EXPECT_EQ(h.view().ChannelNames().at(1), VSK::String(L"Volume"));
    EXPECT_EQ(h.SendHostNotification(4), 1u);
    ASSERT_EQ(h.view().ChannelNames().size(), 3u);
    EXPECT_EQ(h.view().ChannelNames().at(1), VSK::String(L"Volume (calibrated)"));
    EXPECT_EQ(&h.mainGrid().GetChannelNames(), &h.view().ChannelNames());
    EXPECT_EQ(&h.storedGrid().GetChannelNames(), &h.view().ChannelNames());
    // Destroyed, the view has left the host's view.
    h.manager().DestroyView(0);
    EXPECT_EQ(h.SendHostNotification(4), 0u);
}

// The statistics stand under the columns they summarise: both grids' columns begin at the same
// pixels of the view, at either resolution, after a column is widened in the titles, with the
// table scrolled sideways by either grid, and after a row label too wide for its column widened
// one grid's.
TEST(TableView, BothGridsColumnsBeginAtTheSamePixels)
{
    for (const UINT dpi : {96u, 192u}) {
        SCOPED_TRACE(dpi);
        const MonitorDpi monitor(dpi);
        TableViewHarness h(HarnessSetup{.options = 634});
        h.client.columns = 16;
        h.client.rows = 100;
        ASSERT_EQ(h.manager().Refresh(0), S_OK);
        const HWND view = h.view().GetHandle();
        const auto expectAligned = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(ColumnEdges(h.storedGrid(), view), ColumnEdges(h.mainGrid(), view));
            EXPECT_EQ(h.storedGrid().RowNumberWidth(), h.mainGrid().RowNumberWidth());
        };
        expectAligned("laid out");

        const TVF_Grid::GridPane& pane = h.mainGrid().Pane();
        const POINT divider =
            h.mainGrid().TitleBar().ClientToScreen({pane.ColumnAt(1)->Right() - 1, 5});
        Drag(divider, {divider.x + 50, divider.y});
        ASSERT_EQ(pane.ColumnAt(1)->Width, h.storedGrid().Pane().ColumnAt(1)->Width);
        expectAligned("a column widened");

        h.storedGrid().ScrollToColumn(9, 1);
        standin::pump_messages();
        expectAligned("scrolled to column 9");
        h.storedGrid().ScrollColumnsToEnd();
        standin::pump_messages();
        expectAligned("scrolled to the end");
        // The view made as wide as lets the stored grid show its last six columns whole, so
        // that the main grid, narrower by its vertical bar, shows only five: the main grid's
        // keys scroll it past where the stored grid can go.
        const TVF_Grid::GridPane& stored = h.storedGrid().Pane();
        const int lastSix = stored.TotalWidth(stored.ColumnCount() - 6);
        const int width = 600 + lastSix - stored.GetClientRect().right;
        ASSERT_EQ(h.manager().SetLayout(0, 0, 0, width, 400, 60, 100, 100), S_OK);
        standin::pump_messages();
        ASSERT_LT(pane.GetClientRect().right, stored.GetClientRect().right);
        MSG right{h.view().GetHandle(), WM_KEYDOWN, VK_RIGHT, 1, 0, {}};
        for (int i = 0; i < 20; ++i) h.view().PreProcessMsg(right);
        standin::pump_messages();
        expectAligned("the main grid's keys scrolled it to its end");
        EXPECT_EQ(pane.FirstVisibleColumn(), stored.FirstColumnOfLastPage()) << "as far as both go";

        h.client.texts[{StoredSection, 2, 0}] = L"Standard deviation";
        ASSERT_EQ(h.manager().Refresh(0), S_OK);
        RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        standin::pump_messages();
        EXPECT_GT(h.storedGrid().RowNumberWidth(),
                  6 * h.mainGrid().BodyFontMetrics().tmAveCharWidth)
            << "the long label widened the row numbers";
        expectAligned("a long label");
    }
}
