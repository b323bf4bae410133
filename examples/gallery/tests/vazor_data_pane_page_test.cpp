#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "examples/gallery/sheet.h"
#include "examples/gallery/vazor_data_pane_page.h"

namespace {

using namespace gallery::vazor;

constexpr COLORREF Ink = RGB(0, 0, 0);
constexpr COLORREF Paper = RGB(255, 255, 255);

// Pixel column of a position: p - R + width - m, with the margin m of 1.
LONGLONG PixelOf(const DataPanePanel& panel, LONGLONG position)
{
    return position - panel.rightEdge + panel.width - 1;
}

bool BlackNear(const standin::Image& image, LONGLONG x, int y)
{
    for (LONGLONG at = x - 1; at <= x + 1; ++at)
        if (at >= 0 && at < image.width && image.color(static_cast<int>(at), y) == Ink) return true;
    return false;
}

TEST(VazorDataPanePage, ShowsTheRecordsWhereTheColumnsPutThem)
{
    for (const unsigned dpi : {96u, 192u}) {
        SCOPED_TRACE(dpi);
        const DataPanePicture picture = DrawDataPanes({dpi});
        ASSERT_EQ(picture.panels.size(), 4u);
        // Four panes of 600 x 200 pixels at 96 DPI, each under its caption of 20.
        const int width = static_cast<int>(DataPaneWidth * dpi / 96);
        const int height = static_cast<int>(DataPaneHeight * dpi / 96);
        const int caption = static_cast<int>(gallery::CaptionHeight * dpi / 96);
        EXPECT_GE(picture.image.width, width + 2 * gallery::PageMargin);
        EXPECT_EQ(picture.image.height,
                  gallery::PageMargin + 4 * (caption + height + gallery::PageMargin));
        for (const DataPanePanel& panel : picture.panels)
            EXPECT_EQ(panel.area.right - panel.area.left, width);
        std::set<COLORREF> colours;
        for (int y = 0; y < picture.image.height; y += 3)
            for (int x = 0; x < picture.image.width; x += 3) colours.insert(picture.image.color(x, y));
        EXPECT_GT(colours.size(), 4u) << "not blank";

        // Records of 500 ticks: at 1 tick a column 500 columns each, the pane following the
        // newest of them; the second's middle (750) in the middle of the data width; at 3 ticks
        // a column ceil(500 / 3) = 167 columns each; at 12 columns for 5 ticks 1200 each.
        const LONG data = picture.panels[1].width - 2;
        const LONGLONG edges[] = {1500, 750 + (data + 1) / 2, 3 * 167, 3 * 1200};
        const LONGLONG record[] = {500, 500, 167, 1200};
        for (std::size_t i = 0; i < picture.panels.size(); ++i) {
            SCOPED_TRACE(i);
            const DataPanePanel& panel = picture.panels[i];
            EXPECT_EQ(panel.rightEdge, edges[i]);
            ASSERT_EQ(panel.starts.size(), 3u);
            ASSERT_EQ(panel.lanes.size(), 2u);
            for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(panel.starts[r], record[i] * static_cast<LONGLONG>(r));

            // The record-start marks, in both lanes.
            for (const LONGLONG start : panel.starts) {
                const LONGLONG x = PixelOf(panel, start);
                if (x < 1 || x >= panel.width - 1) continue;
                for (const RECT& lane : panel.lanes) {
                    const int y = (lane.top + lane.bottom) / 2;
                    EXPECT_EQ(panel.image.color(static_cast<int>(x), y), RecordMarkColour) << x;
                    if (!panel.printed) {
                        EXPECT_EQ(picture.image.color(panel.area.left + static_cast<int>(x),
                                                      panel.area.top + y),
                                  RecordMarkColour);
                    }
                }
            }

            // The time scale's ticks, every minor step from the start of the first record
            // that starts in view up to the next record.
            ASSERT_GE(panel.ticksRecord, 0);
            ASSERT_GT(panel.ticks.MinorPixels, 3.0);
            const auto r = static_cast<std::size_t>(panel.ticksRecord);
            const LONGLONG origin = PixelOf(panel, panel.starts[r]);
            const LONGLONG end = r + 1 < panel.starts.size()
                                     ? std::min<LONGLONG>(PixelOf(panel, panel.starts[r + 1]), panel.scale.right - 1)
                                     : panel.scale.right - 1;
            int ticks = 0;
            for (int k = 0;; ++k) {
                const LONGLONG x = origin + std::llround(k * panel.ticks.MinorPixels);
                if (x >= end) break;
                if (x <= panel.scale.left) continue;
                ++ticks;
                EXPECT_TRUE(BlackNear(panel.image, x, panel.scale.top + 1)) << "tick at " << x;
            }
            EXPECT_GT(ticks, 2);
        }

        // Drawn for print: the black background is drawn white, before the data and within it.
        const DataPanePanel& printed = picture.panels.back();
        ASSERT_TRUE(printed.printed);
        const RECT lane = printed.lanes[0];
        EXPECT_EQ(printed.image.color(50, (lane.top + lane.bottom) / 2), Paper);
        EXPECT_EQ(printed.image.color(static_cast<int>(PixelOf(printed, 600)), lane.top + 2), Paper);
    }
}

}  // namespace
