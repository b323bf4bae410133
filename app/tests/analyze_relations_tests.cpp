// kymora analyze's relations: relations.csv against relations known by construction, the
// pressure-volume area of polygon loops against their areas by hand, the options that choose the
// relations.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::kymora;
using testing::Outcome;
using testing::Table;

using testing::printed;

using Relations = std::map<std::string, double>;

// "ESPVR Linear slope" -> value, and the same with " se", " n".
Relations ReadRelations(const std::filesystem::path& file)
{
    Relations relations;
    const auto table = Table(file);
    EXPECT_EQ(table.at(0), (std::vector<std::string>{"relation", "model", "term", "value", "se", "ci_low", "ci_high",
                                                      "r2", "n"}));
    for (std::size_t row = 1; row < table.size(); ++row) {
        const auto& cells = table[row];
        const std::string key = cells[0] + " " + cells[1] + " " + cells[2];
        relations[key] = std::stod(cells[3]);
        if (!cells[4].empty()) relations[key + " se"] = std::stod(cells[4]);
        if (!cells[8].empty()) relations[key + " n"] = std::stod(cells[8]);
    }
    return relations;
}

using AnalyzeRelations = testing::AnalysisFolder;

// Twice the area of a polygon, its vertices counter-clockwise.
double PolygonArea(const std::vector<std::pair<double, double>>& vertices)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const auto& [x0, y0] = vertices[i];
        const auto& [x1, y1] = vertices[(i + 1) % vertices.size()];
        twice += x0 * y1 - x1 * y0;
    }
    return twice / 2;
}

// Rectangular loops sampled at integer steps (1 mmHg, 1 µL) around their corners: end-diastole
// (Ved, Ped) on P = 0.5 V + 4, contraction to Pes, ejection to end-systole (Ves, Pes) on
// P = 5 (V - 10), relaxation to Ped, filling back. An R wave marks each end-diastole. The
// lines meet at V = 12, P = 10.
struct PolygonLoops {
    struct Beat {
        double ved, ves;
        double Ped() const { return 0.5 * ved + 4; }
        double Pes() const { return 5 * (ves - 10); }
    };
    std::vector<Beat> beats = {{40, 20}, {44, 22}, {48, 24}, {52, 26}, {56, 28}};

    kymora::Document Recording() const
    {
        std::vector<testing::LoopSamples::Rectangle> rectangles;
        for (const Beat& b : beats) rectangles.push_back({b.ved, b.Ped(), b.ves, b.Pes()});
        testing::LoopSamples samples;
        samples.add_rectangles(rectangles);
        return samples.Recording(L"mmHg");
    }
};

