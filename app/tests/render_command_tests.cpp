#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/text_output.h"
#include "app/tests/run_kymora.h"
#include "foundation/number_format.h"
#include "kymora/document.h"
#include "kymora/graphservices/graph_services.h"
#include "platform/win32/standin_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace app {
namespace {

using testing::Dark;
using testing::FileText;
using testing::FrameOf;
using testing::kymora;
using testing::Outcome;
using testing::Picture;
using testing::PlotFrame;

// Six loops whose dP/dt max lies on 31.25 kPa/s per µL of EDV less 750 kPa/s: EDV 40 to 60 µL,
// dP/dt max 500 to 1125 kPa/s. Each beat starts at an R wave with the pressure at 2 kPa and the
// volume at its EDV; the pressure then rises by dP/dt max × 1 ms a sample for 20 samples
// (steps of 1/8 kPa, exact in single precision), the volume falls by 15 µL at the peak pressure,
// the pressure falls back in 20 samples and the volume fills to the next beat's EDV. No other
// step of the pressure is larger or positive, so each loop's dP/dt max is its rise.
struct HandMadeLoops {
    static constexpr double slope = 31.25;  // kPa/s per µL
    static constexpr double intercept = -750;
    static constexpr double p0 = 2;
    std::vector<double> edv = {40, 44, 48, 52, 56, 60};

    static double DpDtMax(double ved) { return slope * ved + intercept; }

    kymora::Document Recording() const
    {
        testing::LoopSamples samples;
        for (int i = 0; i < 10; ++i) samples.add(p0, edv[0], false);
        for (std::size_t b = 0; b < edv.size(); ++b) {
            const double step = DpDtMax(edv[b]) / 1000;
            const double peak = p0 + 20 * step;
            const double esv = edv[b] - 15;
            const double next = b + 1 < edv.size() ? edv[b + 1] : edv[b];
            samples.add(p0, edv[b], true);
            for (int k = 1; k <= 20; ++k) samples.add(p0 + k * step, edv[b], false);
            for (int k = 1; k <= 15; ++k) samples.add(peak, edv[b] - k, false);
            for (int k = 1; k <= 20; ++k) samples.add(peak - k * (peak - p0) / 20, esv, false);
            for (int k = 1; k <= 19; ++k) samples.add(p0, esv + k * (next - esv) / 19, false);
        }
        samples.add(p0, edv.back(), true);
        for (int i = 0; i < 10; ++i) samples.add(p0, edv.back(), false);
        return samples.Recording(L"kPa");
    }
};

// What the view must show, in data units: the axis limits, the loops' points and the regression
// line y = slope·x + intercept.
struct Expected {
    double xMin, xMax, yMin, yMax;
    std::vector<std::pair<double, double>> points;
    double slope, intercept;
};

// Autoscaled limits: centre ± the data's span on each axis.
Expected Autoscaled(const std::vector<std::pair<double, double>>& points, double slope, double intercept)
{
    double x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
    for (const auto& [x, y] : points) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return {1.5 * x0 - 0.5 * x1, 1.5 * x1 - 0.5 * x0, 1.5 * y0 - 0.5 * y1, 1.5 * y1 - 0.5 * y0, points, slope, intercept};
}

// Each point's mark and the grey 0x808080 line at the pixels the limits put them on within the
// frame: within 1.5 pixels, half a pixel for each edge found and half for the drawing's
// rounding. With `sparse` marks each mark's centre (the centroid of the dark pixels within 8
// pixels) is checked, else only ink there, where marks overlap.
void ExpectPlot(const standin::Image& image, const Expected& e, const std::string& what, bool sparse = true)
{
    const PlotFrame f = FrameOf(image);
    ASSERT_GT(f.right - f.left, 100) << what;
    ASSERT_GT(f.bottom - f.top, 100) << what;
    const auto px = [&](double x) { return f.left + (x - e.xMin) / (e.xMax - e.xMin) * (f.right - f.left); };
    const auto py = [&](double y) { return f.bottom - (y - e.yMin) / (e.yMax - e.yMin) * (f.bottom - f.top); };
    constexpr double near = 1.5;
    // The pixels within `radius` of (x, y) that `is` picks: their count and centroid.
    const auto within = [&](double x, double y, double radius, auto is) {
        int count = 0;
        double sx = 0, sy = 0;
        for (int yy = static_cast<int>(std::floor(y - radius)); yy <= static_cast<int>(std::ceil(y + radius)); ++yy)
            for (int xx = static_cast<int>(std::floor(x - radius)); xx <= static_cast<int>(std::ceil(x + radius)); ++xx)
                if (xx >= 0 && yy >= 0 && xx < image.width && yy < image.height &&
                    std::hypot(xx - x, yy - y) <= radius && is(xx, yy))
                    ++count, sx += xx, sy += yy;
        return std::tuple<int, double, double>(count, count ? sx / count : 0, count ? sy / count : 0);
    };
    const auto dark = [&](int xx, int yy) { return Dark(image, xx, yy); };
    for (const auto& [x, y] : e.points) {
        if (!sparse) {
            EXPECT_GT(std::get<0>(within(px(x), py(y), near, dark)), 0) << what << ": no mark at (" << x << ", " << y << ")";
            continue;
        }
        const auto [count, cx, cy] = within(px(x), py(y), 8, dark);
        EXPECT_GT(count, 20) << what << ": no mark at (" << x << ", " << y << ")";
        EXPECT_LE(std::hypot(cx - px(x), cy - py(y)), near)
            << what << ": the mark of (" << x << ", " << y << ") is centred at (" << cx << ", " << cy
            << "), not at (" << px(x) << ", " << py(y) << ")";
    }
    int checked = 0;
    for (int column = f.left + 5; column < f.right - 5; column += 7) {
        const double x = e.xMin + (column - f.left) * (e.xMax - e.xMin) / (f.right - f.left);
        const double y = py(e.slope * x + e.intercept);
        if (y < f.top + 2 || y > f.bottom - 2) continue;
        const bool covered = std::any_of(e.points.begin(), e.points.end(), [&](const auto& p) {
            return std::hypot(px(p.first) - column, py(p.second) - y) < 8;
        });
        if (covered) continue;
        ++checked;
        EXPECT_GT(std::get<0>(within(column, y, near, [&](int xx, int yy) { return image.color(xx, yy) == RGB(128, 128, 128); })), 0)
            << what << ": no grey line at x = " << x << " (pixel " << column << ", " << y << ")";
    }
    EXPECT_GT(checked, 10) << what;
}

// The program registers the host's graph services, which give the views' graphs their axes,
// before it runs a command.
class RenderCommand : public testing::AnalysisFolder {
protected:
    RenderCommand() { kymora::graphservices::register_graph_services(); }

