// The grid: its vertical lines at the time grid's steps, its rows at the value axis's ticks,
// what it shades and fills, its record start and trigger lines, on screen and in a metafile.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/enhanced_metafile.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "settings/vazordraw/drawing_settings.h"
#include "settings/vazordraw/graticule_drawer.h"
#include "settings/vazordraw/tests/drawer_test_support.h"

namespace {

using namespace VazorDraw;
using test_support::Canvas;
using vazordraw_test::BeatsLane;
using vazordraw_test::ColumnsIn;
using vazordraw_test::FakeTickProvider;
using vazordraw_test::RowsIn;
using vazordraw_test::TimeGrid;
using vazordraw_test::TimeGridAnswer;

constexpr COLORREF GraticuleGrey = RGB(128, 128, 128);
// The grey's value 128 / 256 = 0.5 lightened by 0.15: 0.575, 147 / 256. That lightened by
// min(0.574 / 1.6, 0.35) = 0.35: 0.574 + 0.426 x 0.35 = 0.723, 185 / 256.
constexpr COLORREF MajorLines = RGB(147, 147, 147);
constexpr COLORREF MinorLines = RGB(185, 185, 185);

ComPtr<GraticuleDrawer> Grid(const BeatsLane& lane)
{
    const ComPtr<GraticuleDrawer> grid(new GraticuleDrawer({0, HostChannelKind}, 1, GraticuleGrey));
    lane.Attach(grid.Get());
    return grid;
}

// Rows: value v at row 130 - v of the lane.
constexpr VazorValueTransform Rows{-1.0, -130.0};


TEST(GraticuleDrawer, DrawsVerticalLinesAtTheTimeGridsStepsInTheirTwoColours)
{
    BeatsLane lane(10);
    // 0.25 s minor steps, 4 to a major one; time 0 lies 7 pixels before record column 0.
    TimeGrid() = {S_OK, 0.25, 0.01, 7.0, 4, {}};
    const auto grid = Grid(lane);
    const standin::Image image = lane.Painted();

    // Record columns: time t at t / 0.01 - 7. firstX = -7 + 25 floor((start + 7) / 25 + 0.5)
    // for a piece from `start`; lines at floor(firstX + 25 k + 0.5) - origin, the pane column
    // of record column -7 + 25 k; every fourth (-7 + 100 k) a major one.
    std::vector<LONG> minor, major;
    for (LONG record = 0; record < 2; ++record)
        for (LONG k = 1; -7 + 25 * k < 150; ++k)
            (k % 4 == 0 ? major : minor).push_back(lane.PixelOf(record, -7 + 25 * k));
    const RECT& area = lane.Area();
    EXPECT_EQ(ColumnsIn(image, MiddleRow(lane), area.left, area.right, MinorLines), minor);
    EXPECT_EQ(ColumnsIn(image, MiddleRow(lane), area.left, area.right, MajorLines), major);
    // The trigger line at each record's column 0, the record start line 2 pixels left of the
    // second record's start.
    const LONG second = lane.PixelOf(1, 0);
    const std::vector<LONG> black{lane.PixelOf(0, 0), second - 2, second};
    EXPECT_EQ(ColumnsIn(image, MiddleRow(lane), area.left, area.right, Black), black);
    EXPECT_EQ(RowsIn(image, second - 2, area.top, area.bottom, Black).size(), static_cast<std::size_t>(area.bottom - area.top))
        << "the record start line runs the lane's height";
    EXPECT_EQ(RowsIn(image, second, area.top, area.bottom, Black).size(), static_cast<std::size_t>(area.bottom - area.top - 4))
        << "the trigger line stops 2 pixels short of either end";

    // With the trigger line the time scale is told the style 2 + 5 and the code 4.
    const auto& told = lane.pane->TimeGridValues();
    const std::pair<ULONG, LONG> style{0x80000002, 7}, trigger{4, 0}, spacing{0x80000001, 7};
    for (const auto& pair : {style, trigger, spacing})
        EXPECT_NE(std::find(told.begin(), told.end(), pair), told.end()) << std::hex << pair.first;
    EXPECT_EQ(TimeGrid().spacings.back(), 10);

    const ComPtr<VazorDrawingSettings> settings(new VazorDrawingSettings);
    grid->ApplySettings(settings.Get(), nullptr, -1);
    EXPECT_FALSE(grid->ShowsTriggerLine());
    const std::pair<ULONG, LONG> plain{0x80000002, 5}, noTrigger{3, 0};
    for (const auto& pair : {plain, noTrigger})
        EXPECT_NE(std::find(told.begin(), told.end(), pair), told.end()) << std::hex << pair.first;
}

TEST(GraticuleDrawer, StepsOfNoWidthDrawNoVerticalLines)
{
    const struct {
        const char* what;
        TimeGridAnswer answer;
        bool minorLines;
    } cases[] = {
        {"a step of 0", {S_OK, 0.0, 0.01, 0.0, 4, {}}, false},
        {"a minor count of 0: no major step", {S_OK, 0.25, 0.01, 0.0, 0, {}}, true},
        {"a ratio of 0", {S_OK, 0.25, 0.0, 0.0, 4, {}}, false},
        {"no answer", {E_FAIL, 0.25, 0.01, 0.0, 4, {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BeatsLane lane(10);
        TimeGrid() = c.answer;
        const auto grid = Grid(lane);
        const standin::Image image = lane.Painted();
        const RECT& area = lane.Area();
        EXPECT_TRUE(ColumnsIn(image, MiddleRow(lane), area.left, area.right, MajorLines).empty());
        EXPECT_EQ(ColumnsIn(image, MiddleRow(lane), area.left, area.right, MinorLines).empty(), !c.minorLines);
    }
}

TEST(GraticuleDrawer, RowsAtTheTickProvidersTicksAndShadingBeyondItsLimits)
{
    const LONG height = [] {
        const BeatsLane probe;
        return probe.Area().bottom - probe.Area().top;
    }();
    const struct {
        const char* what;
        std::vector<LONG> ticks;
        double limits[2];  // values: row 130 - v
        std::vector<LONG> rows;
        bool shades;
    } cases[] = {
        {"limits at rows 20 and 110", {10, 40, 70}, {110.0, 20.0}, {40, 70}, true},
        // Only rows inside the lane: the ticks at and past its height, and above it, have none.
        {"ticks beyond the area", {-2, 0, 5, height - 1, height, height + 3}, {1e9, -1e9}, {0, 5, height - 1}, false},
        {"limits at exactly row 0 and the height", {40}, {130.0, 130.0 - height}, {40}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The providers outlive the lane: the grid keeps a reference to the one it follows.
        FakeTickProvider provider, other;
        provider.offsets = c.ticks;
        provider.limits[0] = c.limits[0];
        provider.limits[1] = c.limits[1];
        BeatsLane lane(10);
        const auto grid = Grid(lane);
        ASSERT_EQ(grid->SetRange(1, &Rows, &provider), S_OK);
        EXPECT_EQ(grid->SetRange(2, &Rows, &other), S_FALSE) << "another channel set";
        const standin::Image image = lane.Painted();
        const RECT& area = lane.Area();
        // A column between vertical lines.
        const LONG x = lane.PixelOf(0, 5);
        std::vector<LONG> rows;
        for (const LONG row : RowsIn(image, x, area.top, area.bottom, MinorLines)) rows.push_back(row - area.top);
        std::vector<LONG> shaded;
        for (const LONG row : RowsIn(image, x, area.top, area.bottom, OutsideLimitsShade)) shaded.push_back(row - area.top);
        // Rows [0, 20) and [110, height) shaded, over the tick at row 10.
        std::vector<LONG> expected;
        for (LONG row = 0; c.shades && row < height; ++row)
            if (row < 20 || row >= 110) expected.push_back(row);
        EXPECT_EQ(shaded, expected);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(GraticuleDrawer, FillsTheHighlightedRecordAndAGridWithoutTicks)
{
    const COLORREF noTicks = GetSysColor(COLOR_3DLIGHT);
    const struct {
        const char* what;
        bool highlight;
        bool ticksKnown;
        COLORREF first;
        COLORREF second;
    } cases[] = {
        // The host highlights its newest record, the second.
        {"a record highlighted", true, true, White, HighlightedRecordBackground},
        {"a provider that cannot tell its ticks", false, false, noTicks, noTicks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTickProvider provider;
        provider.ticksKnown = c.ticksKnown;
        BeatsLane lane(10);
        const auto grid = Grid(lane);
        grid->SetRange(1, &Rows, &provider);
        if (c.highlight) lane.pane->Lane(0)->ForwardStartHighlight(0, false);
        const standin::Image image = lane.Painted();
        EXPECT_EQ(image.color(lane.PixelOf(0, 5), MiddleRow(lane)), c.first);
        EXPECT_EQ(image.color(lane.PixelOf(1, 5), MiddleRow(lane)), c.second);
    }
}

TEST(GraticuleDrawer, InAMetafileTheLinesArePensAndTheRecordStartLineIsThere)
{
    BeatsLane lane(10);
    const auto grid = Grid(lane);
    IVazorRecordDrawer* copy = nullptr;
    ASSERT_EQ(grid->Clone(CloneForMetafile, &copy), S_OK);
    auto* metafileGrid = dynamic_cast<MetafileGraticuleDrawer*>(copy);
    ASSERT_NE(metafileGrid, nullptr);
    EXPECT_NE(metafileGrid->GridFlags() & GridMetafile, 0u);
    lane.pane->Lane(0)->RemoveDrawers(0, UnsetChannelIndex, HostChannelKind);
    lane.Attach(copy);
    copy->Release();

    // The pane draws straight into the metafile, a frame of its size at 96 dpi.
    lane.pane->SetPaneFlags(lane.pane->GetPaneFlags() | PaneForPrint);
    const RECT frame{0, 0, MulDiv(lane.width, 2540, 96), MulDiv(lane.height, 2540, 96)};
    const HDC recording = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    lane.pane->BeginPrint(recording);
    const RECT all{0, 0, lane.width, lane.height};
    lane.pane->Paint(recording, all, true);
    lane.pane->EndPrint();
    const HENHMETAFILE metafile = CloseEnhMetaFile(recording);
    Canvas canvas(lane.width, lane.height);
    PlayEnhMetaFile(canvas.dc(), metafile, &all);
    DeleteEnhMetaFile(metafile);

    const RECT& area = lane.Area();
    const LONG start = lane.PixelOf(1, 0) - 2;
    EXPECT_EQ(RowsIn(canvas.image(), start, area.top, area.bottom, Black).size(), static_cast<std::size_t>(area.bottom - area.top));
}

}  // namespace
