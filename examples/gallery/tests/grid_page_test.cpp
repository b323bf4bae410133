#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "examples/gallery/grid_page.h"
#include "examples/gallery/pages.h"
#include "platform/win32/gdi.h"
#include "platform/win32/system_colors.h"

namespace {

TEST(GridPage, ATableOfTwoHundredRowsAtRowFiftyWithASelectionAndTheStrip)
{
    gallery::grid::Arguments arguments;
    arguments.table = gallery::grid::SampleTable(200, 12);
    arguments.rowStart = 52;  // rows 53..55 and columns 2..3 as the grid shows them
    arguments.rowEnd = 55;
    arguments.columnStart = 1;
    arguments.columnEnd = 3;
    arguments.topRow = 50;
    arguments.buttonStrip = true;
    const gallery::grid::Picture picture = gallery::grid::DrawGrid(arguments);
    const standin::Image& image = picture.image;
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 400);
    std::set<COLORREF> colours;
    for (int y = 0; y < image.height; y += 7)
        for (int x = 0; x < image.width; x += 7) colours.insert(image.color(x, y));
    EXPECT_GT(colours.size(), 5u);

    const int body = picture.titleBottom + 1;  // the first row's top in the picture
    ASSERT_GE(picture.columnRights.size(), 3u);
    for (const int right : picture.columnRights) {
        if (right < 760) {
            EXPECT_EQ(image.color(right, body + 5), GetSysColor(COLOR_3DLIGHT)) << right;
        }
    }
    // Row 53 (two below the top row) in column 2 is selected.
    EXPECT_EQ(image.color(picture.columnRights[0] + 3, body + 2 * 16 + 8),
              GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(image.color(picture.columnRights[3] + 3, body + 2 * 16 + 8), RGB(255, 255, 255));
    // The title band and the row numbers are button faces, where not selected.
    EXPECT_EQ(image.color(picture.columnRights[3] + 3, 3), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(image.color(picture.columnRights[0] + 3, 3), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(image.color(4, body + 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(image.color(4, body + 2 * 16 + 4), GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace

namespace {

bool Dark(COLORREF c, int limit)
{
    return GetRValue(c) <= limit && GetGValue(c) <= limit && GetBValue(c) <= limit;
}

// Whether the box [x0, x1] × [y0, y1] holds a pixel of exactly `colour`.
bool HasColour(const standin::Image& image, int x0, int x1, int y0, int y1, COLORREF colour)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (image.color(x, y) == colour) return true;
    return false;
}

// The printed rules lie over the cells, whole, and the texts and the labels' boxes keep clear
// of them; the title frames stand on the columns' edges.
TEST(GridPrintoutPage, RulesLieOverTheCellsAndClearOfTextsAndLabels)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("grid-rules-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const bool labels : {false, true}) {
        gallery::grid::Arguments arguments;
        arguments.table = gallery::grid::SampleTable(6, 3);
        arguments.rowLabels = labels;
        gallery::grid::PrintOptions options;
        options.dpi = 100;
        options.rowLabels = labels;
        options.pdf = (folder / "rules.pdf").wstring();
        options.pngPrefix = (folder / "rules").string();
        const gallery::grid::Printed printed = gallery::grid::PrintGrid(arguments, options);
        ASSERT_EQ(printed.result, 0);
        standin::Image image;
        ASSERT_TRUE(standin::load_png(options.pngPrefix + "-1.png", image));
        const int line = printed.lineHeight;
        const int bodyTop = 39 + 2 * printed.titleHeight;
        const auto dark = [&](int x, int y) { return Dark(image.color(x, y), 64); };
        // The page's content starts after the 10 mm margin (39 units) and the labels.
        const int left = 39 + printed.labelWidth;
        const int right = left + printed.columnWidths[0];
        SCOPED_TRACE(labels ? "row labels" : "no row labels");

        // The rule between columns 1 and 2 is whole, 4 units centred on the edge, in mid-row
        // and in the title band's frame line above.
        const int middle = bodyTop + line / 2;
        for (int x = right - 1; x <= right + 2; ++x) EXPECT_TRUE(dark(x, middle)) << x;
        EXPECT_TRUE(dark(right, 39 + printed.titleHeight)) << "the title frame's edge";

        // Under the first row's rule a white line, then the second row's text: the rule does
        // not cover its top. Right of the texts the rule gives its rows.
        const int away = right - 15;
        int ruleEnd = bodyTop + line - 4;
        while (ruleEnd < bodyTop + line + 4 && !dark(away, ruleEnd)) ++ruleEnd;
        ASSERT_TRUE(dark(away, ruleEnd)) << "a rule at the row's bottom";
        while (dark(away, ruleEnd + 1)) ++ruleEnd;
        bool gap = true;
        bool inked = false;
        for (int x = left + 2; x < left + 40; ++x) {
            gap = gap && !dark(x, ruleEnd + 1);
            for (int y = ruleEnd + 2; y < ruleEnd + line; ++y) inked = inked || dark(x, y);
        }
        EXPECT_TRUE(gap) << "white under the rule at " << ruleEnd + 1;
        EXPECT_TRUE(inked) << "the next row's text below it";

        if (labels) {
            // The row rules start at the cells: between two label boxes the page stays white.
            const int labelMiddle = (39 + left) / 2;
            const int boundary = bodyTop + line;
            EXPECT_FALSE(dark(labelMiddle, boundary)) << "no rule across the labels";
            EXPECT_TRUE(dark(labelMiddle, boundary - 2)) << "a box's bottom, one unit in";
            EXPECT_TRUE(dark(labelMiddle, boundary + 1)) << "the next box's top";
        }
    }
    std::filesystem::remove_all(folder);
}

// The width of the printout's dotted rules between the cells, in printer units.
constexpr int GridRuleWidth = 4;

// A printed page's title band: the top and bottom lines of its frames, the first two solid
// lines across the page's columns, and the frames' sides, which run through the band from top
// to bottom as no title's letters do.
struct TitleBand {
    int top = 0;
    int bottom = 0;
    std::vector<int> sides;
};

TitleBand TitleBandOf(const standin::Image& image)
{
    TitleBand band;
    std::vector<int> lines;
    for (int y = 0; y < image.height && lines.size() < 2; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < image.width; ++x) {
            run = Dark(image.color(x, y), 32) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > 600) lines.push_back(y);
    }
    if (lines.size() < 2) return band;
    band.top = lines[0];
    band.bottom = lines[1];
    for (int x = 0; x < image.width; ++x) {
        bool whole = true;
        for (int y = band.top; y <= band.bottom && whole; ++y) whole = Dark(image.color(x, y), 32);
        if (whole) band.sides.push_back(x);
    }
    return band;
}

// The grid-printout page prints its table from the screen it is drawn on: its columns are the
// same paper whatever that screen's resolution (columns of 100 pixels at 96 dpi are 104 units
// at the printer's 100 dpi, six to a page beside the row labels), and every column title stands
// whole inside its frame, clear of its right edge, which a title cut by its cell would reach.
// The fonts follow the screen's, rounded to its pixels, so the rows may fall a little apart.
TEST(GridPrintoutPage, TheSameColumnsFromEveryScreenWithTheirTitlesWhole)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("grid-screens-" + std::to_string(getpid()));
    std::vector<int> firstSides;
    for (const unsigned dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(testing::Message() << "a screen of " << dpi << " dpi");
        gallery::PageOptions options;
        options.dpi = dpi;
        options.folder = folder;
        const standin::Image page = gallery::GridPrintoutPage(options);
        ASSERT_EQ(page.width, 827);
        ASSERT_EQ(page.height, 1169);
        const TitleBand band = TitleBandOf(page);
        ASSERT_GT(band.bottom - band.top, 10);
        EXPECT_EQ(band.sides.size(), 7u) << "six titles a page";
        for (std::size_t i = 0; i + 1 < band.sides.size(); ++i) {
            const int right = band.sides[i + 1];
            bool inked = false, clear = true;
            // Above the ends of the body's rules, which their pen's width carries into the band.
            for (int y = band.top + 1; y < band.bottom - GridRuleWidth / 2; ++y) {
                for (int x = band.sides[i] + 1; x < right; ++x)
                    inked = inked || Dark(page.color(x, y), 64);
                for (int x = right - 3; x < right; ++x)
                    clear = clear && !Dark(page.color(x, y), 160);
            }
            EXPECT_TRUE(inked) << "a title in column " << i + 1;
            EXPECT_TRUE(clear) << "column " << i + 1 << "'s title clear of its right edge";
        }
        if (dpi == 96)
            firstSides = band.sides;
        else
            EXPECT_EQ(band.sides, firstSides) << "the columns' edges on the page printed from 96 dpi";
    }
    std::filesystem::remove_all(folder);
}

TEST(GridPrintoutPage, ATableOf300RowsAnd20ColumnsAt100Dpi)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("grid-printout-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    gallery::grid::Arguments arguments;
    arguments.table = gallery::grid::SampleTable(300, 20);
    gallery::grid::PrintOptions options;
    options.dpi = 100;
    options.pdf = (folder / "grid.pdf").wstring();
    options.pngPrefix = (folder / "page").string();
    const gallery::grid::Printed printed = gallery::grid::PrintGrid(arguments, options);
    ASSERT_EQ(printed.result, 0);

    // A4 at 100 dpi is 827 × 1169 pixels; 10 mm margins are 39: a page of 749 × 1091. A
    // column of 100 screen pixels at 96 dpi is 104 units: 7 fit a page, so 20 take 3.
    EXPECT_EQ(printed.columnWidths, std::vector<int>(20, 104));
    EXPECT_EQ(printed.pagesAcross, 3);
    const int h = printed.titleHeight;
    const int line = printed.lineHeight;
    ASSERT_GT(line, 0);
    const int firstPage = (1091 - 2 * h) / line;
    const int perPage = 1091 / line;
    const int down = 1 + (300 - firstPage + perPage - 1) / perPage;
    EXPECT_EQ(printed.pagesDown, down);
    EXPECT_EQ(printed.pages, 3 * down);
    EXPECT_TRUE(std::filesystem::exists(folder / "grid.pdf"));

    for (int page = 1; page <= 3 * down; ++page) {
        standin::Image image;
        ASSERT_TRUE(standin::load_png(options.pngPrefix + "-" + std::to_string(page) + ".png",
                                      image))
            << page;
        EXPECT_EQ(image.width, 827);
        EXPECT_EQ(image.height, 1169);
        // Every page holds a row at least: its bottom line alone darkens a band as wide as
        // the page's columns (over 700 pixels).
        int inked = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) inked += Dark(image.color(x, y), 64);
        EXPECT_GT(inked, 700) << page;
        const bool firstRow = page <= 3;
        const int bodyTop = 39 + (firstRow ? 2 * h : 0);
        // The first column's dotted right edge and its first row's bottom edge.
        EXPECT_TRUE(HasColour(image, 141, 146, bodyTop + 2, bodyTop + 3 * line, RGB(16, 16, 16)))
            << page;
        EXPECT_TRUE(HasColour(image, 45, 135, bodyTop + line - 3, bodyTop + line + 3,
                              RGB(16, 16, 16)))
            << page;
        // Titles on the first page row, framed in black along the page's top.
        bool framed = false;
        for (int y = 37; y <= 41 && !framed; ++y) framed = Dark(image.color(125, y), 32);
        EXPECT_EQ(framed, firstRow) << page;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
