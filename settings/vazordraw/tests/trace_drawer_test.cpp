// The poly-line trace: the ink of each column, its batches, the point source it keeps, and
// its colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/win32/system_colors.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "settings/vazordraw/drawing_settings.h"
#include "settings/vazordraw/poly_line_trace_drawer.h"
#include "settings/vazordraw/tests/drawer_test_support.h"
#include "settings/vazordraw/time_axis.h"

namespace {

using namespace VazorDraw;
using test_support::Canvas;
using vazordraw_test::BeatsLane;
using vazordraw_test::RecordTicks;
using vazordraw_test::RowsIn;

constexpr COLORREF Blue = RGB(0, 0, 200);

// The range pair {-1, -130} puts a value v at row 130 - v, counted from the top of the area, so 30
// lands on row 100. The tests below work out their expected rows from this, and from the colour
// Blue, which tells the trace from anything else painted.
ComPtr<PolyLineTraceDrawer> Trace(const BeatsLane& lane)
{
    const ComPtr<PolyLineTraceDrawer> trace(new PolyLineTraceDrawer({0, HostChannelKind}, 1, Blue));
    lane.Attach(trace.Get());
    // 0 mmHg at row 130 of the lane, a row up for each mmHg.
    lane.pane->Lane(0)->SetSideRange(1, {-1.0, -130.0});
    return trace;
}

// The expected rows are worked out here from the samples alone and then compared with the painted
// pixels, so the test shares no arithmetic with the drawer.
TEST(PolyLineTraceDrawer, EachColumnInksTheRowsFromTheLeastToTheLargestOfItsSamplesAndTheOneBefore)
{
    // At one tick a column the rows span just two samples, the column's own and the one before. At
    // ten ticks the least and the largest can lie anywhere among eleven, so a drawer that joined
    // only first and last samples would fail.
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
                // Columns outside the visible area have no pixels to compare. They are not counted
                // either, so the count at the end shows how many were really checked.
                if (x < area.left || x >= area.right) continue;
                // The column's ticks, and the one before them.
                const LONGLONG from = column * ticksPerColumn;
                // The last column may be cut short by the end of the record; without the limit the
                // index would run past the samples.
                const LONGLONG to = std::min<LONGLONG>(from + ticksPerColumn, RecordTicks);
                // The two bounds start crossed over, so the first sample sets both of them.
                LONG top = area.bottom, bottom = area.top;
                // Starting one tick early takes in the line that joins this column to the previous
                // one. At ten ticks a column, column 3 reads ticks 29 to 39; column 0 has nothing
                // before it and starts at 0.
                for (LONGLONG tick = std::max<LONGLONG>(from - 1, 0); tick < to; ++tick) {
                    const double value = samples[static_cast<std::size_t>(tick)];
                    // Rounds to the nearest row: 30.4 gives floor(100.1) = 100 and 30.6 gives
                    // floor(99.9) = 99. Floor, unlike a bare cast, also rounds the same way for
                    // values above 130, whose rows are negative.
                    const auto row = area.top + static_cast<LONG>(std::floor(130.0 - value + 0.5));
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
                std::vector<LONG> rows;
                // Each row between the bounds is listed, so a gap in the column fails the
                // comparison just as stray ink does.
                for (LONG row = top; row <= bottom; ++row) rows.push_back(row);
                ASSERT_EQ(RowsIn(image, x, area.top, area.bottom, Blue), rows) << "record " << record << ", column " << column;
                ++checked;
            }
        }
        // Guards against a lane that shows almost nothing, where the loops would pass without
        // comparing anything.
        EXPECT_GT(checked, 250);
    }
}