// Every value below comes from integers: the relations are exact; each loop's area is the
// polygon from end-diastole along the loop to end-systole, down the ESPVR to where it meets the
// EDPVR and back along it; the potential energy the polygon from end-systole down the ESPVR,
// along the EDPVR to end-diastole and back along the loop's filling and relaxation.
TEST_F(AnalyzeRelations, PolygonLoopsTheirRelationsAndAreasByHand)
{
    const PolygonLoops polygons;
    const Outcome run = kymora({"analyze", Write("polygons.csv", polygons.Recording()), "-o", Out("polygons")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Relations relations = ReadRelations(Out("polygons") + "/relations.csv");
    EXPECT_EQ(relations.at("ESPVR Linear slope"), 5.0);
    EXPECT_EQ(relations.at("ESPVR Linear intercept"), -50.0);
    EXPECT_EQ(relations.at("ESPVR Linear v0"), 10.0);
    EXPECT_EQ(relations.at("ESPVR Linear slope n"), 5.0);
    EXPECT_EQ(relations.at("EDPVR Linear slope"), 0.5);
    EXPECT_EQ(relations.at("EDPVR Linear intercept"), 4.0);
    EXPECT_EQ(relations.at("Intersection Linear/Linear volume"), 12.0);
    EXPECT_EQ(relations.at("Intersection Linear/Linear pressure"), 10.0);

    const auto loops = Table(Out("polygons") + "/loops.csv");
    ASSERT_EQ(loops.size(), polygons.beats.size() + 1);
    const std::size_t pva = Column(loops, "PVA "), pe = Column(loops, "PE "), ce = Column(loops, "CE");
    for (std::size_t k = 0; k < polygons.beats.size(); ++k) {
        SCOPED_TRACE(k);
        const PolygonLoops::Beat& b = polygons.beats[k];
        const double area = PolygonArea({{b.ved, b.Ped()}, {b.ved, b.Pes()}, {b.ves, b.Pes()}, {12, 10}});
        const double potential = PolygonArea({{b.ves, b.Pes()}, {12, 10}, {b.ved, b.Ped()}, {b.ves, b.Ped()}});
        const double work = (b.ved - b.ves) * (b.Pes() - b.Ped());
        EXPECT_NEAR(std::stod(loops[k + 1][pva]), area, printed * area);
        EXPECT_NEAR(std::stod(loops[k + 1][pe]), potential, printed * area);
        EXPECT_NEAR(std::stod(loops[k + 1][ce]), work / area, printed);
    }
}

// A simulated occlusion (docs/simulator.md): the end-systolic points of the falling loops lie
// on the model's P = Ees (V - V0), Ees 8 mmHg/µL, V0 2 µL. Without noise, end-systole at the
// largest P/V is the model's own; with noise the line is within 5 % and V0 within the noise:
// residuals of about σP + Ees σV (1.1 mmHg, 0.14 µL) over 99 points spread over some 4 µL,
// extrapolated 10 µL down, leave V0 a standard error of about 0.12 µL; four of them is 0.5 µL.
TEST_F(AnalyzeRelations, TheLinearEspvrOfAnOcclusionIsTheModels)
{
    struct Case {
        double pressureNoise, volumeNoise;
        double v0Tolerance;
    };
    for (const Case& c : {Case{0.0, 0.0, 1e-3}, Case{0.3, 0.1, 0.5}}) {
        SCOPED_TRACE(c.pressureNoise);
        simulator::SimulationOptions options;
        options.ecg = true;
        options.occlusion = simulator::Occlusion{3.0, 8.0, 2.0};
        options.pressure_noise = c.pressureNoise;
        options.volume_noise = c.volumeNoise;
        const Outcome run = kymora(
            {"analyze", Write("occlusion.csv", simulator::recording_document(simulator::simulate(options))), "-o",
             Out("occlusion")});
        ASSERT_EQ(run.status, 0) << run.err;
        const Relations relations = ReadRelations(Out("occlusion") + "/relations.csv");
        EXPECT_NEAR(relations.at("ESPVR Linear slope"), options.model.ees, 0.05 * options.model.ees);
        EXPECT_NEAR(relations.at("ESPVR Linear v0"), options.model.v0, c.v0Tolerance);
    }
}

// The relative bound on a line fitted from single-precision points and products: each
// conversion and product is off by at most one float epsilon of its size, and the centred sums
// subtract n·mean² (two conversions more): 5 ε (Σx²/Sxx' + Σ|xy|/|Sxy'|).
double FloatLineBound(const std::vector<double>& x, const std::vector<double>& y)
{
    double xMean = 0, yMean = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xMean += x[i] / static_cast<double>(x.size());
        yMean += y[i] / static_cast<double>(x.size());
    }
    double sxx = 0, sxy = 0, xx = 0, xy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - xMean) * (x[i] - xMean);
        sxy += (x[i] - xMean) * (y[i] - yMean);
        xx += x[i] * x[i];
        xy += std::fabs(x[i] * y[i]);
    }
    return 5 * std::ldexp(1.0, -24) * (xx / sxx + xy / std::fabs(sxy));
}

// Pressure recorded in mV as b = (p + 5) / 10 and calibrated through (0.5 mV, 0 mmHg) and
// (10.5 mV, 100 mmHg): by hand, the ESPVR's slope is 10 times the one in mV and its intercept
// 10 times less 5. Each fit is within its single-precision bound (above) of its points' line;
// the calibrated samples are floats within half an ulp of 128 mmHg (3.8e-6) of 10 b - 5, which
// moves a slope over end-systolic volumes 4 µL apart by 2 × 3.8e-6 / 4 at most.
TEST_F(AnalyzeRelations, TheEspvrOfACalibratedPressure)
{
    simulator::SimulationOptions options;
    options.ecg = true;
    options.occlusion = simulator::Occlusion{3.0, 8.0, 2.0};
    const simulator::Simulation s = simulator::simulate(options);
    std::vector<float> base(s.recorded.pressure.size());
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<float>((s.recorded.pressure[i] + 5.0) / 10.0);
    kymora::Document millivolts;
    millivolts.add_channel(L"Pressure", L"mV");
    millivolts.add_channel(L"Volume", L"\u00B5L");
    millivolts.add_channel(L"ECG", L"mV");
    millivolts.add_record(0.0, s.sample_interval);
    millivolts.append_samples(0, 0, base);
    millivolts.append_samples(0, 1, s.recorded.volume);
    millivolts.append_samples(0, 2, s.recorded.ecg);
    const std::string path = Write("mv.csv", millivolts);
    ASSERT_EQ(kymora({"analyze", path, "-o", Out("mmhg"), "--pressure-cal", "0.5:0,10.5:100"}).status, 0);
    ASSERT_EQ(kymora({"analyze", path, "-o", Out("mv")}).status, 0);
    const auto endSystoles = [&](const std::string& run) {
        const auto loops = Table(Out(run) + "/loops.csv");
        const std::size_t ves = Column(loops, "Ves "), pes = Column(loops, "Pes ");
        std::pair<std::vector<double>, std::vector<double>> points;
        for (std::size_t row = 1; row < loops.size(); ++row) {
            points.first.push_back(std::stod(loops[row][ves]));
            points.second.push_back(std::stod(loops[row][pes]));
        }
        return points;
    };
    const auto [mvVolumes, mvPressures] = endSystoles("mv");
    const auto [volumes, pressures] = endSystoles("mmhg");
    const double bound = FloatLineBound(mvVolumes, mvPressures) + FloatLineBound(volumes, pressures);
    const Relations mmhg = ReadRelations(Out("mmhg") + "/relations.csv");
    const Relations mv = ReadRelations(Out("mv") + "/relations.csv");
    const double slope = 10 * mv.at("ESPVR Linear slope");
    EXPECT_NEAR(mmhg.at("ESPVR Linear slope"), slope, (bound + 2 * printed) * slope + 2 * 3.8e-6 / 4);
    const double intercept = 10 * mv.at("ESPVR Linear intercept") - 5;
    // The intercept moves with the slope times the mean end-systolic volume, under 20 µL.
    EXPECT_NEAR(mmhg.at("ESPVR Linear intercept"), intercept,
                20 * ((bound + 2 * printed) * slope + 2 * 3.8e-6 / 4) + 3.8e-6 + printed * std::fabs(intercept));
}

