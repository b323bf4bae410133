/*
 * Checks the time scale, layer and hatch pictures by reading single pixels at places worked out
 * from the geometry that the drawing functions return beside each image. The first test runs the
 * gallery command, loads the PNG files it wrote and compares their sizes with pictures drawn
 * directly. The others skip the command and turn layout values (tick spacing, panel rectangles,
 * record positions) into pixel columns, where they expect exact colours, or blended ones within 1
 * a channel. A change to a drawing function therefore has to keep its returned geometry in step
 * with its pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "examples/gallery/gallery_command.h"
#include "examples/gallery/vazor_pages.h"
#include "settings/vazordraw/pre_trigger_background.h"

namespace {

namespace fs = std::filesystem;
using namespace gallery::vazor;

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);

// Counts each distinct colour once, so a blank picture gives 1 and a single flat ink on paper
// gives 2; smoothed edges add shades of their own.
std::size_t Colours(const standin::Image& image)
{
    std::set<COLORREF> colours;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) colours.insert(image.color(x, y));
    return colours.size();
}

TEST(VazorPages, AreWrittenByTheGalleryAsTheyAreDrawn)
{
    // The process id in the folder's name keeps test runs that overlap from writing into one
    // another's files.
    const fs::path folder =
        fs::temp_directory_path() / ("vazor-pages-" + std::to_string(::getpid()));
    std::ostringstream out, err;
    ASSERT_EQ(gallery::RunGallery({"-o", folder.string(), "vazor-time-scale", "vazor-layers",
                                   "vazor-hatch"},
                                  out, err),
              0)
        << err.str();
    // Drawn afresh at 96 dpi. The command above is given no resolution, so the equal sizes below
    // depend on its default agreeing with this value.
    const struct {
        const char* name;
        standin::Image drawn;
    } pages[] = {{"vazor-time-scale", DrawTimeScales({96}).image},
                 {"vazor-layers", DrawLayers({96}).image},
                 {"vazor-hatch", DrawHatch({96}).image}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        standin::Image written;
        ASSERT_TRUE(standin::load_png((folder / (std::string(page.name) + ".png")).string(),
                                      written));
        EXPECT_EQ(written.width, page.drawn.width);
        EXPECT_EQ(written.height, page.drawn.height);
        EXPECT_GT(Colours(written), 4u) << "not blank";
    }
    fs::remove_all(folder);
}

// Each strip's record starts at its left edge: tick k of the layout stands at
// k x MinorPixels - start / secondsPerPixel, every one black below the separator line.
TEST(VazorPages, TheTimeScalesTickWhereTheirLayoutsPutThem)
{
    for (const unsigned dpi : {96u, 192u}) {
        SCOPED_TRACE(dpi);
        const TimeScalePicture picture = DrawTimeScales({dpi});
        ASSERT_EQ(picture.strips.size(), TimeScaleStrips().size());
        for (std::size_t i = 0; i < picture.strips.size(); ++i) {
            SCOPED_TRACE(i);
            const RECT& strip = picture.strips[i];
            const VazorDraw::TimeLabelLayout& layout = picture.layouts[i];
            // With more than 8 pixels between ticks, the half-way column tested below lies over 4
            // pixels from either neighbour, clear of the ticks' own width. A positive step is also
            // what ends the loop over k.
            ASSERT_GT(layout.MinorPixels, 8.0);
            // The record time at the strip's left edge, in pixels: a start of 1 s at 0.01 s a
            // pixel moves each tick 100 pixels left, and those that fall below 0 are skipped.
            const double shift = TimeScaleStrips()[i].recordStart / picture.secondsPerPixel[i];
            int ticks = 0;
            for (int k = 0;; ++k) {
                const long long x = std::llround(k * layout.MinorPixels - shift);
                if (x >= strip.right - strip.left) break;
                if (x < 0) continue;
                ++ticks;
                EXPECT_EQ(picture.image.color(strip.left + x, strip.top + 1), Black) << x;
                // Rounded from k + 0.5 directly, not from the rounded tick, so rounding errors do
                // not add up along the strip.
                const long long between = std::llround((k + 0.5) * layout.MinorPixels - shift);
                if (between < strip.right - strip.left) {
                    EXPECT_EQ(picture.image.color(strip.left + between, strip.top + 1), White);
                }
            }
            EXPECT_GT(ticks, 5);
        }
        // "(ms)" at the right end of the millisecond scale.
        const RECT& first = picture.strips[0];
        // Anything but pure white counts, so smoothed text is counted too. The 40-pixel zone grows
        // with the resolution, to 80 at 192 dpi.
        int ink = 0;
        for (int y = first.top + 3; y < first.bottom; ++y)
            for (int x = first.right - 40 * static_cast<int>(dpi) / 96; x < first.right; ++x)
                ink += picture.image.color(x, y) != White;
        EXPECT_GT(ink, 10);
    }
}

TEST(VazorPages, TheLayersAreComposedOpaqueWhiteKeyedAndBlended)
{
    const LayersPicture picture = DrawLayers({96});
    const standin::Image& image = picture.image;
    // Coordinates count from a panel's own corner, so the same x and y can be read in a single
    // layer's panel and in the composed one.
    const auto at = [&](const RECT& panel, int x, int y) {
        return image.color(panel.left + x, panel.top + y);
    };
    // Layer 0 holds the grid; layer 2 the trace on white; layer 4 the tinted overlay.
    EXPECT_EQ(at(picture.grid, 2 * GridSpacing, 10), GridLine);
    EXPECT_EQ(at(picture.grid, 60, 10), GridBackground);
    const int middle = PaneHeight / 2;
    EXPECT_EQ(at(picture.trace, TracePeriod / 2, middle), TraceColour);
    EXPECT_EQ(at(picture.trace, TracePeriod / 2, 10), White);
    EXPECT_EQ(at(picture.overlay, 10, 10), OverlayColour);
    // Composed: where the trace's bitmap is white the grid shows, all under the overlay.
    const auto blended = [&](int x, int y, COLORREF under) {
        const COLORREF got = at(picture.composed, x, y);
        // Constant-alpha mixing of one channel: an alpha of 51, for example, puts 255 over 0 at
        // 51. The tolerance of 1 allows for rounding to whole channel values.
        const auto blend = [](int over, int below) {
            return over * OverlayAlpha / 255.0 + below * (255 - OverlayAlpha) / 255.0;
        };
        EXPECT_NEAR(GetRValue(got), blend(GetRValue(OverlayColour), GetRValue(under)), 1.0);
        EXPECT_NEAR(GetGValue(got), blend(GetGValue(OverlayColour), GetGValue(under)), 1.0);
        EXPECT_NEAR(GetBValue(got), blend(GetBValue(OverlayColour), GetBValue(under)), 1.0);
    };
    blended(2 * GridSpacing, 10, GridLine);
    blended(60, 10, GridBackground);
    blended(TracePeriod / 2, middle, TraceColour);
}

// Stripes start on every 20th column of the record at the top row, 8 pixels wide: the hatch
// colour there, white halfway to the next.
TEST(VazorPages, TheHatchStripesRunOnTheRecordsColumns)
{
    const HatchPicture picture = DrawHatch({96});
    const standin::Image& image = picture.image;
    // Each width is a whole multiple of the 20-column stripe period, so tiles laid side by side
    // carry the stripes on without a break.
    EXPECT_EQ(picture.tileWidths, (std::vector<int>{20, 60, 60}));
    for (std::size_t i = 0; i < picture.areas.size(); ++i) {
        SCOPED_TRACE(i);
        const RECT& area = picture.areas[i];
        const long long position = picture.positions[i];
        const int hatched = picture.hatchedWidths[i];
        int stripes = 0;
        // Stops 10 columns early so that the white sample at x + 10 still lies in the hatched
        // part. A position of 1007, for example, has its first stripe at x = 13, on record column
        // 1020.
        for (int x = 0; x + 10 < hatched; ++x) {
            if ((position + x) % 20 != 0) continue;
            ++stripes;
            EXPECT_EQ(image.color(area.left + x, area.top), VazorDraw::PreTriggerHatchColour) << x;
            EXPECT_EQ(image.color(area.left + x + 10, area.top), White) << x + 10;
        }
        EXPECT_GE(stripes, 7);
        // Two columns past the hatched width are left untested; the remaining columns must be
        // plain paper. The first failure ends the test instead of reporting each column.
        for (int x = hatched + 2; x < area.right - area.left; ++x)
            ASSERT_EQ(image.color(area.left + x, area.top + 5), White) << "after the trigger";
    }
}

}  // namespace
