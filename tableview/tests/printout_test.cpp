#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/printing.h"
#include "tableview/grid_page_layout.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_printout.h"
#include "tableview/printer_font.h"
#include "tableview/tests/grid_harness.h"
#include "tableview/tvf_renderer.h"

using grid_tests::GridHarness;
using grid_tests::GridSetup;
using grid_tests::MonitorDpi;
using TVF_Grid::DistributeColumns;
using TVF_Grid::DistributeRows;
using TVF_Grid::PageColumnSpan;

namespace TVF_Grid {
std::ostream& operator<<(std::ostream& out, const PageColumnSpan& s)
{
    return out << "{" << s.first << "," << s.end << "," << s.offset << "}";
}
}  // namespace TVF_Grid

TEST(GridPrintoutLayout, PagesDownHoldWholeRows)
{
    // 1000 units a page, 31 a row: 32 rows a page, so 129 rows need a fifth page for the last.
    const auto plain = DistributeRows(129, 31, 0, 1000);
    EXPECT_EQ(plain.firstPage, 32);
    EXPECT_EQ(plain.perPage, 32);
    EXPECT_EQ(plain.pagesDown, 5);
    EXPECT_EQ(DistributeRows(128, 31, 0, 1000).pagesDown, 4);
    // Titles of 50 take 100 from the first page: (1000 − 100) / 31 = 29 rows, then 32 a page.
    const auto titled = DistributeRows(129, 31, 50, 1000);
    EXPECT_EQ(titled.firstPage, 29);
    EXPECT_EQ(titled.pagesDown, 5);  // 29 + 3 × 32 = 125 < 129
    EXPECT_EQ(DistributeRows(125, 31, 50, 1000).pagesDown, 4);
    EXPECT_EQ(DistributeRows(0, 31, 50, 1000).pagesDown, 1);
    // A row taller than the page still makes progress: one row a page.
    const auto tall = DistributeRows(3, 2000, 600, 1000);
    EXPECT_EQ(tall.firstPage, 1);
    EXPECT_EQ(tall.perPage, 1);
    EXPECT_EQ(tall.pagesDown, 3);
}

