#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"
#include "kymora/document.h"
#include "platform/win32/standin_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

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
        std::vector<float> p, v, ecg;
        const auto add = [&](double pressure, double volume, bool wave) {
            p.push_back(static_cast<float>(pressure));
            v.push_back(static_cast<float>(volume));
            ecg.push_back(wave ? 1.0f : 0.0f);
        };
        for (int i = 0; i < 10; ++i) add(p0, edv[0], false);
        for (std::size_t b = 0; b < edv.size(); ++b) {
            const double step = DpDtMax(edv[b]) / 1000;
            const double peak = p0 + 20 * step;
            const double esv = edv[b] - 15;
            const double next = b + 1 < edv.size() ? edv[b + 1] : edv[b];
            add(p0, edv[b], true);
            for (int k = 1; k <= 20; ++k) add(p0 + k * step, edv[b], false);
            for (int k = 1; k <= 15; ++k) add(peak, edv[b] - k, false);
            for (int k = 1; k <= 20; ++k) add(peak - k * (peak - p0) / 20, esv, false);
            for (int k = 1; k <= 19; ++k) add(p0, esv + k * (next - esv) / 19, false);
        }
        add(p0, edv.back(), true);
        for (int i = 0; i < 10; ++i) add(p0, edv.back(), false);
        kymora::Document recording;
        recording.add_channel(L"Pressure", L"kPa");
        recording.add_channel(L"Volume", L"\u00B5L");
        recording.add_channel(L"ECG", L"mV");
        recording.add_record(0.0, 0.001);
        recording.append_samples(0, 0, p);
        recording.append_samples(0, 1, v);
        recording.append_samples(0, 2, ecg);
        return recording;
    }
};

std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

standin::Image Picture(const std::string& path)
{
    standin::Image image;
    EXPECT_TRUE(standin::load_png(path, image)) << path;
    return image;
}

class RenderCommand : public testing::AnalysisFolder {
protected:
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

TEST_F(RenderCommand, WritesAPictureOfTheSizeAsked)
{
    const Outcome run = kymora({"render", loops, "--view", "dP/dt Max vs EDV Plot", "-o", Out("dpdt.png"),
                                "--size", "640x480"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Out("dpdt.png") + "\n");
    const standin::Image image = Picture(Out("dpdt.png"));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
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
             {{"render", loops, "--view", "dpdt", "-o", png, "--dpi", "96.5"}, "--dpi: give the resolution"},
             {{"render", loops, "--view", "dpdt", "-o", png, "--dpi", "1000"}, "--dpi: give the resolution"},
             {{"render", loops, "--view", "dpdt", "-o", loops}, "is the input"},
         }) {
        const Outcome run = kymora(c.words);
        EXPECT_EQ(run.status, 2) << c.said << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.said;
    }
}

TEST_F(RenderCommand, FailsOnAFileItCannotReadOrAnAnalysisThatCannotRun)
{
    const std::string png = Out("dpdt.png");
    Outcome run = kymora({"render", Out("missing.csv"), "--view", "dpdt", "-o", png});
    EXPECT_EQ(run.status, 1) << run.err;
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
