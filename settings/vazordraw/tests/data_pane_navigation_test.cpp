// Moving along the data: columns and positions, zoom around an anchor, the wheel, the scroll
// bar and show latest, and keeping the view in the data.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/win32/messages.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::PaneOverRecording;
using vazordraw_test::Recording;

// Moves a pane along recordings of known length and checks right edge, compression and the data
// under given pixels. The right edge is the position just past the last visible column, and most
// results follow from it and the data width, 400 for a pane 402 wide. The fixture starts at 10
// ticks a column, so lengths in ticks turn into columns by a division by 10. Tests first place the
// view with ShowPoint, ShowLatestNow or a compression with a position, then zoom, scroll, change
// the source or clamp, and compare with the numbers worked out beforehand.
TEST(DataPaneColumns, PixelsAndPositionsMeetAtTheRightEdge)
{
    // One record of 20000 ticks at 10 a column: 2000 columns.
    PaneOverRecording fixture(Recording({20000}), 1, 402, 200);
    // Tick 9990 lies in column 999; at the right edge the edge is 1000.
    fixture.pane->ShowPoint(9990, 0, 3);
    DataPane& pane = *fixture.pane;
    ASSERT_EQ(pane.GetRightEdge(), 1000);
    EXPECT_EQ(pane.DataWidth(), 400);
    EXPECT_EQ(pane.PositionOfPixel(400), 999);
    EXPECT_EQ(pane.PositionOfPixel(1), 600) << "the left edge";
    EXPECT_EQ(pane.PixelOfPosition(999), 400);
    EXPECT_EQ(pane.PixelOfPosition(600), 1);
}

TEST(DataPaneZoom, TheDataUnderTheAnchorColumnStays)
{
    PaneOverRecording fixture(Recording({200000, 200000, 200000}), 1, 402, 200);
    DataPane& pane = *fixture.pane;
    // Pairs of ticks per column, zooming in and out, below and above one tick a column, with one
    // ratio that is not whole, 3/2 to 7/3, and some so coarse that the recording is far narrower
    // than the pane.
    const struct {
        VSK::Rational from;
        VSK::Rational to;
    } steps[] = {{{10, 1}, {5, 1}},   {{10, 1}, {20, 1}},     {{1, 10}, {1, 5}},
                 {{1, 5}, {1, 10}},   {{1, 1}, {1, 2}},       {{1, 2}, {1, 1}},
                 {{3, 2}, {7, 3}},    {{50000, 1}, {100000, 1}}, {{500000, 1}, {200000, 1}}};
    const LONG mouse[] = {1, 50, 201, 333, 400};
    for (const auto& step : steps) {
        for (const LONG x : mouse) {
            SCOPED_TRACE(::testing::Message() << step.from.ToDouble() << " -> "
                                              << step.to.ToDouble() << " at x = " << x);
            // The steps share one pane, so view and compression are set anew before each zoom.
            pane.SetCompressionAndPosition(step.from, std::make_pair(1L, 100000LL));
            const double k = step.from.ToDouble() / step.to.ToDouble();
            const double middle = 402 / 2.0;
            // The fixed column is not the one under the mouse but is derived from its distance to
            // the middle, 201. From 10 to 5 ticks a column k is 2, and a mouse at 50 gives 50 +
            // 75.5 + 0.5 = 126; a mouse in the middle gives 201 itself.
            const auto anchor = static_cast<LONGLONG>(x - (x - middle) / k + 0.5);
            const auto [record, offset] = fixture.Locate(pane.PositionOfPixel(anchor));
            // A column offset within the record times the ticks per column gives a tick, the only
            // measure that can be compared across two compressions.
            const double tickBefore = static_cast<double>(offset) * step.from.ToDouble();

            pane.SetCompression(step.to, POINT{x, 50}, false);

            ASSERT_EQ(pane.GetCompression(), step.to);
            const auto [recordAfter, offsetAfter] = fixture.Locate(pane.PositionOfPixel(anchor));
            EXPECT_EQ(recordAfter, record);
            const double tickAfter = static_cast<double>(offsetAfter) * step.to.ToDouble();
            // Within one column of the new compression.
            EXPECT_LT(std::fabs(tickAfter - tickBefore), step.to.ToDouble());
        }
    }
}