TEST(PolyLineTraceDrawer, DrawsBatchesOfAtMost256PointsAndGoesOnWhereItStopped)
{
    BeatsLane lane(1);
    const auto trace = Trace(lane);
    Canvas canvas(lane.width, lane.height);
    const LONG x = lane.PixelOf(0, 0);
    // Draws `columns` columns of record 0 from position `first`. At one tick a column the pixel
    // offset equals the position, so successive calls line up on the canvas.
    const auto draw = [&](LONGLONG first, LONG columns, ULONG flags) {
        const LONG x0 = x + static_cast<LONG>(first);
        const VazorRecordPiece piece{0, x0, x0 + columns, first};
        return trace->Draw(canvas.dc(), x0, x0 + columns, first, x0, &piece, flags, nullptr);
    };
    LONGLONG reached = 0;

    // 300 columns of one tick: 600 points, in batches of 256, 256 and 88.
    const long calls = standin::poly_polyline_calls();
    ASSERT_EQ(draw(0, 300, 0), S_OK);
    // The call counter is not reset here, so only its growth since the reading above counts.
    EXPECT_EQ(standin::poly_polyline_calls() - calls, 3);
    EXPECT_EQ(trace->PointsDrawn(), 300);
    EXPECT_EQ(trace->GetMarkedPosition(&reached), S_OK);
    // The marked position is the one after the last column drawn, which is where a following call
    // has to start to go on with the same source.
    EXPECT_EQ(reached, 300);

    // A call that starts where the source stopped goes on with it: only the new columns.
    ASSERT_EQ(draw(300, 20, 0), S_OK);
    EXPECT_EQ(trace->PointsDrawn(), 20);
    trace->GetMarkedPosition(&reached);
    EXPECT_EQ(reached, 320) << "drawn from column 0, as the source was made";

    // Bit 27 asks for a new source, and so does a call elsewhere.
    const struct {
        // The first case starts at 320, exactly where the previous call stopped, so only the flag
        // sets it apart from a continuation. The second has no flag, but 100 is not the 340 at
        // which the first case ended.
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
        // The second and third cases each change one condition of the first, which shows that the
        // lightening needs both display mode 1 and the lightened format. For the blue channel 200
        // + 48 would be 248, hence the cap at 240.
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
        // Channel -1 reaches this drawer although it is bound to channel 0; the first case depends
        // on the display mode being taken over.
        ASSERT_EQ(trace->ApplySettings(settings.Get(), nullptr, -1), S_OK);
        EXPECT_EQ(trace->TraceColour(), Blue) << "no colour of the settings' own";
        Canvas canvas(lane.width, lane.height);
        const LONG x = lane.PixelOf(0, 0);
        const VazorRecordPiece piece{0, x, x + 10, 0};
        // This draw inks x to x + 9 in the plain colour and gives the drawer its source. Column x
        // + 20, looked at below, can therefore hold only what DrawSegments draws.
        trace->Draw(canvas.dc(), x, x + 10, 0, x, &piece, 0, nullptr);
        EXPECT_EQ(trace->DrawSegments(canvas.dc(), 30, 10, c.format, x + 10), 30);
        const RECT& area = lane.Area();
        EXPECT_FALSE(RowsIn(canvas.image(), x + 20, area.top, area.bottom, c.colour).empty());
        // The second half applies only when another colour is expected: then no plain blue may
        // remain in the column.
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
    // The answer is S_OK even when the settings are for another channel, so only the colour shows
    // whether they were taken.
    EXPECT_EQ(trace->ApplySettings(settings.Get(), nullptr, 1), S_OK);
    EXPECT_EQ(trace->TraceColour(), Blue) << "settings for another channel";
    EXPECT_EQ(trace->ApplySettings(settings.Get(), nullptr, 0), S_OK);
    EXPECT_EQ(trace->TraceColour(), RGB(0, 150, 0));
    double value = 0;
    const ComPtr<PolyLineTraceDrawer> unbound(new PolyLineTraceDrawer({-1, HostChannelKind}, 1, Blue));
    // A drawer with channel index -1 has no samples to look up. It reports S_FALSE and still
    // writes the value, as NaN, so the 0 set above does not survive.
    EXPECT_EQ(unbound->HitTest(1, 0, &value, nullptr), S_FALSE);
    EXPECT_TRUE(std::isnan(value));
    ULONG kind = 0;
    EXPECT_EQ(trace->HitTest(1, 5, &value, &kind), S_OK);
    // The lane shows ten ticks a column, yet position 5 gives sample 5: hit positions count
    // samples, not pixel columns.
    EXPECT_EQ(value, lane.document->record(0).channel(0).samples[5]);
    EXPECT_EQ(kind, 1u) << "samples";
}


// A rectangle hits the trace where the trace last drawn crosses it: a click on the trace finds
// the value there, a click beside it nothing; a column drawn again holds what was drawn last.
TEST(PolyLineTraceDrawer, ARectangleHitsWhereTheDrawnTraceCrossesIt)
{
    BeatsLane lane(1);
    const auto trace = Trace(lane);
    // Painting has to come first, because the rectangle is tested against the trace as last drawn
    // and not against the samples.
    const standin::Image image = lane.Painted();
    const RECT& area = lane.Area();
    const LONG x = lane.PixelOf(0, 40);
    const std::vector<LONG> inked = RowsIn(image, x, area.top, area.bottom, Blue);
    ASSERT_FALSE(inked.empty());
    const LONG row = inked.front();
    double value = 0;
    ULONG kind = 0;
    // Five by five pixels around the topmost inked row of the column; right and bottom are
    // exclusive, hence the 3 against the 2.
    const RECT onIt{x - 2, row - 2, x + 3, row + 3};
    EXPECT_EQ(trace->HitTestRect(1, 40, &value, &kind, &onIt), S_OK);
    EXPECT_EQ(value, lane.document->record(0).channel(0).samples[40]);
    EXPECT_EQ(kind, 1u);

    // Above every row the column and its neighbours ink.
    LONG highest = area.bottom;
    // These are the same five columns the rectangle spans. A neighbour may reach higher than
    // column x, and its line would then count as a hit.
    for (LONG column = x - 2; column < x + 3; ++column) {
        const std::vector<LONG> rows = RowsIn(image, column, area.top, area.bottom, Blue);
        if (!rows.empty()) highest = std::min(highest, rows.front());
    }
    // Makes sure the rectangle above the trace has some height, so that a miss does not come
    // merely from an empty rectangle.
    ASSERT_GT(highest - 4, area.top);
    const RECT above{x - 2, area.top, x + 3, highest};
    EXPECT_EQ(trace->HitTestRect(1, 40, &value, &kind, &above), S_FALSE);
    // A miss overwrites the value found by the hit before it.
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(trace->HitTestRect(2, 40, &value, nullptr, &onIt), S_FALSE) << "another channel set";
    EXPECT_EQ(trace->HitTestRect(1, 40, &value, nullptr, nullptr), S_OK) << "no rectangle: HitTest";

    // Drawn again over a value range that puts the trace a hundred rows lower.
    lane.pane->Lane(0)->SetSideRange(1, {-1.0, -230.0});
    Canvas canvas(lane.width, lane.height);
    // The piece starts ten pixels left of x at position 30, so position 40 falls on pixel x again
    // and replaces what was kept for that column.
    const VazorRecordPiece piece{0, x - 10, x + 10, 30};
    trace->Draw(canvas.dc(), x - 10, x + 10, 30, x - 10, &piece, DrawAnew, nullptr);
    EXPECT_EQ(trace->HitTestRect(1, 40, &value, nullptr, &onIt), S_FALSE) << "the trace moved away";
    // The first rectangle moved down by 100: the new range puts v at row 230 - v instead of 130 -
    // v, so row - 2 becomes row + 98 and row + 3 becomes row + 103.
    const RECT lower{x - 2, row + 98, x + 3, row + 103};
    EXPECT_EQ(trace->HitTestRect(1, 40, &value, nullptr, &lower), S_OK);
}

// A time axis that says where each record's valid data begins, and nothing else.
struct ValidFrom final : IVazorTimeAxis {
    explicit ValidFrom(LONGLONG first) : first(first) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constant because the object lives on the test's stack, and no Release may
    // delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Operation4() override { return E_NOTIMPL; }
    HRESULT Operation5() override { return E_NOTIMPL; }
    HRESULT Operation6() override { return E_NOTIMPL; }
    HRESULT GetScale(double*) override { return E_NOTIMPL; }
    // Each option is answered successfully as off, so the drawing uses neither pen widths nor
    // scaling.
    HRESULT GetOption(ULONG, LONG* on) override
    {
        *on = 0;
        return S_OK;
    }
    HRESULT Operation9() override { return E_NOTIMPL; }
    HRESULT Operation10() override { return E_NOTIMPL; }
    HRESULT Operation11() override { return E_NOTIMPL; }
    HRESULT Operation12() override { return E_NOTIMPL; }
    HRESULT Operation13() override { return E_NOTIMPL; }
    HRESULT Operation14() override { return E_NOTIMPL; }
    HRESULT GetBackgroundColour(COLORREF*) override { return E_NOTIMPL; }
    HRESULT MapColour(COLORREF, COLORREF*) override { return E_NOTIMPL; }
    HRESULT RecordHasData(LONG) override { return E_NOTIMPL; }
    HRESULT Operation18() override { return E_NOTIMPL; }
    HRESULT Operation19() override { return E_NOTIMPL; }
    HRESULT GetAxisState(LONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT SetLineColour(COLORREF) override { return E_NOTIMPL; }
    // The same position is given for whichever record is asked about.
    HRESULT GetFirstValidPosition(LONG, LONGLONG* position) override
    {
        *position = first;
        return S_OK;
    }
    HRESULT FindRecordBoundary(LONGLONG, LONGLONG, LONGLONG*, ULONG*) override { return E_NOTIMPL; }
    HRESULT TimeToPixel(LONG, double, double*) override { return E_NOTIMPL; }

    LONGLONG first;
};

// The columns before a record's first valid position show the 8 x 8 hatch of the button face
// on white over the whole area; the trace begins at the first valid column.
TEST(PolyLineTraceDrawer, ColumnsBeforeTheFirstValidPositionAreHatched)
{
    BeatsLane lane(1);
    const auto trace = Trace(lane);
    ValidFrom axis(50);
    trace->SetTimeAxis(&axis);
    Canvas canvas(lane.width, lane.height);
    const LONG x = lane.PixelOf(0, 0);
    const VazorRecordPiece piece{0, x, x + 100, 0};
    ASSERT_EQ(trace->Draw(canvas.dc(), x, x + 100, 0, x, &piece, DrawAnew, nullptr), S_OK);
    // Positions 0 to 49 are hatched and 50 to 99 hold the trace; both halves go into the count.
    EXPECT_EQ(trace->PointsDrawn(), 100) << "the lead counted";
    const standin::Image image = canvas.image();
    const RECT& area = lane.Area();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (LONG column = x; column < x + 50; ++column)
        for (LONG row = area.top; row < area.bottom; ++row) {
            // Keeps the three colour bytes only, as the top byte of a pixel is no part of a
            // COLORREF made by RGB.
            const COLORREF pixel = image.color(column, row) & 0xFFFFFF;
            // The tile lies on the pane's pixel grid: its pixels alternate in both directions.
            const COLORREF expected = (column + row) % 2 == 0 ? face : RGB(255, 255, 255);
            ASSERT_EQ(pixel, expected) << column << ", " << row;
        }
    // Offset 49 is the last hatched column and 51 the second of the trace. Offset 50, the first
    // valid column, is not looked at.
    EXPECT_TRUE(RowsIn(image, x + 49, area.top, area.bottom, Blue).empty());
    EXPECT_FALSE(RowsIn(image, x + 51, area.top, area.bottom, Blue).empty());
}

}  // namespace
