#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "examples/gallery/graph_page.h"
#include "examples/gallery/pages.h"
#include "graph/xyc_plotter.h"

namespace {

namespace fs = std::filesystem;
using gallery::graph::SeriesColour;

int CountPixels(const standin::Image& image, const RECT& rect, COLORREF colour)
{
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) n += image.color(x, y) == colour;
    return n;
}

fs::path Written(const standin::Image& image, const std::string& name)
{
    const fs::path file = fs::temp_directory_path() /
                          (name + "-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(standin::save_png(image, file.string()));
    return file;
}

// The graph page over (0, 10) and (0, 100): the plot (65, 5, 595, 335), x at 65 + 53 x and y
// at 5 + (100 - y) × 3.3. The points (2, 20), (5, 50) and (8, 30) lie on (171, 269),
// (330, 170) and (489, 236); (12, 50) lies right of the plot. Filled squares of 2-pixel glyphs
// reach W = H = 5 pixels each way, their right and bottom edges left out.
TEST(GraphPage, SquaresJoinedByLinesLieWhereThePlotAndTransformPutThem)
{
    gallery::graph::Arguments arguments;
    arguments.domainMax = 10.0;
    arguments.rangeMax = 100.0;
    gallery::graph::Series series;
    series.x = {2.0f, 5.0f, 8.0f, 12.0f};
    series.y = {20.0f, 50.0f, 30.0f, 50.0f};
    series.flags = MGraph1::XYCStyle::Glyphs | MGraph1::XYCStyle::Lines |
                   MGraph1::XYCStyle::FilledSquare;
    arguments.series = {series};
    const gallery::graph::Picture picture = gallery::graph::DrawGraph(arguments, 96);
    const fs::path file = Written(picture.image, "squares");
    standin::Image image;
    ASSERT_TRUE(standin::load_png(file.string(), image));
    fs::remove(file);
    const RECT plot = picture.plot;
    ASSERT_TRUE(plot.left == 65 && plot.top == 5 && plot.right == 595 && plot.bottom == 335);

    const POINT centres[] = {{171, 269}, {330, 170}, {489, 236}};
    for (const POINT c : centres) {
        EXPECT_EQ(CountPixels(image, {c.x - 5, c.y - 5, c.x + 5, c.y + 5}, SeriesColour), 100)
            << c.x << "," << c.y;
        // Its lower right corner beyond the square, clear of the lines.
        EXPECT_NE(image.color(c.x + 5, c.y + 4), SeriesColour) << "the right edge left out";
        EXPECT_NE(image.color(c.x + 4, c.y + 5), SeriesColour) << "the bottom edge left out";
    }
    // Along the lines, half-way: (250, 269 - 79 × 99 / 159 = 219.8) and
    // (410, 170 + 80 × 66 / 159 = 203.2).
    EXPECT_GT(CountPixels(image, {250, 219, 251, 221}, SeriesColour), 0);
    EXPECT_GT(CountPixels(image, {410, 202, 411, 205}, SeriesColour), 0);
    // On to (12, 50) at (701, 170): cut to end at the last column, 594 (row 236 - 105 × 66 /
    // 212 = 203.3), the end itself left out as every line's.
    EXPECT_GT(CountPixels(image, {593, 202, 594, 206}, SeriesColour), 0);
    const int inside = CountPixels(image, plot, SeriesColour);
    EXPECT_EQ(CountPixels(image, {0, 0, image.width, image.height}, SeriesColour), inside)
        << "nothing outside the plot";
}

TEST(GraphPage, TheSeriesPagesAreDrawnAndNotBlank)
{
    for (const gallery::Page& page : gallery::Pages()) {
        if (page.name != "graph-series" && page.name != "graph-glyphs") continue;
        const standin::Image image = page.draw({});
        EXPECT_EQ(image.width, 600) << page.name;
        EXPECT_EQ(image.height, 400) << page.name;
        // The pages' series: dark blue and green glyphs over much of the plot.
        EXPECT_GT(CountPixels(image, {65, 5, 595, 335}, SeriesColour), 2000) << page.name;
    }
}

// The ink a picture has where another, drawn without it, has none: every pixel that differs.
std::vector<POINT> InkBeyond(const standin::Image& image, const standin::Image& without)
{
    std::vector<POINT> ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.color(x, y) != without.color(x, y)) ink.push_back({x, y});
    return ink;
}

// The series page's two legends stand apart at every resolution: the series' entries
// ("End-systole", "End-diastole", drawn alone by moving their points out of the plot) and the
// relations' labels ("ESPVR: ...", "EDPVR: ...", drawn without the series) leave at least two
// clear pixels at 96 dpi between their inks, in proportion at the others.
TEST(GraphSeriesPage, TheSeriesLegendAndTheRelationLabelsStandApart)
{
    for (const unsigned dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        const gallery::graph::Arguments page = gallery::graph::SeriesPageArguments(dpi);
        gallery::graph::Arguments bare = page;
        bare.series.clear();
        bare.decorate = nullptr;
        gallery::graph::Arguments legends = bare;
        for (gallery::graph::Series series : page.series) {
            for (float& x : series.x) x = static_cast<float>(page.domainMax) + 10.0f;
            series.highlightX = series.highlightY = 2147483647.0;
            legends.series.push_back(series);
        }
        gallery::graph::Arguments labels = bare;
        labels.decorate = page.decorate;
        const standin::Image without = gallery::graph::DrawGraph(bare, dpi).image;
        const std::vector<POINT> legendInk =
            InkBeyond(gallery::graph::DrawGraph(legends, dpi).image, without);
        const std::vector<POINT> labelInk =
            InkBeyond(gallery::graph::DrawGraph(labels, dpi).image, without);
        ASSERT_FALSE(legendInk.empty());
        ASSERT_FALSE(labelInk.empty());
        const int clear = 2 * static_cast<int>(dpi) / 96;
        int touching = 0;
        for (const POINT a : legendInk)
            for (const POINT b : labelInk)
                touching += std::abs(a.x - b.x) <= clear && std::abs(a.y - b.y) <= clear;
        EXPECT_EQ(touching, 0) << "label pixels within " << clear << " of the legend's";
    }
}

}  // namespace
