// The poly-line trace: the ink of each column, its batches, the point source it keeps, and
// its colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/win32/tests/gdi_test_support.h"
#include "settings/vazordraw/drawing_settings.h"
#include "settings/vazordraw/poly_line_trace_drawer.h"
#include "settings/vazordraw/tests/drawer_test_support.h"

namespace {

using namespace VazorDraw;
using test_support::Canvas;
using vazordraw_test::BeatsLane;
using vazordraw_test::RecordTicks;
using vazordraw_test::RowsIn;

constexpr COLORREF Blue = RGB(0, 0, 200);

ComPtr<PolyLineTraceDrawer> Trace(const BeatsLane& lane)
{
    const ComPtr<PolyLineTraceDrawer> trace(new PolyLineTraceDrawer({0, HostChannelKind}, 1, Blue));
    lane.Attach(trace.Get());
    // 0 mmHg at row 130 of the lane, a row up for each mmHg.
    lane.pane->Lane(0)->SetSideRange(1, {-1.0, -130.0});
    return trace;
}

TEST(PolyLineTraceDrawer, EachColumnInksTheRowsFromTheLeastToTheLargestOfItsSamplesAndTheOneBefore)
{
    for (const LONGLONG ticksPerColumn : {1, 10}) {
        SCOPED_TRACE(ticksPerColumn);
        BeatsLane lane(ticksPerColumn);
        const auto trace = Trace(lane);
        const standin::Image image = lane.Painted();
        const RECT& area = lane.Area();
        int checked = 0;
        for (LONG record = 0; record < 2; ++record) {
            const kymora::SampleStore& samples = lane.document->record(static_cast<std::size_t>(record)).channel(0).samples;
            for (LONGLONG column = 0; column * ticksPerColumn < RecordTicks; ++column) {
                const LONG x = lane.PixelOf(record, column);
                if (x < area.left || x >= area.right) continue;
                // The column's ticks, and the one before them.
                const LONGLONG from = column * ticksPerColumn;
                const LONGLONG to = std::min<LONGLONG>(from + ticksPerColumn, RecordTicks);
                LONG top = area.bottom, bottom = area.top;
                for (LONGLONG tick = std::max<LONGLONG>(from - 1, 0); tick < to; ++tick) {
                    const double value = samples[static_cast<std::size_t>(tick)];
                    const auto row = area.top + static_cast<LONG>(std::floor(130.0 - value + 0.5));
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
                std::vector<LONG> rows;
                for (LONG row = top; row <= bottom; ++row) rows.push_back(row);
                ASSERT_EQ(RowsIn(image, x, area.top, area.bottom, Blue), rows) << "record " << record << ", column " << column;
                ++checked;
            }
        }
        EXPECT_GT(checked, 250);
    }
}

TEST(PolyLineTraceDrawer, DrawsBatchesOfAtMost256PointsAndGoesOnWhereItStopped)
{
    BeatsLane lane(1);
    const auto trace = Trace(lane);
    Canvas canvas(lane.width, lane.height);
    const LONG x = lane.PixelOf(0, 0);
    const auto draw = [&](LONGLONG first, LONG columns, ULONG flags) {
        const LONG x0 = x + static_cast<LONG>(first);
        const VazorRecordPiece piece{0, x0, x0 + columns, first};
        return trace->Draw(canvas.dc(), x0, x0 + columns, first, x0, &piece, flags, nullptr);
    };
    LONGLONG reached = 0;

    // 300 columns of one tick: 600 points, in batches of 256, 256 and 88.
    const long calls = standin::poly_polyline_calls();
    ASSERT_EQ(draw(0, 300, 0), S_OK);
    EXPECT_EQ(standin::poly_polyline_calls() - calls, 3);
    EXPECT_EQ(trace->PointsDrawn(), 300);
    EXPECT_EQ(trace->GetMarkedPosition(&reached), S_OK);
    EXPECT_EQ(reached, 300);

    // A call that starts where the source stopped goes on with it: only the new columns.
    ASSERT_EQ(draw(300, 20, 0), S_OK);
    EXPECT_EQ(trace->PointsDrawn(), 20);
    trace->GetMarkedPosition(&reached);
    EXPECT_EQ(reached, 320) << "drawn from column 0, as the source was made";

    // Bit 27 asks for a new source, and so does a call elsewhere.
    const struct {
        LONGLONG first;
        ULONG flags;
    } fresh[] = {{320, DrawAnew}, {100, 0}};
    for (const auto& call : fresh) {
        ASSERT_EQ(draw(call.first, 20, call.flags), S_OK);
        trace->GetMarkedPosition(&reached);
        EXPECT_EQ(reached, call.first + 20) << call.first;
    }
    trace->DropSource();
    EXPECT_EQ(trace->GetMarkedPosition(&reached), S_FALSE);
}

TEST(PolyLineTraceDrawer, FormatTwoInDisplayModeOneMovesTheColourTowardGrey240)
{
    // (720 - 0 - 0 - 200) x (50 / 180) / 3 = 48.1 added to each channel, truncated, the blue
    // one kept at 240: (48, 48, 240).
    const struct {
        USHORT displayMode;
        ULONG format;
        COLORREF colour;
    } cases[] = {{1, TraceLightened, RGB(48, 48, 240)}, {0, TraceLightened, Blue}, {1, TracePlain, Blue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format * 10 + c.displayMode);
        BeatsLane lane(1);
        const auto trace = Trace(lane);
        const ComPtr<VazorDrawingSettings> settings(new VazorDrawingSettings);
        settings->displayMode = c.displayMode;
        ASSERT_EQ(trace->ApplySettings(settings.Get(), nullptr, -1), S_OK);
        EXPECT_EQ(trace->TraceColour(), Blue) << "no colour of the settings' own";
        Canvas canvas(lane.width, lane.height);
        const LONG x = lane.PixelOf(0, 0);
        const VazorRecordPiece piece{0, x, x + 10, 0};
        trace->Draw(canvas.dc(), x, x + 10, 0, x, &piece, 0, nullptr);
        EXPECT_EQ(trace->DrawSegments(canvas.dc(), 30, 10, c.format, x + 10), 30);
        const RECT& area = lane.Area();
        EXPECT_FALSE(RowsIn(canvas.image(), x + 20, area.top, area.bottom, c.colour).empty());
        EXPECT_TRUE(c.colour == Blue || RowsIn(canvas.image(), x + 20, area.top, area.bottom, Blue).empty());
    }
}

TEST(PolyLineTraceDrawer, FollowsOnlyItsChannelSetAndSettingsForItsChannel)
{
    BeatsLane lane(10);
    const auto trace = Trace(lane);
    const VazorValueTransform other{2.0, 3.0};
    EXPECT_EQ(trace->SetRange(2, &other, nullptr), S_FALSE) << "another channel set";
    const ComPtr<VazorDrawingSettings> settings(new VazorDrawingSettings);
    settings->traceColour = RGB(0, 150, 0);
    EXPECT_EQ(trace->ApplySettings(settings.Get(), nullptr, 1), S_OK);
    EXPECT_EQ(trace->TraceColour(), Blue) << "settings for another channel";
    EXPECT_EQ(trace->ApplySettings(settings.Get(), nullptr, 0), S_OK);
    EXPECT_EQ(trace->TraceColour(), RGB(0, 150, 0));
    double value = 0;
    const ComPtr<PolyLineTraceDrawer> unbound(new PolyLineTraceDrawer({-1, HostChannelKind}, 1, Blue));
    EXPECT_EQ(unbound->HitTest(1, 0, &value, nullptr), S_FALSE);
    EXPECT_TRUE(std::isnan(value));
    ULONG kind = 0;
    EXPECT_EQ(trace->HitTest(1, 5, &value, &kind), S_OK);
    EXPECT_EQ(value, lane.document->record(0).channel(0).samples[5]);
    EXPECT_EQ(kind, 1u) << "samples";
}

}  // namespace