// Each channel stores a beat's value as the nearest of 64000 counts over the range of the
// parameter's values: read back, within half a count of the loop's value (and the printed
// digits of both tables).
TEST_F(AnalyzeRelations, ChannelsOfLoopParametersWithinHalfACount)
{
    simulator::SimulationOptions options;
    options.duration = 3.0;
    options.ecg = true;
    options.occlusion = simulator::Occlusion{0.5, 2.5, 2.0};
    const std::string path = Write("occlusion.csv", simulator::recording_document(simulator::simulate(options)));
    const Outcome run = kymora({"analyze", path, "-o", Out("channels"), "--channel", "SW,Ved,PVA"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto loops = Table(Out("channels") + "/loops.csv");
    const auto channels = Table(Out("channels") + "/channels.csv");
    ASSERT_EQ(channels[0], (std::vector<std::string>{"Record", "Time (s)", "SW (mmHg*\u00B5L)", "Ved (\u00B5L)",
                                                      "PVA (mmHg*\u00B5L)"}));
    ASSERT_EQ(channels.size(), loops.size());
    for (std::size_t c = 2; c < channels[0].size(); ++c) {
        SCOPED_TRACE(channels[0][c]);
        const std::size_t column = Column(loops, channels[0][c]);
        double low = INFINITY, high = -INFINITY;
        for (std::size_t row = 1; row < loops.size(); ++row) {
            low = std::min(low, std::stod(loops[row][column]));
            high = std::max(high, std::stod(loops[row][column]));
        }
        const double halfCount = (static_cast<float>(high) - static_cast<float>(low)) / 64000.0f / 2;
        for (std::size_t row = 1; row < loops.size(); ++row) {
            EXPECT_EQ(channels[row][1], loops[row][2]);
            const double value = std::stod(loops[row][column]);
            EXPECT_NEAR(std::stod(channels[row][c]), value, halfCount * (1 + 1e-6) + 2 * printed * std::fabs(value));
        }
    }
    EXPECT_EQ(kymora({"analyze", path, "-o", Out("refused"), "--channel", "SW,Bogus"}).status, 2);
    EXPECT_EQ(kymora({"analyze", path, "-o", Out("refused"), "--channel", "SW,,Ved"}).status, 2);
}

TEST_F(AnalyzeRelations, TheOptionsChooseTheRelationsThatMeet)
{
    const std::string path = Write("polygons.csv", PolygonLoops().Recording());
    const Outcome run =
        kymora({"analyze", path, "-o", Out("chosen"), "--espvr", "perpendicular", "--edpvr", "exponential"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("relations: ESPVR perpendicular, EDPVR exponential"), std::string::npos) << run.out;
    const Relations relations = ReadRelations(Out("chosen") + "/relations.csv");
    EXPECT_EQ(relations.count("Intersection Perpendicular/Exponential volume"), 1u);
    // With no volume calibration the volume free of the parallel volume is the volume itself: the
    // saline line is the least-squares line of the loops' Ves on their Ved, within the bound of a
    // line of single-precision points and the printed digits.
    const auto loops = Table(Out("chosen") + "/loops.csv");
    const std::size_t ved = Column(loops, "Ved "), ves = Column(loops, "Ves ");
    std::vector<double> x, y;
    for (std::size_t row = 1; row < loops.size(); ++row) {
        x.push_back(std::stod(loops[row][ved]));
        y.push_back(std::stod(loops[row][ves]));
    }
    double xMean = 0, yMean = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xMean += x[i] / static_cast<double>(x.size());
        yMean += y[i] / static_cast<double>(x.size());
    }
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - xMean) * (x[i] - xMean);
        sxy += (x[i] - xMean) * (y[i] - yMean);
    }
    const double slope = sxy / sxx;
    const double bound = FloatLineBound(x, y) + 4 * printed;
    EXPECT_NEAR(relations.at("Saline Linear slope"), slope, bound * std::fabs(slope));
    EXPECT_NEAR(relations.at("Saline Linear intercept"), yMean - slope * xMean,
                bound * (std::fabs(slope) * xMean + std::fabs(yMean)));
    for (const char* option : {"--espvr", "--edpvr"})
        EXPECT_EQ(kymora({"analyze", path, "-o", Out("refused"), option, "cubic"}).status, 2) << option;
}

}  // namespace
}  // namespace app
