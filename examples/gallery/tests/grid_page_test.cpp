#include <gtest/gtest.h>

#include <set>

#include "examples/gallery/grid_page.h"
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
