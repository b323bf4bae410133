#include <gtest/gtest.h>

#include <set>

#include "examples/gallery/table_view_page.h"
#include "platform/win32/gdi.h"
#include "platform/win32/system_colors.h"

namespace {

bool IsDark(COLORREF c) { return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64; }

TEST(TableViewPage, TheViewWithItsStoredRowsSelectionAndStripBesideItsPrintedPage)
{
    for (const unsigned dpi : {96u, 192u}) {
        const gallery::table_view::Picture picture =
            gallery::table_view::DrawTableView({.dpi = dpi});
        const standin::Image& image = picture.image;
        SCOPED_TRACE(dpi);
        // The view is 720 × 440 at 96 DPI, scaled with the screen; the page printed at
        // 100 dpi is A4, 827 × 1169.
        const int scale = static_cast<int>(dpi) / 96;
        EXPECT_EQ(picture.view.right - picture.view.left, 720 * scale);
        EXPECT_EQ(picture.view.bottom - picture.view.top, 440 * scale);
        EXPECT_EQ(picture.printed.right - picture.printed.left, 827);
        EXPECT_EQ(picture.printed.bottom - picture.printed.top, 1169);
        EXPECT_GE(image.width, picture.printed.right);
        EXPECT_GE(image.height, picture.printed.bottom);
        std::set<COLORREF> colours;
        for (int y = picture.view.top; y < picture.view.bottom; y += 5)
            for (int x = picture.view.left; x < picture.view.right; x += 5)
                colours.insert(image.color(x, y));
        EXPECT_GT(colours.size(), 5u) << "not blank";

        // The stored grid lies at the view's bottom; under its four rows the row numbers'
        // column shows the button face.
        EXPECT_EQ(picture.storedGrid.bottom, picture.view.bottom);
        EXPECT_EQ(picture.mainGrid.bottom, picture.storedGrid.top);
        EXPECT_EQ(image.color(picture.storedGrid.left + 6, picture.storedGrid.bottom - 4),
                  GetSysColor(COLOR_BTNFACE));
        // The selected loop's row has the selection's colour.
        EXPECT_EQ(image.color(picture.selected.x, picture.selected.y),
                  GetSysColor(COLOR_HIGHLIGHT));
        // The printed page: white at its margin, its labels' boxes inked within the first
        // 100 units of the content.
        EXPECT_EQ(image.color(picture.printed.left + 10, picture.printed.top + 10),
                  RGB(255, 255, 255));
        int inked = 0;
        for (int x = picture.printed.left + 39; x < picture.printed.left + 139; ++x)
            inked += IsDark(image.color(x, picture.printed.top + 300)) ? 1 : 0;
        EXPECT_GT(inked, 0) << "a label's box";
    }
}

}  // namespace
