// kymora analyze's relations: relations.csv against relations known by construction, the
// pressure-volume area of polygon loops against their areas by hand, the options that choose the
// relations.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include "kymora/documentfile/document_file.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::FileText;
using testing::kymora;
using testing::Outcome;
using testing::Table;

using testing::printed;

using testing::FloatLineBound;
using testing::ReadRelations;
using testing::Relations;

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

// A constant of a simulation's truth file: its line "# NAME,VALUE,UNIT".
double TruthConstant(const std::string& truth, const std::string& name)
{
    const std::string text = FileText(truth);
    const std::size_t at = text.find("# " + name + ",");
    EXPECT_NE(at, std::string::npos) << name;
    return at == std::string::npos ? NAN : std::stod(text.substr(at + name.size() + 3));
}

// Recordings of `kymora simulate` and hand loops, each analysed; no loop anywhere gets a PVA at
// or below 0, a negative PE or a CE outside (0, 1], and where they are left empty the warning
// says why:
//  - steady hearts at 480 and 600 bpm sampled at 1 kHz: 125 or 100 samples a beat, every loop
//    the same, so no relation fits and the area, which needs the ESPVR and EDPVR, stays empty;
//  - steady hearts at 420 bpm (and a rat's own 350): 142.857 (171.43) samples a beat, so the
//    loops differ by where the samples fall alone, far less than 10 % of their values: every
//    relation that fits is told to span too narrow a range, and an area closed by them is none;
//  - a mouse through a vena cava occlusion: its end-systoles lie on the model's
//    P = Ees (V - V0) but for the sample nearest peak activation (within 0.1 % of it, at 35 ms
//    from onset sampled every ms), so the linear ESPVR is within 2 % of the truth's Ees, and
//    its volumes span 40 % of their mean: no warning of it, and every loop has its area;
//  - an occlusion whose volume drifts up by 5 µL/s: loads that really differ, but end-systolic
//    pressure falling as the volume rises, so the ESPVR meets the EDPVR past every loop's
//    end-diastolic volume, where an area closed is smaller than the loop's own work;
//  - rectangles whose ESPVR P = V + 50 and EDPVR P = 2 V - 72 meet at (122, 172): the first,
//    ED (40, 8), (40, 70), ES (20, 70), (122, 172), has by hand twice the area
//    2480 + 1400 - 5100 - 5904 = -7124, and so on for the others.
// In each, r² lies within [0, 1]; where a loop has its area, PE = PVA - SW and CE = SW / PVA.
TEST_F(AnalyzeRelations, NoLoopGetsAnAreaNoHeartHas)
{
    struct Case {
        const char* name;
        std::vector<std::string> simulate;  // empty: the rectangles
        bool fits;
        bool narrow;
        const char* empty;  // why every loop's area is empty; nullptr: every loop has one
    };
    const char* one_load = "PVA, PE and CE are left empty: the ESPVR (Linear) is fitted to loops whose Ves span less "
                           "than 10 % of their mean";
    const char* no_fit = "PVA, PE and CE are left empty: the ESPVR (Linear) gives no fit";
    const char* below_work = "the area closed where the ESPVR and EDPVR meet would be smaller than the loop's stroke "
                             "work (a negative PE)";
    const Case cases[] = {
        {"steady mouse at 420 bpm", {"--heart-rate", "420"}, true, true, one_load},
        {"steady mouse at 480 bpm", {"--heart-rate", "480"}, false, false, no_fit},
        {"steady mouse at 600 bpm", {"--heart-rate", "600"}, false, false, no_fit},
        {"steady rat at 350 bpm, its own", {"--species", "rat"}, true, true, one_load},
        {"steady rat at 420 bpm", {"--species", "rat", "--heart-rate", "420"}, true, true, one_load},
        {"steady rat at 480 bpm", {"--species", "rat", "--heart-rate", "480"}, false, false, no_fit},
        {"steady rat at 600 bpm", {"--species", "rat", "--heart-rate", "600"}, false, false, no_fit},
        {"occlusion", {"--duration", "4", "--ecg", "--occlusion", "1,3.5"}, true, false, nullptr},
        {"meeting past end-diastole", {"--occlusion", "2,8", "--volume-drift", "5"}, true, false, below_work},
        {"rectangles meeting past end-diastole", {}, true, false, below_work},
    };
    std::vector<testing::LoopSamples::Rectangle> rectangles;
    for (const double ved : {40.0, 44.0, 48.0, 52.0, 56.0}) {
        const double ves = ved / 2;
        rectangles.push_back({ved, 2 * ved - 72, ves, ves + 50});
    }
    testing::LoopSamples hand;
    hand.add_rectangles(rectangles);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string recording = Out(std::string(c.name) + ".csv");
        if (c.simulate.empty()) {
            recording = Write(std::string(c.name) + ".csv", hand.Recording(L"mmHg"));
        } else {
            std::vector<std::string> simulate = {"simulate", "-o", recording};
            simulate.insert(simulate.end(), c.simulate.begin(), c.simulate.end());
            ASSERT_EQ(kymora(simulate).status, 0);
        }
        const Outcome run = kymora({"analyze", recording, "-o", Out(c.name), "--channel", "SW,PVA,CE"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = FileText(Out(c.name) + "/relations.csv");
        const auto relations = Table(Out(c.name) + "/relations.csv");
        EXPECT_EQ(relations.size() > 1, c.fits);
        for (std::size_t row = 1; row < relations.size(); ++row) {
            if (relations[row][7].empty()) continue;
            EXPECT_GE(std::stod(relations[row][7]), 0.0) << relations[row][0];
            EXPECT_LE(std::stod(relations[row][7]), 1.0) << relations[row][0];
        }
        for (const char* relation : {"ESPVR", "EDPVR", "PRSW", "dPdtmax-EDV", "Saline"}) {
            const bool warned = text.find(std::string("\n# warning: ") + relation + ": the loops' ") != std::string::npos;
            EXPECT_EQ(warned, c.narrow) << relation;
            EXPECT_EQ(run.err.find(std::string("warning: ") + relation + ": the loops' ") != std::string::npos, c.narrow);
        }
        if (c.empty) {
            EXPECT_NE(run.err.find(c.empty), std::string::npos) << run.err;
            EXPECT_NE(text.find("\n# warning: PVA, PE and CE are left empty"), std::string::npos);
            EXPECT_NE(text.find(c.empty), std::string::npos);
        } else {
            EXPECT_EQ(run.err.find("PVA, PE and CE are left empty"), std::string::npos) << run.err;
        }

        const auto loops = Table(Out(c.name) + "/loops.csv");
        const auto channels = Table(Out(c.name) + "/channels.csv");
        ASSERT_EQ(channels.size(), loops.size());
        const std::size_t sw = Column(loops, "SW "), pva = Column(loops, "PVA "), pe = Column(loops, "PE "),
                          ce = Column(loops, "CE");
        for (std::size_t row = 1; row < loops.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(loops[row][pva].empty(), c.empty != nullptr);
            EXPECT_EQ(channels[row][3].empty(), loops[row][pva].empty());
            EXPECT_EQ(channels[row][4].empty(), loops[row][pva].empty());
            if (loops[row][pva].empty()) {
                EXPECT_TRUE(loops[row][pe].empty());
                EXPECT_TRUE(loops[row][ce].empty());
                continue;
            }
            const double area = std::stod(loops[row][pva]), work = std::stod(loops[row][sw]);
            EXPECT_GT(area, 0.0);
            EXPECT_GE(std::stod(loops[row][pe]), 0.0);
            EXPECT_GT(std::stod(loops[row][ce]), 0.0);
            EXPECT_LE(std::stod(loops[row][ce]), 1.0);
            EXPECT_NEAR(std::stod(loops[row][pe]), area - work, 2 * printed * area);
            EXPECT_NEAR(std::stod(loops[row][ce]), work / area, 3 * printed);
        }
        for (const auto& summary : Table(Out(c.name) + "/summary.csv")) {
            if (summary[0].rfind("PVA ", 0) != 0 && summary[0].rfind("PE ", 0) != 0 && summary[0] != "CE") continue;
            SCOPED_TRACE(summary[0]);
            EXPECT_EQ(summary[5] == "0", c.empty != nullptr);
            if (summary[5] == "0") continue;
            const double least = std::stod(summary[1]);
            if (summary[0].rfind("PE ", 0) == 0) {
                EXPECT_GE(least, 0.0);
            } else {
                EXPECT_GT(least, 0.0);
            }
            if (summary[0] == "CE") {
                EXPECT_LE(std::stod(summary[2]), 1.0);
            }
        }
    }
    const double ees = TruthConstant(Out("occlusion.csv") + ".truth.csv", "Ees");
    EXPECT_NEAR(ReadRelations(Out("occlusion") + "/relations.csv").at("ESPVR Linear slope"), ees, 0.02 * ees);
    // Past end-diastole: beyond the largest Ved of the loops.
    const auto drifting = Table(Out("meeting past end-diastole") + "/loops.csv");
    double largest = -INFINITY;
    for (std::size_t row = 1; row < drifting.size(); ++row)
        largest = std::max(largest, std::stod(drifting[row][Column(drifting, "Ved ")]));
    EXPECT_GT(ReadRelations(Out("meeting past end-diastole") + "/relations.csv").at("Intersection Linear/Linear volume"),
              largest);
    EXPECT_EQ(ReadRelations(Out("rectangles meeting past end-diastole") + "/relations.csv")
                  .at("Intersection Linear/Linear volume"),
              122.0);
}

// An artefact beat among loops made by hand (PolygonLoops): a short loop of 100 samples (HR 600
// at 1 kHz) whose end-systole lies off the ESPVR. Left out with --exclude 3, the statistics are
// those of the other five beats by hand (HR 60000 / their samples, SW their rectangles' areas)
// and the ESPVR their line, P = 5 (V - 10), exactly; loops.csv marks it and the method lines
// name it.
TEST_F(AnalyzeRelations, AnExcludedArtefactBeatLeavesTheStatisticsAndTheEspvr)
{
    PolygonLoops polygons;
    std::vector<testing::LoopSamples::Rectangle> rectangles;
    for (const PolygonLoops::Beat& b : polygons.beats) rectangles.push_back({b.ved, b.Ped(), b.ves, b.Pes()});
    rectangles.insert(rectangles.begin() + 2, {44, 20, 30, 56});
    testing::LoopSamples samples;
    samples.add_rectangles(rectangles);
    const std::string path = Write("artefact.csv", samples.Recording(L"mmHg"));

    const Outcome all = kymora({"analyze", path, "-o", Out("all")});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(ReadRelations(Out("all") + "/relations.csv").at("ESPVR Linear slope"), 5.0);
    const Outcome run = kymora({"analyze", path, "-o", Out("excluded"), "--exclude", "3"});
    ASSERT_EQ(run.status, 0) << run.err;

    double hr = 0, sw = 0;
    for (const PolygonLoops::Beat& b : polygons.beats) {
        const double pressure = b.Pes() - b.Ped(), volume = b.ved - b.ves;
        hr += 60000 / (2 * pressure + 2 * volume) / 5;
        sw += pressure * volume / 5;
    }
    const auto summary = Table(Out("excluded") + "/summary.csv");
    const auto row = [&](const std::string& name) {
        return *std::find_if(summary.begin(), summary.end(), [&](const auto& r) { return r[0].starts_with(name); });
    };
    EXPECT_NEAR(std::stod(row("HR ")[3]), hr, printed * hr);
    EXPECT_EQ(row("HR ")[5], "5");
    EXPECT_NEAR(std::stod(row("SW ")[3]), sw, printed * sw);
    const Relations relations = ReadRelations(Out("excluded") + "/relations.csv");
    EXPECT_EQ(relations.at("ESPVR Linear slope"), 5.0);
    EXPECT_EQ(relations.at("ESPVR Linear intercept"), -50.0);
    EXPECT_EQ(relations.at("ESPVR Linear slope n"), 5.0);

    const auto loops = Table(Out("excluded") + "/loops.csv");
    ASSERT_EQ(loops.size(), 1 + rectangles.size());
    for (std::size_t k = 1; k < loops.size(); ++k) EXPECT_EQ(loops[k][3], k == 3 ? "1" : "0") << k;
    EXPECT_NE(FileText(Out("excluded") + "/summary.csv").find("\n# excluded: loops 3\n"), std::string::npos);
    // A loop past the last, or a list that does not read, is a usage error.
    for (const char* list : {"7", "2-9", "0", "3-", "2,,4", "5-3"})
        EXPECT_EQ(kymora({"analyze", path, "-o", Out("refused"), "--exclude", list}).status, 2) << list;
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
    testing::ExpectSalineLineOfTheLoops(Out("chosen"), 1);
    for (const char* option : {"--espvr", "--edpvr"})
        EXPECT_EQ(kymora({"analyze", path, "-o", Out("refused"), option, "cubic"}).status, 2) << option;
}

// examples/occlusion.csv saved as a document, its volume's µL kept with the prefix index of µ
// apart in the host state (as the text is read, and as a host that records a unit and its prefix
// apart writes it), or as the text alone (as a document saved before kymora kept the prefix apart
// holds it), analysed with end-diastole at the pressure upstroke: the saline rows are the line of
// the truth's end-systolic on end-diastolic volumes in µL either way, and stay so with a parallel
// volume of 5 µL applied with the workflow off (stored in the unprefixed unit: 5e-6 L with the
// prefix, 5 for the text alone), which lowers every end-diastolic volume by 5 µL.
// The loops' volumes are float samples of the truth's: the line within twice the bound of a
// line of single-precision points, and the printed digits.
TEST_F(AnalyzeRelations, TheSalineRowsAreInTheLoopsMicrolitresHoweverTheUnitIsStored)
{
    const std::filesystem::path examples = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples";
    const auto truth = Table(examples / "occlusion.csv.truth.csv");
    std::vector<double> edv, esv;
    std::map<long, double> edv_at;
    for (std::size_t row = 1; row < truth.size(); ++row) {
        edv.push_back(std::stod(truth[row][Column(truth, "edv")]));
        esv.push_back(std::stod(truth[row][Column(truth, "es_ratio_v")]));
        edv_at[std::stol(truth[row][Column(truth, "ed_tick")])] = edv.back();
    }
    const testing::Line line = testing::LeastSquaresLine(edv, esv);
    const double bound = 2 * FloatLineBound(edv, esv) + 4 * printed;
    const auto expect_truths_line = [&](const std::string& output) {
        const Relations relations = ReadRelations(Out(output) + "/relations.csv");
        ASSERT_EQ(relations.count("Saline Linear slope"), 1u) << output;
        EXPECT_EQ(relations.at("Saline Linear slope n"), static_cast<double>(edv.size()));
        EXPECT_NEAR(relations.at("Saline Linear slope"), line.slope, bound * std::fabs(line.slope)) << output;
        EXPECT_NEAR(relations.at("Saline Linear intercept"), line.intercept,
                    bound * (std::fabs(line.slope) * line.xMean + std::fabs(line.yMean)))
            << output;
    };

    const Outcome saved = kymora({"analyze", (examples / "occlusion.csv").string(), "-o", Out("saved"), "--ed",
                                  "pressure", "--save", Out("text.kyd")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    kymora::DocumentFile unprefixed = kymora::read_document_file(Out("text.kyd"));
    for (std::size_t record = 0; record < unprefixed.recording.record_count(); ++record) {
        ASSERT_EQ(unprefixed.recording.record(record).channel(1).conversion.prefix_index, 6);
        unprefixed.recording.record(record).channel(1).conversion.prefix_index = 1;
    }
    std::ofstream(Out("unprefixed.kyd"), std::ios::binary)
        << kymora::document_file_bytes(unprefixed.recording, unprefixed.streams);

    const struct {
        const char* document;
        const char* parallel;
    } cases[] = {{"text.kyd", "6.18=5e-6"}, {"unprefixed.kyd", "6.18=5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const Outcome analysed = kymora({"analyze", Out(c.document), "-o", Out("analysed")});
        ASSERT_EQ(analysed.status, 0) << analysed.err;
        expect_truths_line("analysed");

        const Outcome applied = kymora({"workflow", Out(c.document), "--script", Script("apply.txt", "wait 1\n"), "-o",
                                        Out("applied"), "--workflow-type", "0", "--set", c.parallel, "--set", "6.19=true",
                                        "--save", Out("applied.kyd")});
        ASSERT_EQ(applied.status, 0) << applied.err;
        const Outcome calibrated = kymora({"analyze", Out("applied.kyd"), "-o", Out("calibrated")});
        ASSERT_EQ(calibrated.status, 0) << calibrated.err;
        expect_truths_line("calibrated");
        const auto loops = Table(Out("calibrated") + "/loops.csv");
        ASSERT_EQ(loops.size(), 1 + edv.size());
        const std::size_t start = Column(loops, "Start (s)"), ved = Column(loops, "Ved (\u00B5L)");
        for (std::size_t row = 1; row < loops.size(); ++row) {
            const long tick = std::lround(std::stod(loops[row][start]) * 1000.0);
            ASSERT_EQ(edv_at.count(tick), 1u) << "a loop starts at a beat's onset: " << tick;
            // A float sample less 5, served as a float: half a place of each, and the digits.
            const double expected = edv_at.at(tick) - 5.0;
            EXPECT_NEAR(std::stod(loops[row][ved]), expected,
                        0x1p-24 * (edv_at.at(tick) + expected) + printed * expected)
                << tick;
        }
    }
}

}  // namespace
}  // namespace app