    std::string loops = Write("loops.csv", HandMadeLoops().Recording());
};

// The hand-made loops through the analysis: a, b and r² = 1 worked out above, printed as the
// view's regression text writes numbers.
TEST_F(RenderCommand, CopiesTheRegressionOfHandMadeLoops)
{
    const Outcome run = kymora({"render", loops, "--view", "dpdt", "-o", Out("dpdt.png"), "--copy-regression",
                                Out("regression.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileText(Out("regression.txt")), "dP/dt max = 31.25 * Ved - 750, r\u00B2 = 1");
}

// The pressure calibrated through (0.5 kPa, 0 mmHg) and (10.5 kPa, 100 mmHg): 10 mmHg a kPa, so
// the slope and the intercept are ten times larger (the offset leaves a rate alone).
TEST_F(RenderCommand, CopiesTheRegressionOfTheCalibratedPressure)
{
    const Outcome run = kymora({"render", loops, "--view", "dpdt", "-o", Out("dpdt.png"), "--pressure-cal",
                                "0.5:0,10.5:100", "--copy-regression", Out("regression.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileText(Out("regression.txt")), "dP/dt max = 312.5 * Ved - 7500, r\u00B2 = 1");
}

std::vector<std::pair<double, double>> HandMadePoints(double pressureScale)
{
    std::vector<std::pair<double, double>> points;
    for (double ved : HandMadeLoops().edv) points.emplace_back(ved, pressureScale * HandMadeLoops::DpDtMax(ved));
    return points;
}

// The picture is the size asked at every resolution; each loop's mark and the grey regression
// line lie where the limits (EDV 30 to 70 µL, dP/dt max 187.5 to 1437.5 kPa/s, by hand) put
// them; calibrated, the y limits are ten times larger and every pixel the same.
TEST_F(RenderCommand, DrawsEachLoopAndTheRegressionLineWhereTheLimitsPutThem)
{
    struct Case {
        std::string size;
        int width, height;
        std::string dpi;
        bool calibrated;
    };
    for (const Case& c : {Case{"640x480", 640, 480, "96", false}, Case{"900x700", 900, 700, "144", false},
                          Case{"1280x960", 1280, 960, "192", true}}) {
        std::vector<std::string> words = {"render", loops, "--view", "dP/dt Max vs EDV Plot", "-o", Out("dpdt.png"),
                                          "--size", c.size, "--dpi", c.dpi};
        if (c.calibrated) words.insert(words.end(), {"--pressure-cal", "0.5:0,10.5:100"});
        const Outcome run = kymora(words);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Out("dpdt.png") + "\n");
        const standin::Image image = Picture(Out("dpdt.png"));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        const double scale = c.calibrated ? 10 : 1;
        const Expected expected = Autoscaled(HandMadePoints(scale), scale * HandMadeLoops::slope,
                                             scale * HandMadeLoops::intercept);
        EXPECT_DOUBLE_EQ(expected.xMin, 30);
        EXPECT_DOUBLE_EQ(expected.yMax, scale * 1437.5);
        ExpectPlot(image, expected, c.size + " at " + c.dpi + " dpi");
    }
}

// The copied picture replays the view at its size, the printed page holds the same graph: both
// with the marks and the line where the limits put them. The printout's title names the
// document and the view.
TEST_F(RenderCommand, CopiesAndPrintsTheViewAsTheScreenShowsIt)
{
    const Outcome run = kymora({"render", loops, "--view", "dpdt", "-o", Out("dpdt.png"), "--size", "700x500",
                                "--copy", Out("copy.png"), "--print", Out("page.pdf")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(Out("page.pdf") + " (1 page(s): loops.csv: dP/dt Max vs EDV Plot)"), std::string::npos)
        << run.out;
    EXPECT_EQ(FileText(Out("page.pdf")).substr(0, 5), "%PDF-");
    const Expected expected = Autoscaled(HandMadePoints(1), HandMadeLoops::slope, HandMadeLoops::intercept);
    const standin::Image copy = Picture(Out("copy.png"));
    EXPECT_EQ(copy.width, 700);
    EXPECT_EQ(copy.height, 500);
    ExpectPlot(copy, expected, "the copy");
    const standin::Image page = Picture(Out("page-1.png"));
    EXPECT_GT(page.height, page.width);
    ExpectPlot(page, expected, "the printed page");
}

// The bundled occlusion recording: its loops' marks lie at loops.csv's (Ved, dP/dt max), the
// limits are worked from their extremes, the grey line and the copied equation are
// relations.csv's dP/dt max-EDV fit (numbers as the view writes them).
TEST_F(RenderCommand, DrawsTheLoopsAndTheRelationOfTheSimulatedOcclusion)
{
    const std::string example = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
    const Outcome analysed = kymora({"analyze", example, "-o", Out("analysis")});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const Outcome run = kymora({"render", example, "--view", "dpdt", "-o", Out("dpdt.png"), "--size", "900x700",
                                "--copy-regression", Out("regression.txt")});
    ASSERT_EQ(run.status, 0) << run.err;

    const auto loops = testing::Table(folder / "analysis" / "loops.csv");
    const std::size_t ved = testing::Column(loops, "Ved"), dpdt = testing::Column(loops, "dP/dt max");
    std::vector<std::pair<double, double>> points;
    for (std::size_t row = 1; row < loops.size(); ++row)
        points.emplace_back(std::stod(loops[row][ved]), std::stod(loops[row][dpdt]));
    double slope = 0, intercept = 0, r2 = 0;
    for (const auto& row : testing::Table(folder / "analysis" / "relations.csv")) {
        if (row[0] != "dPdtmax-EDV") continue;
        (row[2] == "slope" ? slope : intercept) = std::stod(row[3]);
        r2 = std::stod(row[7]);
    }
    ASSERT_GT(points.size(), 30u);
    ASSERT_NE(slope, 0);
    ExpectPlot(Picture(Out("dpdt.png")), Autoscaled(points, slope, intercept), "the occlusion", false);

    const auto text = [](double value) { return utf8(std::wstring(Tavrin::FormatDouble(value).CStr())); };
    const std::string equation = "dP/dt max = " + text(slope) + " * Ved " + (intercept < 0 ? "- " : "+ ") +
                                 text(std::fabs(intercept)) + ", r\u00B2 = " + text(r2);
    EXPECT_EQ(FileText(Out("regression.txt")), equation);

    // Analysed as the host samples it, the view shows the same relation.
    const Outcome online = kymora({"render", example, "--view", "dpdt", "-o", Out("online.png"), "--online", "500",
                                   "--copy-regression", Out("online.txt")});
    ASSERT_EQ(online.status, 0) << online.err;
    EXPECT_EQ(FileText(Out("online.txt")), equation);
}

// Usage errors name what is wrong and write nothing.
TEST_F(RenderCommand, RefusesUnknownViewsAndBadOptionsAsUsageErrors)
{
    struct Case {
        std::vector<std::string> words;
        std::string said;
    };
    const std::string png = Out("dpdt.png");
    for (const Case& c : std::vector<Case>{
             {{"render", loops, "--view", "loop view 2", "-o", png}, "no view is called 'loop view 2'"},
             {{"render", loops, "--view", "SetShowESPointsType", "-o", png}, "no view is called"},
             {{"render", loops, "-o", png}, "name the view with --view NAME"},
             {{"render", loops, "--view", "dpdt"}, "give the picture's file with -o OUT.png"},
             {{"render", loops, "--view", "dpdt", "-o", png, "--colour", "red"}, "--colour"},
             {{"render", loops, "--view", "dpdt", "-o", png, "--size", "640"}, "--size: give WIDTHxHEIGHT"},
             {{"render", loops, "--view", "dpdt", "-o", png, "--size", "8x600"}, "--size: give WIDTHxHEIGHT"},
             {{"render", loops, "--view", "dpdt", "-o", png, "--size", "299x600"}, "the view is at least 300x200 pixels"},
             {{"render", loops, "--view", "dpdt", "-o", png, "--size", "640x199"}, "the view is at least 300x200 pixels"},
             {{"render", loops, "--view", "dpdt", "-o", png, "--dpi", "96.5"}, "--dpi: give the resolution"},
             {{"render", loops, "--view", "dpdt", "-o", png, "--dpi", "1000"}, "--dpi: give the resolution"},
             {{"render", loops, "--view", "dpdt", "-o", loops}, "is the input"},
         }) {
        const Outcome run = kymora(c.words);
        EXPECT_EQ(run.status, 2) << c.said << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.said;
    }
    const Outcome help = kymora({"render", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--view NAME", "dpdt", "--size WxH", "--dpi N", "--copy OUT.png", "--print OUT.pdf",
                               "--copy-regression OUT.txt", "--pressure-cal"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// A view the module registers but has not built is refused by its name, and nothing is written.
TEST_F(RenderCommand, FailsOnFilesItCannotReadOrWriteOrAnAnalysisThatCannotRun)
{
    const std::string png = Out("dpdt.png");
    Outcome run = kymora({"render", Out("missing.csv"), "--view", "dpdt", "-o", png});
    EXPECT_EQ(run.status, 1) << run.err;
    run = kymora({"render", loops, "--view", "dpdt", "-o", png, "--copy", Out("no such folder/copy.png")});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("no such folder"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(png));
    kymora::Document flat;
    flat.add_channel(L"Pressure", L"kPa");
    flat.add_record(0.0, 0.001);
    flat.append_samples(0, 0, std::vector<float>(100, 1.0f));
    run = kymora({"render", Write("flat.csv", flat), "--view", "dpdt", "-o", png});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(png));
}

// A recording without beats analyses to no loops: the empty view is drawn, and said so; a
// regression cannot be copied from it, and then nothing is written.
TEST_F(RenderCommand, DrawsTheEmptyViewWithoutLoops)
{
    const std::vector<float> level(500, 2.0f);
    kymora::Document flat;
    flat.add_channel(L"Pressure", L"kPa");
    flat.add_channel(L"Volume", L"\u00B5L");
    flat.add_record(0.0, 0.001);
    flat.append_samples(0, 0, level);
    flat.append_samples(0, 1, level);
    const std::string path = Write("quiet.csv", flat);
    Outcome run = kymora({"render", path, "--view", "dpdt", "-o", Out("empty.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("no loops"), std::string::npos) << run.err;
    EXPECT_EQ(Picture(Out("empty.png")).width, 800);

    run = kymora({"render", path, "--view", "dpdt", "-o", Out("second.png"), "--copy-regression", Out("r.txt")});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("no regression to copy"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Out("second.png")));
    EXPECT_FALSE(std::filesystem::exists(Out("r.txt")));
}

}  // namespace
}  // namespace app
