// kymora render --view loop: the Loop View of loops made by hand, whose end-systolic points lie
// on a line and end-diastolic points on an exponential, its equations, where it draws the
// relations and the selected loop, and the options its controls stand for.

#include "app/tests/analyze_fixture.h"
#include "app/text_output.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "foundation/number_format.h"
#include "kymora/graphservices/graph_services.h"
#include "simulator/animal_presets.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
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

// Rectangular loops sampled at integer steps (1 pressure unit, 1 µL) around their corners, as
// the relation tests make them: end-diastole (Ved, Ped) with Ped = 0.5 exp(0.05 Ved), contraction
// to Pes, ejection to end-systole (Ves, Pes) with Pes = 2.5 (Ves - 10), relaxation to Ped,
// filling back. An R wave marks each end-diastole. `scale` and `offset` write each pressure as
// p / scale + offset, the raw values that a calibration of that scale and offset turns back.
struct RelationLoops {
    std::vector<double> ves = {20, 22, 24, 26, 28, 30, 32};

    static double Ved(double v) { return v + 20; }
    static double Ped(double v) { return 0.5 * std::exp(0.05 * v); }
    static double Pes(double v) { return 2.5 * (v - 10); }

    kymora::Document Recording(double scale = 1, double offset = 0, const std::wstring& unit = L"mmHg") const
    {
        std::vector<testing::LoopSamples::Rectangle> rectangles;
        for (const double es : ves) rectangles.push_back({Ved(es), Ped(Ved(es)), es, Pes(es)});
        testing::LoopSamples samples;
        samples.add_rectangles(rectangles, scale, offset);
        return samples.Recording(unit);
    }
};

// The equations as the view writes its numbers: Ees, -Ees V0, A and B of the relations.
const std::string Equations = "ESPVR: Pes = 2.5 * Ves - 25, r\u00B2 = 1\r\nEDPVR: Ped = 0.5 * exp(0.05 * Ved), r\u00B2 = 1";

class RenderLoopView : public testing::AnalysisFolder {
protected:
    RenderLoopView() { kymora::graphservices::register_graph_services(); }

    // The view of the hand-made loops with both relations, exponential EDPVR, and more options.
    Outcome Render(const std::string& recording, std::vector<std::string> more = {})
    {
        std::vector<std::string> words = {"render", recording, "--view", "loop", "--espvr", "linear", "--edpvr",
                                          "exponential", "-o", Out("loop.png"), "--copy-regression",
                                          Out("equations.txt")};
        words.insert(words.end(), more.begin(), more.end());
        return kymora(words);
    }

    const RelationLoops loops;
    const std::string recording = Write("loops.csv", loops.Recording());
};

// Within `radius` pixels of (x, y), a pixel of the colour.
bool ColourNear(const standin::Image& image, double x, double y, double radius, COLORREF colour)
{
    for (int yy = static_cast<int>(std::floor(y - radius)); yy <= static_cast<int>(std::ceil(y + radius)); ++yy)
        for (int xx = static_cast<int>(std::floor(x - radius)); xx <= static_cast<int>(std::ceil(x + radius)); ++xx)
            if (xx >= 0 && yy >= 0 && xx < image.width && yy < image.height && std::hypot(xx - x, yy - y) <= radius &&
                image.color(xx, yy) == colour)
                return true;
    return false;
}

TEST_F(RenderLoopView, CopiesTheEquationsOfTheLoopsRelations)
{
    const Outcome run = Render(recording);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileText(Out("equations.txt")), Equations);

    const Outcome without = Render(recording, {"--no-espvr"});
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(FileText(Out("equations.txt")), "EDPVR: Ped = 0.5 * exp(0.05 * Ved), r\u00B2 = 1");
    const Outcome linear = kymora({"render", recording, "--view", "loop", "-o", Out("loop.png"), "--no-edpvr",
                                   "--copy-regression", Out("equations.txt")});
    ASSERT_EQ(linear.status, 0) << linear.err;
    EXPECT_EQ(FileText(Out("equations.txt")), "ESPVR: Pes = 2.5 * Ves - 25, r\u00B2 = 1");
}

