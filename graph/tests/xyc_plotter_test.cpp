#include "graph/xyc_plotter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/shell_dlg_font.h"
#include "graph/tests/graph_test_support.h"
#include "graph/xyc_array_data.h"
#include "graph/xyc_plotter2.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/printing.h"

namespace {

using graph_tests::Count;
using graph_tests::Reach;
using graph_tests::Surface;
using namespace MGraph1;
using namespace MGraph1::XYCStyle;

constexpr COLORREF Green = RGB(0, 160, 0);
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A plot of 100 × 60 pixels at (10, 10) on a surface of 130 × 90. The transforms map x to
// 10 + 10 x and y to 10 + (y - 6) × -10 = 70 - 10 y: x from 0 to 10 and y from 0 to 6 fill
// the plot, the point (2, 3) lands on (30, 40).
constexpr RECT XycPlot{10, 10, 110, 70};
constexpr int SurfaceWidth = 130;
constexpr int SurfaceHeight = 90;

template <class Plotter>
class Plotted {
public:
    Plotted()
    {
        plotter.SetXTransform(&x, false);
        plotter.SetYTransform(&y, false);
    }
    // Each point as (x, y) in its colour, or the series' colour when none is given.
    void Points(const std::vector<std::pair<float, float>>& points,
                std::vector<COLORREF> colours = {})
    {
        series.X.clear();
        series.Y.clear();
        for (const auto& [px, py] : points) {
            series.X.push_back(px);
            series.Y.push_back(py);
        }
        series.Colours = std::move(colours);
    }

