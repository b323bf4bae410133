// The event marks: one per detected beat at the beat's column, the same pixels however a span
// is cut or revisited, and their pens on a printer.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/printing.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "settings/vazordraw/event_drawer.h"
#include "settings/vazordraw/tests/drawer_test_support.h"

namespace {

using namespace VazorDraw;
using test_support::Canvas;
using vazordraw_test::BeatsLane;
using vazordraw_test::ColumnsIn;
using vazordraw_test::RecordTicks;


ComPtr<EventDrawer> Marks(const BeatsLane& lane)
{
    const ComPtr<EventDrawer> marks(new EventDrawer({lane.events, HostChannelKind}));
    lane.Attach(marks.Get());
    return marks;
}

// The pane columns of the detector's beats in the lane, from the engine's ticks: tick t of a
// record at its column floor(t / ticks a column).
std::vector<LONG> BeatColumns(const BeatsLane& lane, LONGLONG ticksPerColumn)
{
    std::vector<LONG> columns;
    for (std::size_t record = 0; record < 2; ++record)
        for (const LONG tick : lane.DetectorTicks(record)) {
            const LONG x = lane.PixelOf(static_cast<LONG>(record), tick / ticksPerColumn);
            if (x >= lane.Area().left && x < lane.Area().right) columns.push_back(x);
        }
    return columns;
}

// The middle row of a marker of radius 3 at x is black at x - 3 and x + 3 only.
std::vector<LONG> MarkerOutlines(const std::vector<LONG>& centres)
{
    std::vector<LONG> outline;
    for (const LONG x : centres) {
        outline.push_back(x - 3);
        outline.push_back(x + 3);
    }
    std::sort(outline.begin(), outline.end());
    return outline;
}


TEST(EventDrawer, MarksEveryBeatOnceAtTheColumnOfItsDetectorTick)
{
    for (const LONGLONG ticksPerColumn : {1, 10}) {
        SCOPED_TRACE(ticksPerColumn);
        BeatsLane lane(ticksPerColumn);
        const auto marks = Marks(lane);
        const std::vector<LONG> beats = BeatColumns(lane, ticksPerColumn);
        ASSERT_GE(beats.size(), ticksPerColumn == 1 ? 3u : 25u);
        const standin::Image image = lane.Painted();
        EXPECT_EQ(ColumnsIn(image, MiddleRow(lane), lane.Area().left, lane.Area().right, Black),
                  MarkerOutlines(beats));
        for (const LONG x : beats) EXPECT_EQ(image.color(x, MiddleRow(lane)), RGB(255, 255, 255)) << "a filled marker";
        EXPECT_EQ(image.color(beats[0], lane.Area().top + 2) & 0xFFFFFF, EventLineColour) << "its dotted line";
    }
}

TEST(EventDrawer, APaintSplitAnywhereGivesThePixelsOfOnePaint)
{
    BeatsLane lane(10);
    const auto marks = Marks(lane);
    const std::vector<LONG> beats = BeatColumns(lane, 10);
    const standin::Image whole = lane.Painted();
    for (const LONG split : {beats[3], beats[3] + 1, beats[3] - 8, beats[3] + 12, 200}) {
        SCOPED_TRACE(split);
        EXPECT_EQ(lane.Painted({split}).pixels, whole.pixels);
    }
}

TEST(EventDrawer, DirectCallsGoOnOnlyWhereTheLastStoppedAndGiveTheSamePixels)
{
    BeatsLane lane(10);
    const auto marks = Marks(lane);
    const std::vector<LONG> beats = BeatColumns(lane, 10);
    const LONG origin = lane.PixelOf(0, 0);
    const LONG end = lane.PixelOf(1, 0);
    // Calls without bit 27 over pieces of record 0, in the order given.
    const auto drawn = [&](const std::vector<std::pair<LONG, LONG>>& calls) {
        Canvas canvas(lane.width, lane.height);
        marks->DropSource();
        for (const auto& [x0, x1] : calls) {
            const VazorRecordPiece piece{0, origin, end, x0 - origin};
            marks->Draw(canvas.dc(), x0, x1, x0 - origin, origin, &piece, 0, nullptr);
        }
        return canvas.image();
    };
    const standin::Image once = drawn({{origin, end}});
    ASSERT_EQ(ColumnsIn(once, MiddleRow(lane), origin, end, Black).size() % 2, 0u);
    ASSERT_GE(ColumnsIn(once, MiddleRow(lane), origin, end, Black).size(), 20u);
    // Cut at a beat (its event stops the first call and begins the second), beside one, and
    // drawn again after the view came back from the right.
    for (const LONG cut : {beats[4], beats[4] + 1, beats[4] - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(drawn({{origin, cut}, {cut, end}}).pixels, once.pixels) << "going on";
        EXPECT_EQ(drawn({{cut, end}, {origin, cut}}).pixels, once.pixels) << "coming back";
    }
}

TEST(EventDrawer, AnEventAtTheSpansStartIsDrawnOneAtItsEndIsNot)
{
    BeatsLane lane(10);
    const auto marks = Marks(lane);
    const std::vector<LONG> beats = BeatColumns(lane, 10);
    const LONG origin = lane.PixelOf(0, 0);
    Canvas canvas(lane.width, lane.height);
    const VazorRecordPiece piece{0, beats[2], beats[3], beats[2] - origin};
    ASSERT_EQ(marks->Draw(canvas.dc(), beats[2], beats[3], beats[2] - origin, origin, &piece, DrawAnew, nullptr), S_OK);
    EXPECT_EQ(ColumnsIn(canvas.image(), MiddleRow(lane), 0, lane.width, Black), MarkerOutlines({beats[2]}));

    EXPECT_EQ(marks->Clone(0, nullptr), E_INVALIDARG);
    IVazorRecordDrawer* copy = nullptr;
    EXPECT_EQ(marks->Clone(0, &copy), S_OK);
    VazorChannel channel;
    copy->GetChannel(&channel);
    EXPECT_EQ(channel.index, lane.events);
    copy->Release();
}

// The line's dots go over what is drawn before it, and its gaps leave it: a trace under a beat's
// line shows through every other pixel.
TEST(EventDrawer, TheDottedLineLeavesWhatLiesBetweenItsDots)
{
    BeatsLane lane(10);
    const auto marks = Marks(lane);
    const std::vector<LONG> beats = BeatColumns(lane, 10);
    const LONG origin = lane.PixelOf(0, 0);
    const COLORREF under = RGB(0, 0, 255);
    Canvas canvas(lane.width, lane.height);
    const RECT all{0, 0, lane.width, lane.height};
    const HBRUSH blue = CreateSolidBrush(under);
    FillRect(canvas.dc(), &all, blue);
    DeleteObject(blue);
    const LONG x = beats[2];
    const VazorRecordPiece piece{0, x, x + 1, x - origin};
    ASSERT_EQ(marks->Draw(canvas.dc(), x, x + 1, x - origin, origin, &piece, DrawAnew, nullptr), S_OK);
    const standin::Image image = canvas.image();
    std::size_t dots = 0, gaps = 0;
    for (LONG row = lane.Area().top; row < MiddleRow(lane) - 2 * EventMarkerRadius; ++row) {
        const COLORREF pixel = image.color(x, row) & 0xFFFFFF;
        EXPECT_TRUE(pixel == EventLineColour || pixel == under) << row;
        (pixel == EventLineColour ? dots : gaps) += 1;
    }
    EXPECT_GT(dots, 0u);
    EXPECT_NEAR(static_cast<double>(gaps), static_cast<double>(dots), 1.0) << "alternate dots";
}

TEST(EventDrawer, OnAPrinterAt600DpiTheLineIsADottedSixPixelsAndTheMarkerEighteen)
{
    BeatsLane lane(10);
    const auto marks = Marks(lane);
    const std::vector<LONG> beats = BeatColumns(lane, 10);
    standin::set_printer_dpi(600);
    const HDC printer = CreateDCW(L"WINSPOOL", L"Printer", nullptr, nullptr);
    const HDC dc = CreateCompatibleDC(printer);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), lane.width, -lane.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, lane.width, lane.height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The span of one beat's column alone: its neighbours lie closer than a printed marker.
    const LONG x = beats[5];
    const VazorRecordPiece piece{0, x, x + 1, x - lane.PixelOf(0, 0)};
    marks->Draw(dc, x, x + 1, x - lane.PixelOf(0, 0), x, &piece, DrawAnew, nullptr);
    SelectObject(dc, previous);
    const standin::Image image = standin::bitmap_image(bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(printer);

    const RECT& area = lane.Area();
    // 600 / 96 = 6 (whole pixels): a line of round dots 6 pixels across, 12 apart; a round
    // dot's rows may come out a pixel narrower or wider.
    std::size_t widest = 0, inked = 0;
    for (LONG row = area.top; row < MiddleRow(lane) - 20; ++row) {
        const auto columns = ColumnsIn(image, row, x - 10, x + 10, EventLineColour);
        widest = std::max(widest, columns.size());
        inked += columns.empty() ? 0 : 1;
    }
    EXPECT_GE(widest, 5u);
    EXPECT_LE(widest, 7u);
    EXPECT_GT(inked, 0u);
    EXPECT_LT(inked, static_cast<std::size_t>(MiddleRow(lane) - 20 - area.top)) << "dotted";
    // 3 x 600 / 96 = 18, within the pixel an outline may take either side.
    const auto outline = ColumnsIn(image, MiddleRow(lane), x - 30, x + 30, Black);
    ASSERT_FALSE(outline.empty());
    EXPECT_NEAR(x - outline.front(), 18, 1);
    EXPECT_NEAR(outline.back() - x, 18, 1);
}

}  // namespace
