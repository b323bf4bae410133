/*
 * Checks the hatch drawn behind the part of a record before its trigger: the size of its tile,
 * when painting is refused, and that the stripes join. Prepare has to come before Paint, as it
 * makes the tile for a height. The join is tested by comparing whole images pixel by pixel.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/vazordraw/pre_trigger_background.h"
#include "settings/vazordraw/tests/drawer_test_support.h"
#include "settings/vazordraw/tests/pane_test_support.h"

namespace {

using VazorDraw::DrawPreTriggerBackground;
using VazorDraw::PreTriggerHatchColour;
using vazordraw_test::Canvas;


// The heights sit on both sides of each step: 20 still fits a width of 20, while 21 needs 40.
TEST(PreTriggerBackground, TheTileIsTheNextMultipleOfTwentyAtLeastAsWideAsHigh)
{
    const struct {
        int height, width;
    } cases[] = {{1, 20}, {20, 20}, {21, 40}, {40, 40}, {41, 60}};
    for (const auto& c : cases) {
        DrawPreTriggerBackground hatch;
        ASSERT_EQ(hatch.Prepare(nullptr, c.height), S_OK);
        EXPECT_EQ(hatch.TileWidth(), c.width) << c.height;
        EXPECT_EQ(hatch.TileHeight(), c.height);
        EXPECT_NE(hatch.Tile(), nullptr);
    }
    DrawPreTriggerBackground hatch;
    hatch.Prepare(nullptr, 30);
    const HBITMAP tile = hatch.Tile();
    hatch.Prepare(nullptr, 30);
    EXPECT_EQ(hatch.Tile(), tile) << "an unchanged height keeps the tile";
}

TEST(PreTriggerBackground, PaintsOnlyWhenPreparedAndTheSpanIsNotEmpty)
{
    Canvas canvas(30, 10);
    DrawPreTriggerBackground hatch;
    EXPECT_EQ(hatch.Paint(canvas.dc(), 0, 0, 30), S_FALSE) << "not prepared";
    // A height of 0 is accepted but makes no tile, so Paint refuses just as it does before any
    // Prepare.
    hatch.Prepare(nullptr, 0);
    EXPECT_EQ(hatch.Paint(canvas.dc(), 0, 0, 30), S_FALSE) << "no height, no tile";
    EXPECT_EQ(hatch.Tile(), nullptr);
    hatch.Prepare(nullptr, 10);
    EXPECT_EQ(hatch.Paint(canvas.dc(), 0, 5, 5), S_FALSE);
    const standin::Image untouched = canvas.image();
    // The mask drops the top byte of the 32-bit pixel, which is not part of the colour.
    for (const std::uint32_t pixel : untouched.pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(hatch.Paint(canvas.dc(), 0, 0, 30), S_OK);
    // Only the hatch colour and white: the stripes keep the destination where the tile is white.
    std::set<COLORREF> colours;
    const standin::Image painted = canvas.image();
    for (int y = 0; y < painted.height; ++y)
        for (int x = 0; x < painted.width; ++x) colours.insert(painted.color(x, y));
    EXPECT_EQ(colours, (std::set<COLORREF>{PreTriggerHatchColour, White}));
}

// The stripes continue across calls: a span painted in two pieces, split at any column, gives
// the pixels of one call, at positions left and right of the record's trigger point.
TEST(PreTriggerBackground, ASpanSplitAnywhereGivesTheSamePixels)
{
    constexpr int Span = 60;
    // Heights 20 and 21 give tiles 20 and 40 wide, so one tile is square and the other wider than
    // high.
    for (const int height : {20, 21}) {
        DrawPreTriggerBackground hatch;
        hatch.Prepare(nullptr, height);
        // Negative positions matter because the C++ remainder keeps the sign: -37 % 20 is -17,
        // though the column lies 3 past the multiple -40.
        for (const long long position : {0LL, 13LL, -37LL, -40LL, -1000001LL, 987654321LL}) {
            SCOPED_TRACE("height " + std::to_string(height) + " at " + std::to_string(position));
            Canvas whole(Span, height);
            hatch.Paint(whole.dc(), position, 0, Span);
            const standin::Image expected = whole.image();
            for (int split = 1; split < Span; ++split) {
                Canvas pieces(Span, height);
                hatch.Paint(pieces.dc(), position, 0, split);
                // The position belongs to the left edge of the span, so it moves on by as many
                // columns as the edge does.
                hatch.Paint(pieces.dc(), position + split, split, Span);
                ASSERT_EQ(pieces.image().pixels, expected.pixels) << "split at " << split;
            }
            // Whole tiles further along the record, right of its trigger point, the same
            // stripes.
            Canvas later(Span, height);
            // The step is 20 or 40 million columns, more than the lowest position of -1000001, so
            // the result is positive for each position in the list.
            hatch.Paint(later.dc(), position + 1000000LL * hatch.TileWidth(), 0, Span);
            EXPECT_EQ(later.image().pixels, expected.pixels);
        }
    }
}

}  // namespace