// A compression of zero or less would make the division of ticks into columns meaningless. The
// pane ignores it without an error, and the calls share one pane, so a change by one would also
// show in those after it.
TEST(DataPaneZoom, ACompressionNotAboveZeroChangesNothing)
{
    PaneOverRecording fixture(Recording({20000}), 1, 402, 200);
    DataPane& pane = *fixture.pane;
    pane.ShowPoint(9990, 0, 3);
    const VSK::Rational zero(0, 1);
    const struct {
        const char* operation;
        std::function<void()> call;
    } calls[] = {
        {"set compression", [&] { pane.SetCompression(zero, POINT{100, 10}, true); }},
        {"set compression without anchor", [&] { pane.SetCompression(zero, std::nullopt, true); }},
        {"set compression only", [&] { pane.SetCompressionOnly(zero); }},
        {"set compression and position",
         [&] { pane.SetCompressionAndPosition(zero, std::make_pair(0L, 0LL)); }},
        {"negative", [&] { pane.SetCompression(VSK::Rational(-5, 1), std::nullopt, false); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.operation);
        c.call();
        EXPECT_EQ(pane.GetCompression(), VSK::Rational(10, 1));
        EXPECT_EQ(pane.GetRightEdge(), 1000);
    }
    // Asked directly, the timeline reports the bad value, where the pane stays silent.
    EXPECT_EQ(pane.Timeline()->SetCompression(0, 1), E_INVALIDARG);
    EXPECT_EQ(pane.GetCompression(), VSK::Rational(10, 1)) << "the timeline kept its own";
}

TEST(DataPaneWheel, ZoomsOneStepWithControlAndScrollsByWholeTurns)
{
    // 3 x 5000 ticks at 10 a column: 1500 columns; W = 400, a line of 400 / 8 columns.
    const struct {
        const char* what;
        ULONG keys;
        int delta;
        VSK::Rational compression;
        // Checked only for turns without Control; for the zoom cases the 0 is a filler.
        LONGLONG moved;  // of the right edge
    } cases[] = {
        {"240 with Control: one step in", MK_CONTROL, 240, {5, 1}, 0},
        {"-240 with Control: one step out", MK_CONTROL, -240, {20, 1}, 0},
        // Both events come in the tick of the last wheel scroll: the rate is 100, so a turn
        // of 120 scrolls 100 x 0.25 x 0.125 lines of 50 columns, 156 columns.
        {"120: back 156 columns", 0, 120, {10, 1}, -156},
        {"240: twice as far", 0, 240, {10, 1}, -312},
        {"-120 at the end: nowhere further", 0, -120, {10, 1}, 0},
        {"60: nothing", 0, 60, {10, 1}, 0},
        {"60 with Control: nothing", MK_CONTROL, 60, {10, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pane for each case, so neither position nor compression carries over.
        PaneOverRecording fixture(Recording({5000, 5000, 5000}), 1, 402, 200);
        DataPane& pane = *fixture.pane;
        pane.ShowLatestNow();
        ASSERT_EQ(pane.GetRightEdge(), 1500);
        // The last case is half a turn with Control: the threshold of 120 holds for zooming as
        // well as for scrolling. Above it, zooming looks only at the direction, so two turns still
        // halve or double once, while scrolling grows with the turns.
        EXPECT_FALSE(pane.Wheel(c.keys, c.delta, POINT{200, 20}));
        EXPECT_EQ(pane.GetCompression(), c.compression);
        if (c.keys == 0) {
            EXPECT_EQ(pane.GetRightEdge() - 1500, c.moved);
        }
    }
}

TEST(DataPaneWheel, PartialTurnsAreNotCarriedOver)
{
    PaneOverRecording fixture(Recording({5000, 5000, 5000}), 1, 402, 200);
    DataPane& pane = *fixture.pane;
    pane.ShowLatestNow();
    // Two halves add up to a full 120, which would scroll back by 156 columns if the pane kept the
    // remainder.
    pane.Wheel(0, 60, POINT{});
    pane.Wheel(0, 60, POINT{});
    EXPECT_EQ(pane.GetRightEdge(), 1500);
}

TEST(DataPaneScrolling, TheEndOfTheDataTurnsShowLatestOnAndScrollingBackOnlineTurnsItOff)
{
    PaneOverRecording fixture(Recording({5000, 5000, 5000}), 1, 402, 200);
    DataPane& pane = *fixture.pane;
    // Switched off first, so that the scroll to the end is what turns it on.
    pane.SetShowLatest(false, false);
    pane.Scroll(SB_BOTTOM);
    EXPECT_TRUE(pane.ShowsLatest());
    EXPECT_EQ(pane.GetRightEdge(), 1500);

    // Following takes both: show latest switched on and sampling under way.
    pane.SamplingStarted(0);
    ASSERT_TRUE(pane.Following());
    pane.Scroll(SB_PAGELEFT);
    EXPECT_FALSE(pane.ShowsLatest());
    const LONGLONG edge = pane.GetRightEdge();
    // A page is the data width: 1500 - 400 = 1100.
    EXPECT_EQ(edge, 1100);

    // New data no longer moves the view.
    const std::vector<float> more(2000, 1.0f);
    // 2000 samples at 10 ticks a column add 200 columns to the last record, so the end of the data
    // moves from 1500 to 1700.
    fixture.document->append_samples(2, 0, more);
    pane.NewData(0);
    EXPECT_EQ(pane.GetRightEdge(), edge);
    LONGLONG newest = 0;
    fixture.pane->Timeline()->GetNewestColumn(&newest);
    EXPECT_EQ(newest, 1700);

    // Going back to the end turns following on again and picks up the columns that came in
    // meanwhile.
    pane.Scroll(SB_BOTTOM);
    EXPECT_TRUE(pane.Following());
    EXPECT_EQ(pane.GetRightEdge(), 1700);
}

TEST(DataPaneSource, ANewSourceHearsThePaneAndGivesItANewTimeline)
{
    PaneOverRecording first(Recording({3000}), 1, 402, 200);
    PaneOverRecording second(Recording({5000}), 1, 402, 200);
    DataPane& pane = *first.pane;
    pane.SetCompressionOnly({5, 1});
    ASSERT_EQ(first.host->online().sink_count(), 1u);

    // The last argument is the right edge to start from, 700, which lies within the 1000 columns
    // of the new source.
    pane.SetDataSource(0, static_cast<IVazorTimelineSource*>(second.source.Get()), 700);
    EXPECT_EQ(first.host->online().sink_count(), 0u) << "the old source no longer tells it";
    // The second fixture's own pane and this one. Without the sign-off at the old source, the pane
    // would be told of data it no longer shows.
    EXPECT_EQ(second.host->online().sink_count(), 2u);
    EXPECT_EQ(pane.GetRightEdge(), 700);
    LONGLONG newest = 0, numerator = 0, denominator = 0;
    pane.Timeline()->GetNewestColumn(&newest);
    EXPECT_EQ(newest, 1000) << "5000 ticks at the pane's 5 a column";
    pane.Timeline()->GetCompression(&numerator, &denominator);
    EXPECT_EQ(numerator, 5);

    // Without a source the pane signs off, drops its timeline and falls back to the edge of an
    // empty view.
    pane.SetDataSource(0, nullptr);
    EXPECT_EQ(second.host->online().sink_count(), 1u);
    EXPECT_EQ(pane.Timeline(), nullptr);
    EXPECT_EQ(pane.GetRightEdge(), 400) << "no data: the data width";
}

// An empty recording is a case of its own: holding the edge at the newest column would give 0, not
// 400.
TEST(DataPaneClamp, WithoutDataTheRightEdgeStaysAtTheDataWidth)
{
    PaneOverRecording fixture(Recording({}), 1, 402, 200);
    fixture.pane->ClampRightEdge();
    EXPECT_EQ(fixture.pane->GetRightEdge(), 400);
}

TEST(DataPaneClamp, TheRightEdgeStaysWithinTheData)
{
    // The edge is raised to the data width first and then held at the newest column, so the newest
    // wins when the two conflict: tick 50 alone would give edge 6, raised to 400, and with 3000
    // ticks brought down to 300. Tick 19990 at the left edge would put the right edge at 1999 +
    // 400 = 2399, which is cut to 2000.
    const struct {
        const char* what;
        std::vector<std::int64_t> lengths;
        LONGLONG tick;  // shown first, at the left (2) or right (3) edge
        int placement;
        LONGLONG edge;
    } cases[] = {
        {"past the newest column: the newest", {20000}, 19990, 2, 2000},
        {"before the data width: the data width", {20000}, 50, 3, 400},
        {"less data than the width: the newest", {3000}, 50, 3, 300},
        {"inside: kept", {20000}, 9990, 3, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaneOverRecording fixture(Recording(c.lengths), 1, 402, 200);
        fixture.pane->ShowPoint(c.tick, 0, c.placement);
        fixture.pane->ClampRightEdge();
        EXPECT_EQ(fixture.pane->GetRightEdge(), c.edge);
    }
}

}  // namespace
