// The preview window and the host's sampling button drawn alone by `kymora render --pane`, the
// recording played through kymora's sampler: their sizes, the trace and the beats' markers of
// the simulated occlusion, the buttons pressed, and the refusals.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "kymora/graphservices/graph_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;
using testing::Picture;

const std::filesystem::path examples = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples";
const std::string sampling_recording = (examples / "occlusion.csv").string();
// The recording: one record of 4000 samples at 1 kHz.
constexpr double recorded_ticks = 4000;
// The preview's trace: the first colour of the host's trace cycle.
constexpr COLORREF trace_colour = RGB(234, 85, 255);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF paper_white = RGB(255, 255, 255);

// `cx` × `cy` dialog units of an "MS Shell Dlg" 8 dialog at `dpi`, in pixels: the settings
// dialog's preview place (415 × 98) and the sampling step's button place (51 × 18).
SIZE DialogUnits(short cx, short cy, int dpi)
{
    return testing::SizeOfTemplate(WS_POPUP, 100, 100, dpi, {cx, cy}).units;
}

// The end-diastolic ticks the simulator put into the recording (its truth file's ed_tick).
std::vector<double> TrueEndDiastoles()
{
    std::ifstream truth(examples / "occlusion.csv.truth.csv");
    std::vector<double> ticks;
    std::string line;
    bool header = true;
    while (std::getline(truth, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            EXPECT_EQ(line.rfind("beat,ed_tick,", 0), 0u) << "the truth's columns";
            header = false;
            continue;
        }
        std::istringstream fields(line);
        std::string beat, tick;
        std::getline(fields, beat, ',');
        std::getline(fields, tick, ',');
        ticks.push_back(std::stod(tick));
    }
    return ticks;
}

// The rows the trace's colour reaches: the pressure lane.
std::pair<int, int> TraceRows(const standin::Image& image)
{
    int top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.color(x, y) == trace_colour) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

// A marker's white fill at column x of a lane row, its black outline within `reach` columns on
// either side.
bool MarkerAt(const standin::Image& image, int x, std::pair<int, int> rows, int reach)
{
    const auto inked = [&](int from, int to, int y) {
        for (int at = std::max(from, 0); at <= std::min(to, image.width - 1); ++at)
            if (image.color(at, y) == black) return true;
        return false;
    };
    for (int y = rows.first; y <= rows.second; ++y)
        if (image.color(x, y) == paper_white && inked(x - reach, x - 1, y) && inked(x + 1, x + reach, y)) return true;
    return false;
}

// Pixels that differ between two pictures of one size inside a rectangle.
int Differences(const standin::Image& a, const standin::Image& b, RECT r)
{
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a.color(x, y) != b.color(x, y)) ++count;
    return count;
}

class RenderSamplingPanes : public testing::AnalysisFolder {
protected:
    // As kymora's main does: the lanes' value strips are the graph services'.
    RenderSamplingPanes() { kymora::graphservices::register_graph_services(); }
    standin::Image Render(const std::string& pane, const std::string& sampling, int dpi)
    {
        const std::string state = sampling.empty() ? "100" : sampling;
        const std::string png = Out(pane + "-" + state + "-" + std::to_string(dpi) + ".png");
        std::vector<std::string> words{"render", sampling_recording, "--pane", pane, "--dpi", std::to_string(dpi), "-o", png};
        if (!sampling.empty()) words.insert(words.end(), {"--sampling", sampling});
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 0) << run.err;
        return Picture(png);
    }
};

// The whole recording in the data width (a pixel's margin either side): each simulated beat's
// end-diastole is marked at its tick's column, within 2 columns (the compression's rounding and
// the marker's centre), and no marker lies halfway between two beats.
TEST_F(RenderSamplingPanes, ThePreviewShowsTheRecordingWithItsBeatsMarkedAtTheirTicks)
{
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        const standin::Image image = Render("preview", "", dpi);
        const SIZE place = DialogUnits(415, 98, dpi);
        ASSERT_EQ(image.width, place.cx);
        ASSERT_EQ(image.height, place.cy);
        const std::pair<int, int> lane = TraceRows(image);
        ASSERT_LT(lane.first, lane.second) << "the trace is drawn";
        const int reach = 3 * dpi / 96 + 2;
        const double columns_per_tick = (image.width - 2) / recorded_ticks;
        // Higher pressure higher up: the first beat's ejection, up to its end-systole (ticks 70
        // to 85, 96 mmHg at the end), lies above its end-diastole (tick 50, 6 mmHg) by most of
        // the lane.
        const auto highest = [&](double from, double to) {
            int top = image.height;
            for (int x = 1 + static_cast<int>(from * columns_per_tick); x <= 1 + to * columns_per_tick; ++x)
                for (int y = 0; y < top; ++y)
                    if (image.color(x, y) == trace_colour) top = y;
            return top;
        };
        EXPECT_LT(highest(70, 85), highest(50, 50) - (lane.second - lane.first) * 3 / 4);
        const std::vector<double> ticks = TrueEndDiastoles();
        ASSERT_GT(ticks.size(), 30u);
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            const int x = 1 + static_cast<int>(std::lround(ticks[k] * columns_per_tick));
            bool found = false;
            for (int dx = -2; dx <= 2 && !found; ++dx) found = MarkerAt(image, x + dx, lane, reach);
            EXPECT_TRUE(found) << "beat " << k << " at tick " << ticks[k];
            if (k + 1 < ticks.size()) {
                const double middle = (ticks[k] + ticks[k + 1]) / 2;
                const int between = 1 + static_cast<int>(std::lround(middle * columns_per_tick));
                EXPECT_FALSE(MarkerAt(image, between, lane, reach)) << "between beats " << k << " and " << k + 1;
            }
        }
    }
}