    Transform x{10.0, 0.0};
    Transform y{-10.0, -6.0};
    XYCArrayData series;
    Plotter plotter;
};

class XYCPlotterTest : public ::testing::Test, public Plotted<XYCPlotter> {
protected:
    XYCPlotterTest()
    {
        plotter.SetData(&series, 7, false);
        series.Colour = Red;
    }
    standin::Image Draw(HDC attributeDc = nullptr)
    {
        Surface surface(SurfaceWidth, SurfaceHeight);
        plotter.MarkForRedraw();
        series.SetModified(true);
        plotter.Draw(surface, attributeDc, XycPlot, XycPlot);
        return surface.Image();
    }
    // The indices of every cell of the pixel map.
    std::multiset<LONG> CellIndices() const
    {
        std::multiset<LONG> indices;
        for (LONG row = 0; row < series.MapHeight(); ++row)
            for (LONG column = 0; column < series.MapWidth(); ++column) {
                PointCell cell;
                if (series.GetCell(column, row, &cell)) indices.insert(cell.Index);
            }
        return indices;
    }
};

TEST_F(XYCPlotterTest, PointsArePixelsWhereTheTransformsPutThemOrOutsideOnTheFarEdges)
{
    series.FirstIndex = 100;
    Points({{2.0f, 3.0f},      // (30, 40)
            {2.05f, 3.0f},     // (30.5, 40): the same pixel, the later point's
            {0.0f, 6.0f},      // (10, 10): the top-left corner is inside
            {10.0f, 3.0f},     // (110, 40): on the right edge, outside
            {5.0f, 0.0f},      // (60, 70): on the bottom edge, outside
            {-0.01f, 3.0f}});  // (9.9, 40): left of the plot
    const standin::Image image = Draw();
    EXPECT_EQ(image.color(30, 40), Red);
    EXPECT_EQ(image.color(10, 10), Red);
    EXPECT_EQ(Count(image, {0, 0, SurfaceWidth, SurfaceHeight}, Red), 2);

    EXPECT_EQ(series.MapWidth(), 100);
    EXPECT_EQ(series.MapHeight(), 60);
    EXPECT_EQ(CellIndices(), (std::multiset<LONG>{101, 102}));
    PointCell cell;
    ASSERT_TRUE(series.GetCell(20, 30, &cell));
    EXPECT_EQ(cell.Index, 101) << "the later of two points on one pixel";
    EXPECT_FLOAT_EQ(static_cast<float>(cell.X), 2.05f);
    EXPECT_EQ(cell.Colour, Red);

    series.Flags = Unmapped;
    series.ClearMap();
    Draw();
    EXPECT_TRUE(CellIndices().empty()) << "0x1000 records nothing";
}

TEST_F(XYCPlotterTest, PointsBeyondAnyIntegerOrNotANumberAreOutside)
{
    Points({{NaN, 3.0f}, {1e30f, 3.0f}, {-1e30f, 3.0f}, {2.0f, 1e30f}, {2.0f, -1e30f}});
    for (const ULONG flags : {ULONG{0}, Glyphs}) {
        series.Flags = flags;
        const standin::Image image = Draw();
        EXPECT_EQ(Count(image, {0, 0, SurfaceWidth, SurfaceHeight}, Red), 0) << flags;
        EXPECT_TRUE(CellIndices().empty()) << flags;
    }
}

TEST_F(XYCPlotterTest, ANotANumberYMarksOnlyTheTopEdgeInGlyphMode)
{
    Points({{2.0f, NaN}});
    EXPECT_EQ(Count(Draw(), {0, 0, SurfaceWidth, SurfaceHeight}, Red), 0) << "no pixel";
    // The stroke runs from (int)(30 - 2) to (int)(30 + 2 + 1) on the top edge, its end left
    // out; the glyph width is 2 pixels at 96 DPI.
    series.Flags = Glyphs;
    const standin::Image image = Draw();
    for (int x = 26; x < 36; ++x) EXPECT_EQ(image.color(x, 10), x >= 28 && x < 33 ? Red : White) << x;
    EXPECT_EQ(Count(image, {0, 0, SurfaceWidth, SurfaceHeight}, Red), 5);
    EXPECT_TRUE(CellIndices().empty());
}

TEST_F(XYCPlotterTest, LinesJoinPointsInTheLaterPointsColourClippedToTheLastRowAndColumn)
{
    series.Flags = Lines;
    // (30, 40) to (90, 40) in blue; on to (130, 40), cut at x = 109 (the line's end, left
    // out); (60, 40) down to (60, 100), cut at y = 69.
    Points({{2.0f, 3.0f}, {8.0f, 3.0f}, {12.0f, 3.0f}}, {Red, Blue, Green});
    const standin::Image across = Draw();
    for (int x = 30; x < 90; ++x) ASSERT_EQ(across.color(x, 40), Blue) << x;
    for (int x = 90; x < 109; ++x) ASSERT_EQ(across.color(x, 40), Green) << x;
    EXPECT_EQ(across.color(109, 40), White);
    EXPECT_EQ(across.color(110, 40), White);

    Points({{5.0f, 3.0f}, {5.0f, -3.0f}});
    const standin::Image down = Draw();
    for (int y = 41; y < 69; ++y) ASSERT_EQ(down.color(60, y), Red) << y;
    EXPECT_EQ(Count(down, {60, 69, 61, SurfaceHeight}, Red), 0);
}

TEST_F(XYCPlotterTest, ALineBreaksAtAnEndNoIntegerOrFloatCanHold)
{
    series.Flags = Lines;
    // (1, 3) - (2, NaN) - (3, 3): no line either side of the missing value.
    Points({{1.0f, 3.0f}, {2.0f, NaN}, {3.0f, 3.0f}});
    standin::Image image = Draw();
    EXPECT_EQ(Count(image, {0, 0, SurfaceWidth, SurfaceHeight}, Red), 2) << "the two points";

    // Far right but finite as a float: cut at the edge. Far down beyond the float range once
    // mapped (3e38 × -10): no line.
    Points({{2.0f, 3.0f}, {1e30f, 3.0f}});
    image = Draw();
    EXPECT_EQ(Count(image, {30, 40, 109, 41}, Red), 79);
    Points({{2.0f, 3.0f}, {2.0f, -3e38f}});
    image = Draw();
    EXPECT_EQ(Count(image, {0, 0, SurfaceWidth, SurfaceHeight}, Red), 1);
}

TEST_F(XYCPlotterTest, ASeriesOfNoPointsLeavesTheDcsPenAndMakesNone)
{
    Surface surface(SurfaceWidth, SurfaceHeight);
    const HPEN pen = CreatePen(PS_SOLID, 1, Blue);
    SelectObject(surface, pen);
    const long made = standin::gdi_objects_made(OBJ_PEN);
    plotter.Draw(surface, nullptr, XycPlot, XycPlot);
    EXPECT_EQ(GetCurrentObject(surface, OBJ_PEN), pen);
    EXPECT_EQ(standin::gdi_objects_made(OBJ_PEN), made);

    // A drawn series gives its pens back too.
    series.Flags = Lines | Glyphs;
    Points({{2.0f, 3.0f}, {5.0f, 4.0f}, {7.0f, 1.0f}}, {Red, Blue, Green});
    const long deleted = standin::gdi_objects_deleted(OBJ_PEN);
    plotter.Draw(surface, nullptr, XycPlot, XycPlot);
    EXPECT_EQ(GetCurrentObject(surface, OBJ_PEN), pen);
    EXPECT_GT(standin::gdi_objects_made(OBJ_PEN), made);
    EXPECT_EQ(standin::gdi_objects_made(OBJ_PEN) - made,
              standin::gdi_objects_deleted(OBJ_PEN) - deleted);
    SelectObject(surface, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// Where a glyph at (60, 40) reaches: the first column and row it colours and the last. At 96
// DPI the glyph size is (int)(96 × 2 / 72) = 2 pixels, W = H = (int)(2 × 2.5) = 5. Filled
// squares are regions whose right and bottom edges are left out; outlines and polygons' pens
// cover their vertices; a filled triangle region takes the pixels whose centres lie inside.
struct GlyphExtent {
    ULONG shape;
    RECT reach;  // inclusive
};

// What Reach answers when the colour is nowhere on the surface.
constexpr RECT Nowhere{SurfaceWidth, SurfaceHeight, -1, -1};

TEST_F(XYCPlotterTest, EachGlyphCoversTheExtentOfItsShape)
{
    const GlyphExtent extents[] = {
        {FilledTriangleUp, {55, 36, 64, 44}},  // (60, 35) (55, 45) (65, 45) by pixel centres
        {FilledSquare, {55, 35, 64, 44}},      // region (55, 35) to (65, 45)
        {FilledDiamond, {55, 35, 65, 45}},
        {FilledTriangleDown, {55, 35, 65, 45}},
        {TriangleUp, {56, 36, 64, 44}},  // 2w = 2h = 4
        {Square, {56, 36, 64, 44}},
        {Diamond, {55, 35, 65, 45}},
        {TriangleDown, {56, 36, 64, 44}},
        {0, {58, 38, 62, 42}},  // the cross: w = h = 2
    };
    Points({{5.0f, 3.0f}});
    for (const GlyphExtent& e : extents) {
        series.Flags = Glyphs | e.shape;
        const RECT reach = Reach(Draw(), Red);
        EXPECT_EQ(reach.left, e.reach.left) << std::hex << e.shape;
        EXPECT_EQ(reach.top, e.reach.top) << std::hex << e.shape;
        EXPECT_EQ(reach.right, e.reach.right) << std::hex << e.shape;
        EXPECT_EQ(reach.bottom, e.reach.bottom) << std::hex << e.shape;
    }
}

// Each shape as its golden picture (graph/tests/golden/glyph_<flag>.png, 0 for the cross):
// the plot's 100 × 60 pixels with the glyph at (60, 40). Shapes are drawn without smoothing,
// so at most 2 pixels may differ, for a vertex rounded the other way.
TEST_F(XYCPlotterTest, EachGlyphMatchesItsGoldenPicture)
{
    Points({{5.0f, 3.0f}});
    for (const ULONG shape : {ULONG{0}, FilledTriangleUp, FilledSquare, FilledDiamond,
                              FilledTriangleDown, TriangleUp, Square, Diamond, TriangleDown}) {
        series.Flags = Glyphs | shape;
        const standin::Image image = Draw();
        std::ostringstream name;
        name << GRAPH_GOLDEN_DIR "/glyph_" << std::hex << shape << ".png";
        standin::Image golden;
        ASSERT_TRUE(standin::load_png(name.str(), golden)) << name.str();
        ASSERT_EQ(golden.width, XycPlot.right - XycPlot.left);
        ASSERT_EQ(golden.height, XycPlot.bottom - XycPlot.top);
        int differences = 0;
        for (int y = 0; y < golden.height; ++y)
            for (int x = 0; x < golden.width; ++x)
                differences += golden.color(x, y) != image.color(XycPlot.left + x, XycPlot.top + y);
        EXPECT_LE(differences, 2) << name.str();
    }
}

TEST_F(XYCPlotterTest, TheCrossReachesTheSameCornerWithThinAndWidePens)
{
    // d = (int)(1 - (pen width - 1)): 1 for a thin pen, whose lines leave out their ends, 0
    // for a pen 2 wide, whose round ends cover them. Either way the upper right arm ends on
    // (62, 38) and nothing lies diagonally beyond it.
    Points({{5.0f, 3.0f}});
    series.Flags = Glyphs;
    for (const float width : {1.0f, 2.0f}) {
        plotter.SetPenWidth(width);
        const standin::Image image = Draw();
        EXPECT_EQ(image.color(62, 38), Red) << width;
        EXPECT_EQ(image.color(63, 37), White) << width;
        EXPECT_EQ(image.color(62, 42), Red) << width;
        EXPECT_EQ(image.color(63, 43), White) << width;
    }
}

TEST_F(XYCPlotterTest, GlyphsAtSixHundredDpiAndNeverBelowTwoPixels)
{
    // On a page of the print DC: (int)(600 × 2 / 72) = 16 pixels, W = H = 40, 2w = 2h = 32;
    // the extents follow the rules of the 96-DPI table above.
    const HDC printer = CreateDCW(L"WINSPOOL", L"Printer", nullptr, nullptr);
    const HDC page = CreateCompatibleDC(printer);
    ASSERT_EQ(GetDeviceCaps(page, LOGPIXELSX), 600);
    // A fresh memory DC holds a monochrome bitmap: the page takes the printer's colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(printer, 400, 300);
    const HGDIOBJ previous = SelectObject(page, bitmap);
    const RECT all{0, 0, 400, 300};
    // (15, 15) maps to (160, 160) on a plot (10, 10, 390, 290) with the same transforms.
    const GlyphExtent extents[] = {
        {FilledTriangleUp, {120, 121, 199, 199}},
        {FilledSquare, {120, 120, 199, 199}},
        {FilledDiamond, {120, 120, 200, 200}},
        {FilledTriangleDown, {120, 120, 200, 200}},
        {TriangleUp, {128, 128, 192, 192}},
        {Square, {128, 128, 192, 192}},
        {Diamond, {120, 120, 200, 200}},
        {TriangleDown, {128, 128, 192, 192}},
        {0, {144, 144, 176, 176}},  // the cross: w = h = 16
    };
    Points({{15.0f, -9.0f}});
    RECT reach{};
    for (const GlyphExtent& e : extents) {
        FillRect(page, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        series.Flags = Glyphs | e.shape;
        plotter.Draw(page, printer, {10, 10, 390, 290}, all);
        reach = Reach(standin::bitmap_image(bitmap), Red);
        EXPECT_TRUE(reach == e.reach) << std::hex << e.shape << std::dec << ": " << reach.left
                                      << " " << reach.top << " " << reach.right << " "
                                      << reach.bottom;
    }
    SelectObject(page, previous);
    DeleteObject(bitmap);
    DeleteDC(page);
    DeleteDC(printer);

    // At 48 DPI (int)(48 × 2 / 72) = 1 is raised to 2: the square keeps W = 5.
    standin::set_monitor_dpi(48);
    const HDC low = CreateCompatibleDC(nullptr);
    standin::set_monitor_dpi(96);
    Points({{5.0f, 3.0f}});
    series.Flags = Glyphs | FilledSquare;
    reach = Reach(Draw(low), Red);
    EXPECT_EQ(reach.left, 55);
    EXPECT_EQ(reach.right, 64);
    DeleteDC(low);
}

TEST_F(XYCPlotterTest, TheHighlightSquareStaysInsideAndWantsTwoPixelsEachWay)
{
    // Half sizes: factor 1 × glyph 2 × 4 = 8, cut so that x + 1 + half <= right.
    series.HighlightSizeFactor = 1;
    series.HighlightColour = Blue;
    struct Case {
        double x, y;
        RECT square;  // inclusive; Nowhere when none is drawn
    };
    const Case cases[] = {
        {5.0, 3.0, {52, 32, 68, 48}},     // (60, 40)
        {9.5, 1.0, {101, 52, 109, 68}},   // (105, 60): 4 to the right, 9 down
        {9.8, 3.0, Nowhere},       // (108, 40): 1 to the right, too small
        {0.1, 3.0, Nowhere},       // (11, 40): on left + 1, not inside
        {5.0, 5.95, Nowhere},      // (60, 10.5), floor 10: not below top + 1
        {2147483647.0, 3.0, Nowhere},
        {1e300, 3.0, Nowhere},
        {std::nan(""), 3.0, Nowhere},
    };
    Points({{0.0f, 0.0f}});  // outside: nothing of its own
    for (const Case& c : cases) {
        series.HighlightX = c.x;
        series.HighlightY = c.y;
        const RECT reach = Reach(Draw(), Blue);
        EXPECT_EQ(reach.left, c.square.left) << c.x << "," << c.y;
        EXPECT_EQ(reach.top, c.square.top) << c.x << "," << c.y;
        EXPECT_EQ(reach.right, c.square.right) << c.x << "," << c.y;
        EXPECT_EQ(reach.bottom, c.square.bottom) << c.x << "," << c.y;
    }
}

TEST_F(XYCPlotterTest, TheLegendDrawsALinePerGlyphBelowItsRowAndWidensTheBox)
{
    // The 9-point font at 96 DPI, as the legend makes it.
    HFONT font = nullptr;
    Surface probe(10, 10);
    VSK::CreateShellDlgFontForDC(probe, &font, 9, nullptr, false);
    SelectObject(probe, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(probe, &metrics);
    SIZE text{};
    GetTextExtentPoint32W(probe, L"ES", 2, &text);
    SelectObject(probe, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    const int row = static_cast<int>(1.5 * metrics.tmHeight);
    const int lineLeft = XycPlot.left + row / 2;
    const int lineRight = lineLeft + 15 * metrics.tmAveCharWidth;

    series.Name = L"ES";
    series.Legend.Row = 0;
    series.Flags = Glyphs | Legend | FilledSquare | Square;
    Points({{0.0f, 0.0f}});
    const standin::Image image = Draw();
    // Rows 1 and 2 below the top, each a sample line from lineLeft up to lineRight.
    for (const int y : {XycPlot.top + row, XycPlot.top + 2 * row}) {
        EXPECT_EQ(image.color(lineLeft, y), Red) << y;
        EXPECT_EQ(image.color(lineRight - 1, y), Red) << y;
        EXPECT_EQ(image.color(lineRight, y), White) << y;
        EXPECT_GT(Count(image, {lineRight, y - row / 2, SurfaceWidth, y + row / 2},
                        RGB(0, 0, 0)),
                  0)
            << "the name, right of the line";
    }
    EXPECT_EQ(Count(image, {0, XycPlot.top + 2 * row + row / 2, SurfaceWidth, SurfaceHeight}, Red),
              0) << "two lines only";
    const XYCPlotDataBase::LegendBox& box = series.Legend;
    EXPECT_EQ(box.Left, lineLeft);
    EXPECT_EQ(box.Right, lineRight + row / 2 + text.cx);
    EXPECT_EQ(box.Top, XycPlot.top + row - row / 2);
    EXPECT_EQ(box.Bottom, XycPlot.top + 2 * row + row / 2);
    EXPECT_EQ(box.Width, box.Right - box.Left);

    // The cross has no legend line.
    XYCArrayData crosses;
    crosses.X = {0.0f};
    crosses.Y = {0.0f};
    crosses.Flags = Glyphs | Legend;
    plotter.SetData(&crosses, 7, false);
    Surface surface(SurfaceWidth, SurfaceHeight);
    plotter.Draw(surface, nullptr, XycPlot, XycPlot);
    EXPECT_EQ(Count(surface.Image(), {0, 0, SurfaceWidth, SurfaceHeight}, White),
              SurfaceWidth * SurfaceHeight);
    EXPECT_EQ(crosses.Legend.Left, 2147483647);
}

TEST_F(XYCPlotterTest, AKeptSeriesIsFetchedAgainWithoutPreparingAndKeepsItsMap)
{
    // Prepare and fetch counted; a refetch leaves the map of the pass before.
    class Counted : public XYCArrayData {
    public:
        bool Prepare(LONG) override { return ++prepared, go; }
        bool GetSeries(LONG key, Series& series) override
        {
            ++fetched;
            return XYCArrayData::GetSeries(key, series);
        }
        int prepared = 0;
        int fetched = 0;
        bool go = true;
    } counted;
    counted.X = {2.0f};
    counted.Y = {3.0f};
    counted.Colour = Red;
    plotter.SetData(&counted, 7, false);
    Surface surface(SurfaceWidth, SurfaceHeight);
    plotter.Draw(surface, nullptr, XycPlot, XycPlot);
    EXPECT_EQ(counted.prepared, 1);
    EXPECT_FALSE(plotter.NeedsRedraw());
    EXPECT_FALSE(plotter.NeedsReload());

    counted.X = {5.0f};  // (60, 40), while the map keeps (30, 40)
    counted.SetRefetch(true);
    EXPECT_TRUE(plotter.NeedsRedraw());
    plotter.Draw(surface, nullptr, XycPlot, XycPlot);
    EXPECT_EQ(counted.prepared, 1);
    EXPECT_EQ(counted.fetched, 2);
    EXPECT_FALSE(counted.NeedsRefetch());
    EXPECT_TRUE(counted.GetCell(20, 30, nullptr));
    EXPECT_TRUE(counted.GetCell(50, 30, nullptr));

    // A reload prepares, clears the map; a refused preparation draws nothing.
    counted.SetModified(true);
    counted.go = false;
    Surface blank(SurfaceWidth, SurfaceHeight);
    plotter.Draw(blank, nullptr, XycPlot, XycPlot);
    EXPECT_EQ(Count(blank.Image(), {0, 0, SurfaceWidth, SurfaceHeight}, Red), 0);
    counted.go = true;
    plotter.Draw(blank, nullptr, XycPlot, XycPlot);
    EXPECT_FALSE(counted.GetCell(20, 30, nullptr));
    EXPECT_TRUE(counted.GetCell(50, 30, nullptr));
}

TEST_F(XYCPlotterTest, NewLimitsReachTheSeriesRangesAndMarkItModified)
{
    series.ClearModified();
    plotter.SetXLimits(0.0, 10.0);
    EXPECT_EQ(series.XRange.Min, 0.0);
    EXPECT_EQ(series.XRange.Max, 10.0);
    EXPECT_TRUE(series.IsModified());
    series.ClearModified();
    series.SetReload(false);
    plotter.SetXLimits(0.0, 10.0);
    plotter.SetYLimits(5.0, 5.0);  // not proper
    EXPECT_FALSE(series.IsModified());
    EXPECT_EQ(series.YRange.Max, 1.7976931348623157e308);
}

TEST(Plotter, OwnedDataGoWithThePlotterOrWhenReplaced)
{
    struct Told : XYCArrayData {
        explicit Told(bool& gone) : gone(gone) {}
        ~Told() override { gone = true; }
        bool& gone;
    };
    bool first = false, second = false;
    {
        XYCPlotter plotter;
        plotter.SetData(new Told(first), 1, true);
        Told* kept = new Told(second);
        plotter.SetData(kept, 2, true);
        EXPECT_TRUE(first);
        EXPECT_FALSE(second);
        plotter.SetData(kept, 3, true);
        EXPECT_FALSE(second) << "the same data again stay";
        EXPECT_EQ(plotter.GetKey(), 3);
    }
    EXPECT_TRUE(second);
    XYCPlotter plotter;
    GraphHint hint;
    EXPECT_FALSE(plotter.GetHint(nullptr));
    EXPECT_TRUE(plotter.GetHint(&hint));
    EXPECT_EQ(hint.Text, L"Dummy hint");
    EXPECT_EQ(plotter.SetPenStyle(PS_DOT), PS_SOLID);
    XYCPlotter2 other;
    EXPECT_EQ(other.GetData(), nullptr);
    XYCArrayData arrays;
    other.SetData(&arrays, 0, false);
    EXPECT_EQ(other.GetData(), nullptr) << "an array series is not the iterators' plotter's";
    EXPECT_TRUE(other.NeedsReload());
}

// The iterators' plotter over the same arrays.
class ArraySeries2 : public XYCPlotData2 {
public:
    template <class T, class Base>
    struct Reader : Base {
        explicit Reader(const std::vector<T>& values) : values(values) {}
        T Next() override { return values.at(next++); }
        const std::vector<T>& values;
        std::size_t next = 0;
    };

    explicit ArraySeries2(const XYCArrayData& from) : m_from(from) {}
    bool GetSeries(LONG, Series& series) override
    {
        m_x = std::make_unique<Reader<float, GraphFloatIterator>>(m_from.X);
        m_y = std::make_unique<Reader<float, GraphFloatIterator>>(m_from.Y);
        m_colours = std::make_unique<Reader<COLORREF, GraphColorrefIterator>>(m_from.Colours);
        series.Count = static_cast<LONG>(m_from.X.size());
        series.X = m_x.get();
        series.Y = m_y.get();
        series.Colours = m_from.Colours.empty() ? nullptr : m_colours.get();
        series.SingleColour = m_from.Colour;
        series.Flags = m_from.Flags;
        series.FirstIndex = m_from.FirstIndex;
        return true;
    }

private:
    const XYCArrayData& m_from;
    std::unique_ptr<GraphFloatIterator> m_x;
    std::unique_ptr<GraphFloatIterator> m_y;
    std::unique_ptr<GraphColorrefIterator> m_colours;
};

TEST_F(XYCPlotterTest, TheIteratorsPlotterDrawsTheSamePixelsAndCellsInBlocks)
{
    // 300 points on a spiral in changing colours, some outside, joined by lines with glyphs.
    std::vector<std::pair<float, float>> points;
    std::vector<COLORREF> colours;
    for (int i = 0; i < 300; ++i) {
        const double angle = i * 0.1;
        const double radius = 0.02 * i;
        points.push_back({static_cast<float>(5 + radius * std::cos(angle)),
                          static_cast<float>(3 + radius * std::sin(angle))});
        colours.push_back(i % 50 < 25 ? Red : Blue);
    }
    Points(points, colours);
    series.Flags = Glyphs | Lines | TriangleUp;
    series.FirstIndex = 1000;
    const standin::Image arrays = Draw();

    Plotted<XYCPlotter2> blocks;
    ArraySeries2 iterated(series);
    blocks.plotter.SetData(&iterated, 7, false);
    Surface surface(SurfaceWidth, SurfaceHeight);
    blocks.plotter.Draw(surface, nullptr, XycPlot, XycPlot);
    EXPECT_LE(blocks.plotter.BufferCapacity(), XYCPlotter2::BlockSize);
    EXPECT_GT(blocks.plotter.BufferCapacity(), 0u);
    const standin::Image image = surface.Image();
    EXPECT_TRUE(image.pixels == arrays.pixels);
    ASSERT_EQ(iterated.MapWidth(), series.MapWidth());
    LONG lastIndex = 0;
    for (LONG row = 0; row < 60; ++row)
        for (LONG column = 0; column < 100; ++column) {
            PointCell a, b;
            const bool inA = series.GetCell(column, row, &a);
            ASSERT_EQ(inA, iterated.GetCell(column, row, &b)) << column << "," << row;
            if (!inA) continue;
            lastIndex = std::max(lastIndex, a.Index);
            EXPECT_EQ(a.Index, b.Index);
            EXPECT_EQ(a.X, b.X);
            EXPECT_EQ(a.Y, b.Y);
            EXPECT_EQ(a.Colour, b.Colour);
        }
    EXPECT_GE(lastIndex, 1000 + 2 * static_cast<LONG>(XYCPlotter2::BlockSize))
        << "cells from the third block";
}

TEST_F(XYCPlotterTest, EachFamilyCountsItsOwnDrawGenerations)
{
    Points({{2.0f, 3.0f}});
    Draw();
    PointCell first, second;
    ASSERT_TRUE(series.GetCell(20, 30, &first));
    Plotted<XYCPlotter2> other;
    ArraySeries2 iterated(series);
    other.plotter.SetData(&iterated, 7, false);
    Surface surface(SurfaceWidth, SurfaceHeight);
    other.plotter.Draw(surface, nullptr, XycPlot, XycPlot);
    Draw();
    ASSERT_TRUE(series.GetCell(20, 30, &second));
    EXPECT_EQ(second.Generation, first.Generation + 1);
}

}  // namespace