TEST(GridPrintoutLayout, PageColumnsByPaperWidths)
{
    struct Case {
        std::vector<int> widths;
        int labels;
        std::vector<PageColumnSpan> pages;
    } cases[] = {
        {{300, 300, 300}, 0, {{0, 3, 0}}},
        {{400, 400, 400}, 0, {{0, 2, 0}, {2, 3, 0}}},
        {{400, 400}, 0, {{0, 2, 0}}},
        {{400, 400}, 250, {{0, 1, 250}, {1, 2, 0}}},  // the labels narrow the first page
        {{}, 250, {{0, 0, 250}}},
        // A wide column after more than half a page starts there and runs on: 600..3100.
        {{600, 2500, 50}, 0, {{0, 2, 0}, {1, 2, -400}, {1, 2, -1400}, {1, 3, -2400}}},
        // After less than half a page it starts a fresh one.
        {{200, 2500}, 0, {{0, 1, 0}, {1, 2, 0}, {1, 2, -1000}, {1, 2, -2000}}},
        {{2500}, 0, {{0, 0, 0}, {0, 1, 0}, {0, 1, -1000}, {0, 1, -2000}}},
        {{2000}, 600, {{0, 1, 600}, {0, 1, -400}, {0, 1, -1400}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistributeColumns(c.widths, c.labels, 1000), c.pages)
            << c.widths.size() << " columns, labels " << c.labels;
}

namespace {

// A grid of 12 rows and two 100-pixel columns drawn by a table renderer, printed on the
// printer's A4 page at 600 dpi.
struct PrintFixture {
    PrintFixture()
    {
        harness.client.rowCount = 13;
        harness.client.columnCount = 3;
        for (LONG c = 0; c < 3; ++c) harness.client.flags[{0, c}] = TableCellFlags::Header;
        renderer = new TVF_Renderer(harness.grid());
        renderer->AddRef();
        harness.grid().Pane().SetRenderer(renderer);
        renderer->SetSources(nullptr, &harness.client, &harness.client, 8);
        renderer->RebuildColumns();
        // The printer's resolution is the process's: a print job before this one may have left it
        // at another.
        standin::set_printer_dpi(600);
        printer = CreateDCW(L"WINSPOOL", L"Printer", nullptr, nullptr);
    }
    ~PrintFixture()
    {
        DeleteDC(printer);
        harness.grid().Pane().SetRenderer(nullptr);
        renderer->Release();
    }

    TVF_Grid::GridPrintout* MakePrintout(bool labels)
    {
        auto* printout = new TVF_Grid::GridPrintout(nullptr, &harness.client, 8, &harness.grid(),
                                                    VSK::String(L"Table"), labels, true);
        printout->AddRef();
        printout->BeginPrinting(&page, printer, nullptr);
        return printout;
    }

    // The client rows whose cells of `column` were read while printing page 0.
    std::vector<LONG> RowsPrinted(TVF_Grid::GridPrintout& printout, LONG column)
    {
        harness.client.logQueries = true;
        harness.client.Clear();
        printout.PrintPage(0, nullptr);
        harness.client.logQueries = false;
        return harness.client.TextRowsRead(column);
    }

    GridHarness harness{GridSetup{12, {}, 400, 300}};
    TVF_Renderer* renderer;
    HDC printer;
    RECT page{300, 300, 4661, 6716};
};

}  // namespace

TEST(GridPrintout, PaperWidthsAndPageCount)
{
    PrintFixture fixture;
    auto* printout = fixture.MakePrintout(false);
    LONG count = 0;
    printout->GetPageCount(&count);
    // 100 screen pixels at 96 dpi are 625 printer units at 600 dpi.
    EXPECT_EQ(printout->ColumnWidths(), (std::vector<int>{625, 625}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(printout->HasPage(0), S_OK);
    EXPECT_EQ(printout->HasPage(1), S_FALSE);
    printout->Release();
}

TEST(GridPrintout, PrintsTheSelectedRowsWhileItLives)
{
    PrintFixture fixture;
    TVF_Grid::EventGridControl& grid = fixture.harness.grid();
    grid.SetRowLabelsFromRenderer(true);
    grid.SetSelection({4, 7, 0, 2}, false);  // client rows 5 to 7
    auto* printout = fixture.MakePrintout(true);
    EXPECT_TRUE(grid.Printing());
    EXPECT_EQ(grid.RowCount(), 3);
    LONG count = 0;
    printout->GetPageCount(&count);
    EXPECT_EQ(fixture.RowsPrinted(*printout, 1), (std::vector<LONG>{5, 6, 7}));
    EXPECT_EQ(fixture.RowsPrinted(*printout, 2), (std::vector<LONG>{5, 6, 7}));
    // The row labels, from column 0: once for the label width, once drawn.
    const std::vector<LONG> labels = fixture.RowsPrinted(*printout, 0);
    EXPECT_EQ(std::set<LONG>(labels.begin(), labels.end()), (std::set<LONG>{5, 6, 7}));
    printout->Release();
    EXPECT_FALSE(grid.Printing());
    EXPECT_EQ(grid.RowCount(), 12);
}

// The printer's fonts are the screen's scaled by the resolutions, each truncated. The grid's
// 10-point fonts are MulDiv(10, dpi, 72) pixels high on the screen, 13 at 96 dpi and 27 at 192,
// with no width: at 600 dpi 13 × 600 / 96 = 81.25 and 27 × 600 / 192 = 84.375, so 81 and 84,
// a line 1.4 × 81 = 113.4 and 1.4 × 84 = 117.6 high. A font of a set width scales the same way
// across, and a height given as a character's (negative) truncates towards zero.
TEST(GridPrintout, PrinterFontsAreTheScreenFontsScaledByTheResolutions)
{
    struct Case {
        UINT screenDpi;
        LONG gridFontHeight, printedGridFontHeight, lineHeight;
        LONG madeHeight, madeWidth;
        LONG printedHeight, printedWidth;
    } cases[] = {
        // −13 × 600 / 96 = −81.25, 5 × 600 / 96 = 31.25
        {96, 13, 81, 113, -13, 5, -81, 31},
        // −27 × 600 / 192 = −84.375, 11 × 600 / 192 = 34.375
        {192, 27, 84, 117, -27, 11, -84, 34},
    };
    const auto logFontOf = [](HFONT font) {
        LOGFONTW logical{};
        GetObjectW(font, sizeof logical, &logical);
        return logical;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a screen of " << c.screenDpi << " dpi");
        const MonitorDpi screen(c.screenDpi);
        PrintFixture fixture;
        const TVF_Grid::EventGridControl& grid = fixture.harness.grid();
        for (const HFONT gridFont : {grid.BodyFont(), grid.TitleFont()}) {
            ASSERT_EQ(logFontOf(gridFont).lfHeight, c.gridFontHeight);
            const HFONT printed = TVF_Grid::PrinterFont(gridFont, fixture.printer);
            EXPECT_EQ(logFontOf(printed).lfHeight, c.printedGridFontHeight);
            EXPECT_EQ(logFontOf(printed).lfWidth, 0);
            DeleteObject(printed);
        }
        LOGFONTW logical{};
        logical.lfHeight = c.madeHeight;
        logical.lfWidth = c.madeWidth;
        const HFONT made = CreateFontIndirectW(&logical);
        const HFONT printed = TVF_Grid::PrinterFont(made, fixture.printer);
        EXPECT_EQ(logFontOf(printed).lfHeight, c.printedHeight);
        EXPECT_EQ(logFontOf(printed).lfWidth, c.printedWidth);
        DeleteObject(printed);
        DeleteObject(made);

        auto* printout = fixture.MakePrintout(false);
        LONG count = 0;
        printout->GetPageCount(&count);
        EXPECT_EQ(printout->TitleHeight(), c.printedGridFontHeight);
        EXPECT_EQ(printout->LineHeight(), c.lineHeight);
        printout->Release();
    }
}