// 101: the sampler's blocks shown as they come, the newest at the data's right end, the start
// button down in place of the vazor view's; 102: the pause button down.
TEST_F(RenderSamplingPanes, ThePreviewWhileSamplingFollowsTheNewestDataAndItsButtonsFollowTheState)
{
    const int dpi = 96;
    const standin::Image recorded = Render("preview", "", dpi);
    const standin::Image sampling = Render("preview", "101", dpi);
    const standin::Image paused = Render("preview", "102", dpi);
    ASSERT_EQ(sampling.width, recorded.width);
    ASSERT_EQ(sampling.height, recorded.height);
    bool newest = false;
    for (int y = 0; y < sampling.height; ++y)
        for (int x = sampling.width - 1 - sampling.width / 50; x < sampling.width - 1; ++x)
            newest = newest || sampling.color(x, y) == trace_colour;
    EXPECT_TRUE(newest) << "the trace reaches the right end";
    // The bar's three square buttons (vazor view, start, pause) lie 2 pixels in, filling the
    // strip above the data but for 5 pixels.
    int strip = 0;
    while (strip < recorded.height && recorded.color(recorded.width - 3, strip) != paper_white) ++strip;
    const int side = strip - 5;
    ASSERT_GT(side, 10);
    const auto button = [&](int k) { return RECT{2 + k * side, 0, 2 + (k + 1) * side, side}; };
    EXPECT_GT(Differences(recorded, sampling, button(0)), 10) << "the vazor view's button comes up";
    EXPECT_GT(Differences(recorded, sampling, button(1)), 10) << "the start button goes down";
    EXPECT_EQ(Differences(recorded, sampling, button(2)), 0) << "the pause button stays up";
    EXPECT_GT(Differences(sampling, paused, button(1)), 10) << "start comes up again";
    EXPECT_GT(Differences(sampling, paused, button(2)), 10) << "pause goes down";
    EXPECT_EQ(Differences(recorded, sampling, RECT{button(3).left, 0, sampling.width, strip}), 0)
        << "the data scrolled beneath the strip leaves it as it was";
}

// The button lies on its place in the sampling step; pressed, it goes down with "Stop", and
// pressed again it is as it was.
TEST_F(RenderSamplingPanes, TheSamplingButtonGoesDownWhileTheHostSamplesAndUpAgain)
{
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        const standin::Image up = Render("sampling-control", "", dpi);
        const standin::Image down = Render("sampling-control", "101", dpi);
        const standin::Image again = Render("sampling-control", "102", dpi);
        const SIZE place = DialogUnits(51, 18, dpi);
        ASSERT_EQ(up.width, place.cx);
        ASSERT_EQ(up.height, place.cy);
        bool inked = false;
        for (int y = 0; y < up.height; ++y)
            for (int x = 0; x < up.width; ++x) inked = inked || up.color(x, y) == black;
        EXPECT_TRUE(inked) << "its text";
        const RECT whole{0, 0, up.width, up.height};
        EXPECT_GT(Differences(up, down, whole), 20) << "down, with \"Stop\"";
        EXPECT_EQ(Differences(up, again, whole), 0) << "up again, with \"Start \"";
    }
}

TEST_F(RenderSamplingPanes, RefusesAnUnknownPaneOrSamplingStateAndSamplingElsewhere)
{
    const std::string png = Out("refused.png");
    const std::vector<std::vector<std::string>> usages = {
        {"render", sampling_recording, "--pane", "previews", "-o", png},
        {"render", sampling_recording, "--pane", "preview", "--sampling", "103", "-o", png},
        {"render", sampling_recording, "--pane", "sampling-control", "--size", "100x100", "-o", png},
        {"render", sampling_recording, "--pane", "sampling", "--sampling", "101", "-o", png},
        {"render", sampling_recording, "--view", "loop", "--sampling", "101", "-o", png},
        {"render", sampling_recording, "--pane", "preview", "--layout", "stack", "-o", png},
    };
    for (const std::vector<std::string>& words : usages) {
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 2) << words[3] << " " << words[4] << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

}  // namespace
}  // namespace app
