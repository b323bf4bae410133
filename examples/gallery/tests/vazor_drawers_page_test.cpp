#include <gtest/gtest.h>

#include <set>

#include "examples/gallery/sheet.h"
#include "examples/gallery/vazor_drawers_page.h"

namespace {

using namespace gallery::vazor;

// The grid's grey 160 / 256 = 0.625 lightened by 0.15: 0.681, 174 / 256.
constexpr COLORREF MajorLines = RGB(174, 174, 174);

// The rows of a column of the lane inked in a colour.
std::size_t RowsOf(const DrawersPanel& panel, LONG x, COLORREF colour)
{
    std::size_t rows = 0;
    for (LONG y = panel.lane.top; y < panel.lane.bottom; ++y)
        rows += panel.image.color(x, y) == colour ? 1 : 0;
    return rows;
}

TEST(VazorDrawersPage, MarksEachBeatAtItsTickAndDrawsTheGridAtTheHostsTimeSteps)
{
    for (const unsigned dpi : {96u, 192u}) {
        SCOPED_TRACE(dpi);
        const DrawersPicture picture = DrawDrawers({dpi});
        ASSERT_EQ(picture.panels.size(), 3u);
        const int width = static_cast<int>(DrawersPaneWidth * dpi / 96);
        const int height = static_cast<int>(DrawersPaneHeight * dpi / 96);
        const int caption = static_cast<int>(gallery::CaptionHeight * dpi / 96);
        EXPECT_GE(picture.image.width, width + 2 * gallery::PageMargin);
        EXPECT_EQ(picture.image.height, gallery::PageMargin + 3 * (caption + height + gallery::PageMargin));
        std::set<COLORREF> colours;
        for (int y = 0; y < picture.image.height; y += 3)
            for (int x = 0; x < picture.image.width; x += 3) colours.insert(picture.image.color(x, y));
        EXPECT_GT(colours.size(), 6u) << "not blank";

        for (const std::size_t shown : {0u, 1u}) {
            SCOPED_TRACE(shown);
            const DrawersPanel& panel = picture.panels[shown];
            EXPECT_EQ(panel.image.width, width);
            const LONG middle = (panel.lane.top + panel.lane.bottom) / 2;
            // Each beat's tick t at its record's column floor(t x den / num), filled in the
            // colour the host gives the detector's events.
            int marked = 0;
            for (std::size_t record = 0; record < panel.beats.size(); ++record)
                for (const LONG tick : panel.beats[record]) {
                    const LONGLONG x = panel.recordColumns[record] + tick * panel.denominator / panel.numerator;
                    if (x < panel.lane.left || x >= panel.lane.right) continue;
                    EXPECT_EQ(panel.image.color(static_cast<int>(x), middle), BeatColour) << tick;
                    ++marked;
                }
            EXPECT_GE(marked, 5);
        }

        // The host's time grid: minor lines the least 1, 2 or 5 x 10^k seconds that keeps them
        // 10 pixels apart at 96 DPI (20 at 192): at 5 ticks a column at 96 DPI, 0.005 s a
        // pixel, 0.05 s; at 2.5 at 192, 0.0025 s a pixel, again 0.05 s. A step of 5 x 10^k
        // has a major line every 2: 0.1 s, 20 columns at 96 DPI and 40 at 192.
        const DrawersPanel& dense = picture.panels[0];
        const LONG majorColumns = static_cast<LONG>(0.1 / (0.001 * dense.numerator / dense.denominator) + 0.5);
        EXPECT_EQ(majorColumns, 20 * static_cast<LONG>(dpi) / 96);
        for (LONG k = 1; k <= 5; ++k)
            EXPECT_GT(RowsOf(dense, dense.recordColumns[0] + k * majorColumns, MajorLines), 0u) << k;
    }
}

}  // namespace