// Raw pressures p / 10 + 0.5 kPa calibrated through (0.5 kPa, 0 mmHg) and (10.5 kPa, 100 mmHg)
// are the loops' own pressures again: the same equations, in the calibrated unit.
TEST_F(RenderLoopView, EquationsAreOfTheCalibratedValues)
{
    const std::string raw = Write("raw.csv", loops.Recording(10, 0.5, L"kPa"));
    const Outcome run = Render(raw, {"--pressure-cal", "0.5:0,10.5:100"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileText(Out("equations.txt")), Equations);
}

// The limits follow the loops' bounds (centre ± span); the ESPVR in 0x6464C8 and the EDPVR in
// 0xAA8908 lie within 1.5 pixels of their closed forms at columns across the plot (half a pixel
// for each frame edge found, half for the drawing's rounding); the points marked in red; with
// --select 3 that loop's corners are blue 0xC00000 and another loop's black.
TEST_F(RenderLoopView, DrawsTheRelationsAndTheSelectedLoopWhereTheLimitsPutThem)
{
    const Outcome run = Render(recording, {"--select", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const standin::Image image = Picture(Out("loop.png"));
    // Kept to be looked at when RENDER_PNG_DIR names a folder.
    if (const char* keep = std::getenv("RENDER_PNG_DIR"))
        std::filesystem::copy_file(Out("loop.png"), std::filesystem::path(keep) / "loop-view-selected.png",
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 600);
    // Right of the loop list, which has a frame of its own.
    const PlotFrame f = FrameOf(image, 70);
    ASSERT_GT(f.right - f.left, 300);
    ASSERT_GT(f.bottom - f.top, 300);
    // Volumes from the smallest Ves to the largest Ved, pressures from the smallest Ped to the
    // largest Pes (single-precision samples).
    const double v0 = loops.ves.front(), v1 = RelationLoops::Ved(loops.ves.back());
    const double p0 = static_cast<float>(RelationLoops::Ped(RelationLoops::Ved(loops.ves.front())));
    const double p1 = RelationLoops::Pes(loops.ves.back());
    const double xMin = 1.5 * v0 - 0.5 * v1, xMax = 1.5 * v1 - 0.5 * v0;
    const double yMin = 1.5 * p0 - 0.5 * p1, yMax = 1.5 * p1 - 0.5 * p0;
    const auto px = [&](double x) { return f.left + (x - xMin) / (xMax - xMin) * (f.right - f.left); };
    const auto py = [&](double y) { return f.bottom - (y - yMin) / (yMax - yMin) * (f.bottom - f.top); };
    constexpr double near = 1.5;
    int espvr = 0, edpvr = 0;
    for (int column = f.left + 5; column < f.right - 5; column += 9) {
        const double x = xMin + (column - f.left) * (xMax - xMin) / (f.right - f.left);
        const double es = py(RelationLoops::Pes(x)), ed = py(RelationLoops::Ped(x));
        // Away from the loops' own lines, which may cover a relation.
        if (x >= v0 - 1 && x <= v1 + 1) continue;
        if (es > f.top + 20 && es < f.bottom - 2) {
            ++espvr;
            EXPECT_TRUE(ColourNear(image, column, es, near, RGB(200, 100, 100))) << "ESPVR at V = " << x;
        }
        if (ed > f.top + 20 && ed < f.bottom - 2) {
            ++edpvr;
            EXPECT_TRUE(ColourNear(image, column, ed, near, RGB(8, 137, 170))) << "EDPVR at V = " << x;
        }
    }
    EXPECT_GT(espvr, 4);
    EXPECT_GT(edpvr, 10);

    // Each loop's end-systolic and end-diastolic point marked in red (the glyph's arms reach
    // past its centre, so its colour lies within the mark's half size of the point).
    for (const double es : loops.ves) {
        const double ed = RelationLoops::Ved(es);
        EXPECT_TRUE(ColourNear(image, px(es), py(RelationLoops::Pes(es)), 2.5, RGB(255, 0, 0))) << "ES point " << es;
        EXPECT_TRUE(ColourNear(image, px(ed), py(RelationLoops::Ped(ed)), 2.5, RGB(255, 0, 0))) << "ED point " << ed;
    }
    // Loop 3 (Ves 24, Ved 44) in blue at its corners; loop 6's corners black.
    const auto corners = [&](double es, COLORREF colour) {
        const double ed = RelationLoops::Ved(es);
        int found = 0;
        for (const auto& [x, y] : {std::pair{ed, RelationLoops::Pes(es)}, std::pair{es, RelationLoops::Pes(es)}})
            found += ColourNear(image, px(x), py(y), 2.5, colour);
        return found;
    };
    EXPECT_EQ(corners(24, RGB(0, 0, 192)), 2);
    EXPECT_EQ(corners(30, RGB(0, 0, 0)), 2);
    EXPECT_EQ(corners(30, RGB(0, 0, 192)), 0);
    // Ink in both label boxes at the plot's top left.
    int labelInk = 0;
    for (int y = f.top; y < f.top + 40; ++y)
        for (int x = f.left + 30; x < f.left + 200; ++x) labelInk += Dark(image, x, y);
    EXPECT_GT(labelInk, 100);
}

// The warning icon the view shows is told on standard error, its text on one line: the same
// loops 10 mmHg lower have negative end-diastolic pressures (Ped at most 0.5 exp(2.6) = 6.7).
TEST_F(RenderLoopView, TellsTheTextOfTheWarningIconItDraws)
{
    const Outcome calibrated = Render(recording);
    ASSERT_EQ(calibrated.status, 0) << calibrated.err;
    EXPECT_EQ(calibrated.err.find("warning"), std::string::npos) << calibrated.err;
    const Outcome low = Render(Write("low.csv", loops.Recording(1, -10)));
    ASSERT_EQ(low.status, 0) << low.err;
    EXPECT_NE(low.err.find("kymora render: " + Out("low.csv") +
                           ": warning: Negative Pressure Values: The analysis contains negative end-diastolic "
                           "pressures. Please ensure that the pressure signal has been correctly calibrated.\n"),
              std::string::npos)
        << low.err;
}

TEST_F(RenderLoopView, RefusesOptionsItDoesNotTakeAsUsageErrors)
{
    const std::vector<std::vector<std::string>> calls = {
        {"render", recording, "--view", "dpdt", "-o", Out("x.png"), "--no-espvr"},
        {"render", recording, "--view", "loop", "-o", Out("x.png"), "--es-points", "sine"},
        {"render", recording, "--view", "loop", "-o", Out("x.png"), "--select", "0"},
        {"render", recording, "--view", "loop", "-o", Out("x.png"), "--select", "8"},
        {"render", recording, "--view", "loop", "-o", Out("x.png"), "--select", "2.5"},
    };
    for (const auto& call : calls) {
        const Outcome run = kymora(call);
        EXPECT_EQ(run.status, 2) << call.back() << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(Out("x.png")));
    }
    const Outcome tangent = kymora({"render", recording, "--view", "loop", "-o", Out("x.png"), "--espvr", "tangent",
                                    "--es-points", "tangent", "--select", "7"});
    EXPECT_EQ(tangent.status, 0) << tangent.err;
}

// A steady rat, whose loops differ by the sampling's phase alone, and a mouse through an
// occlusion: the copied ESPVR and EDPVR lines are relations.csv's to the digits the view shows,
// r² included (one correlation serves both).
TEST_F(RenderLoopView, TheCopiedLinesAreTheAnalysisOwn)
{
    struct Case {
        const char* name;
        simulator::SimulationOptions options;
    };
    Case cases[] = {{"steady", simulator::animal_preset(simulator::Animal::rat)}, {"occlusion", {}}};
    cases[0].options.duration = 4.0;
    cases[1].options.ecg = true;
    cases[1].options.occlusion = simulator::Occlusion{3.0, 8.0, 2.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string recording =
            Write(std::string(c.name) + ".csv", simulator::recording_document(simulator::simulate(c.options)));
        const Outcome analysed = kymora({"analyze", recording, "-o", Out(c.name)});
        ASSERT_EQ(analysed.status, 0) << analysed.err;
        std::string expected;
        for (const char* relation : {"ESPVR", "EDPVR"}) {
            double slope = NAN, intercept = NAN, r2 = NAN;
            for (const auto& row : testing::Table(Out(c.name) + "/relations.csv")) {
                if (row.size() < 8 || row[0] != relation || row[1] != "Linear") continue;
                if (row[2] == "slope") slope = std::stod(row[3]), r2 = std::stod(row[7]);
                if (row[2] == "intercept") intercept = std::stod(row[3]);
            }
            ASSERT_FALSE(std::isnan(slope)) << relation;
            const std::string axis = relation == std::string("ESPVR") ? "es" : "ed";
            expected += (expected.empty() ? "" : "\r\n") + std::string(relation) + ": P" + axis + " = " +
                        utf8(Tavrin::FormatDouble(slope).CStr()) + " * V" + axis + " " + (intercept < 0 ? "- " : "+ ") +
                        utf8(Tavrin::FormatDouble(std::fabs(intercept)).CStr()) + ", r\u00B2 = " +
                        utf8(Tavrin::FormatDouble(r2).CStr());
        }
        const Outcome run = kymora({"render", recording, "--view", "loop", "-o", Out("loop.png"),
                                    "--copy-regression", Out("lines.txt")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(FileText(Out("lines.txt")), expected);
    }
}

}  // namespace
}  // namespace app
