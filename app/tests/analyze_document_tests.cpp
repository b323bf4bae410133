// kymora analyze as the module's document analyses: the loops against the simulator's truth,
// the summary against the loops, the pressure calibration applied once, the region.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include "kymora/recording_file.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::kymora;
using testing::Outcome;
using testing::Table;

using testing::printed;

using AnalyzeThroughTheDocument = testing::AnalysisFolder;

// A mouse at 1 kHz without noise: the pressure detector puts each end-diastole on its beat's
// onset, so every value read at end-diastole and end-systole is the truth's sample, SW its
// shoelace area, dP/dt max its largest difference. The summary holds the statistics of the
// rows.
TEST_F(AnalyzeThroughTheDocument, LoopsAgreeWithTheTruthAndTheSummaryWithTheLoops)
{
    simulator::SimulationOptions options;
    options.duration = 3.0;
    const simulator::Simulation s = simulator::simulate(options);
    const std::vector<simulator::BeatTruth> truths = simulator::beat_truth(s);
    const Outcome run = kymora({"analyze", Write("mouse.csv", simulator::recording_document(s)), "-o", Out("mouse"),
                                "--ed", "pressure", "--es", "maxpv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto loops = Table(Out("mouse") + "/loops.csv");
    ASSERT_GE(loops.size(), truths.size());
    const std::size_t ved = Column(loops, "Ved "), ped = Column(loops, "Ped "), ves = Column(loops, "Ves "),
                      pes = Column(loops, "Pes "), sw = Column(loops, "SW "), dpdt = Column(loops, "dP/dt max "),
                      hr = Column(loops, "HR ");
    const auto near = [](const std::string& cell, double truth, double tolerance) {
        EXPECT_NEAR(std::stod(cell), truth, tolerance + printed * std::fabs(truth)) << cell;
    };
    std::size_t matched = 0;
    for (std::size_t row = 1; row < loops.size(); ++row) {
        const auto tick = static_cast<std::int32_t>(std::lround(std::stod(loops[row][2]) / s.sample_interval));
        const auto truth = std::find_if(truths.begin(), truths.end(),
                                        [&](const simulator::BeatTruth& t) { return t.ed_tick == tick; });
        if (truth == truths.end())
            continue;
        ++matched;
        SCOPED_TRACE("loop " + loops[row][1]);
        EXPECT_EQ(loops[row][1], std::to_string(row));
        near(loops[row][ved], truth->edv, 1e-9);
        near(loops[row][ped], truth->edp, 1e-9);
        near(loops[row][ves], truth->es_ratio_v, 1e-9);
        near(loops[row][pes], truth->es_ratio_p, 1e-9);
        near(loops[row][dpdt], truth->dpdt_max_samples, 1e-6 * truth->dpdt_max_samples);
        near(loops[row][sw], truth->sw, 1e-6 * truth->sw);
        near(loops[row][hr], 600.0, 1e-9);
    }
    EXPECT_GE(matched + 1, truths.size()) << "every complete beat";

    const auto summary = Table(Out("mouse") + "/summary.csv");
    ASSERT_EQ(summary.size(), loops[0].size() - 4 + 1);
    for (std::size_t c = 4; c < loops[0].size(); ++c) {
        std::vector<double> values;
        for (std::size_t row = 1; row < loops.size(); ++row)
            if (!loops[row][c].empty())
                values.push_back(std::stod(loops[row][c]));
        const auto& line = summary[c - 3];
        SCOPED_TRACE(line[0]);
        ASSERT_EQ(line[0], loops[0][c]);
        ASSERT_EQ(line[5], std::to_string(values.size()));
        if (values.empty()) {
            EXPECT_EQ(line[1] + line[2] + line[3] + line[4], "");
            continue;
        }
        double mean = 0.0;
        for (double v : values) mean += v / static_cast<double>(values.size());
        double squares = 0.0;
        for (double v : values) squares += (v - mean) * (v - mean);
        const double sd = std::sqrt(squares / static_cast<double>(values.size() - 1));
        const double scale = *std::max_element(values.begin(), values.end(), [](double a, double b) {
            return std::fabs(a) < std::fabs(b);
        });
        // Each value read back is within its printed digits; so are the statistics.
        const double tolerance = 4 * printed * std::fabs(scale) + 1e-12;
        EXPECT_NEAR(std::stod(line[1]), *std::min_element(values.begin(), values.end()), tolerance);
        EXPECT_NEAR(std::stod(line[2]), *std::max_element(values.begin(), values.end()), tolerance);
        EXPECT_NEAR(std::stod(line[3]), mean, tolerance);
        if (values.size() > 1) {
            EXPECT_NEAR(std::stod(line[4]), sd, tolerance + 1e-6 * sd);
        }
    }
}

// Pressure recorded in mV as b = (p + 5) / 10 and calibrated through (0.5 mV, 0 mmHg) and
// (10.5 mV, 100 mmHg): y = 10 b - 5 in mmHg, once. Each calibrated sample is a float of up to
// 128 mmHg, within half an ulp (2^-18 × 2^7 / 2 ≈ 3.8e-6 mmHg) of 10 b - 5; an extreme is within
// that, a difference of two within twice that, and dP/dt (a difference over 1 ms) within
// 7.6e-3 mmHg/s. The stroke work sums the pressure over the loop's volume steps: within 3.8e-6
// mmHg times their sum, twice the stroke volume (< 60 µL). Volumes are not touched.
TEST_F(AnalyzeThroughTheDocument, APressureCalibrationIsAppliedOnce)
{
    simulator::SimulationOptions options;
    options.duration = 2.0;
    const simulator::Simulation s = simulator::simulate(options);
    std::vector<float> base(s.recorded.pressure.size());
    for (std::size_t i = 0; i < base.size(); ++i)
        base[i] = static_cast<float>((s.recorded.pressure[i] + 5.0) / 10.0);
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mV");
    recording.add_channel(L"Volume", L"\u00B5L");
    recording.add_record(0.0, s.sample_interval);
    recording.append_samples(0, 0, base);
    recording.append_samples(0, 1, s.recorded.volume);
    const std::string path = Write("mv.csv", recording);

    const Outcome calibrated =
        kymora({"analyze", path, "-o", Out("mmhg"), "--ed", "pressure", "--pressure-cal", "0.5:0,10.5:100"});
    ASSERT_EQ(calibrated.status, 0) << calibrated.err;
    // The same detection on the raw samples: heights scale with the pressure.
    const Outcome raw = kymora({"analyze", path, "-o", Out("mv"), "--ed", "pressure", "--peak-height", "2"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    const auto cal = Table(Out("mmhg") + "/loops.csv");
    const auto mv = Table(Out("mv") + "/loops.csv");
    ASSERT_EQ(cal.size(), mv.size());
    ASSERT_GT(cal.size(), 10u);
    for (const char* title : {"SW (mmHg*\u00B5L)", "Pmax (mmHg)", "Pdev (mmHg)", "dP/dt max (mmHg/s)", "Ved (\u00B5L)"})
        EXPECT_NE(std::find(cal[0].begin(), cal[0].end(), title), cal[0].end()) << title;
    const std::size_t pmax = Column(cal, "Pmax "), pdev = Column(cal, "Pdev "), dpdt = Column(cal, "dP/dt max "),
                      sw = Column(cal, "SW "), ved = Column(cal, "Ved "), vmax = Column(cal, "Vmax ");
    const double half_ulp = std::ldexp(1.0, -18);
    for (std::size_t row = 1; row + 1 < cal.size(); ++row) {
        SCOPED_TRACE("loop " + cal[row][1]);
        ASSERT_EQ(cal[row][2], mv[row][2]) << "the same loops";
        const auto start = static_cast<std::size_t>(std::lround(std::stod(cal[row][2]) / s.sample_interval));
        const auto end = static_cast<std::size_t>(std::lround(std::stod(cal[row + 1][2]) / s.sample_interval));
        const double high = *std::max_element(base.begin() + start, base.begin() + end);
        const double low = *std::min_element(base.begin() + start, base.begin() + end);
        const auto value = [&](const std::vector<std::vector<std::string>>& t, std::size_t c) {
            return std::stod(t[row][c]);
        };
        EXPECT_NEAR(value(cal, pmax), 10 * high - 5, half_ulp + printed * 128);
        EXPECT_NEAR(value(cal, pdev), 10 * (high - low), 2 * half_ulp + printed * 128);
        EXPECT_NEAR(value(cal, dpdt), 10 * value(mv, dpdt), 2 * half_ulp / s.sample_interval +
                                                                 printed * 11 * std::fabs(value(cal, dpdt)));
        EXPECT_NEAR(value(cal, sw), 10 * value(mv, sw), half_ulp * 120 + printed * 11 * std::fabs(value(cal, sw)));
        EXPECT_EQ(cal[row][ved], mv[row][ved]);
        EXPECT_EQ(cal[row][vmax], mv[row][vmax]);
    }
    EXPECT_EQ(kymora({"analyze", path, "-o", Out("bad"), "--pressure-cal", "1:0,1:100"}).status, 2);
    EXPECT_EQ(kymora({"analyze", path, "-o", Out("bad"), "--pressure-cal", "1:0"}).status, 2);
}

// --from and --to reach the analyzer's limits and the walk: the loops lie in the region.
TEST_F(AnalyzeThroughTheDocument, ARegionOfTheRecording)
{
    simulator::SimulationOptions options;
    options.duration = 3.0;
    options.ecg = true;
    const std::string path = Write("mouse.csv", simulator::recording_document(simulator::simulate(options)));
    const Outcome run = kymora({"analyze", path, "-o", Out("region"), "--from", "0.5", "--to", "1:2.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream summary(Out("region") + "/summary.csv");
    const std::string text((std::istreambuf_iterator<char>(summary)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(", 0, 500, 0, 2500), 0, 0, 0, 500, 0, 2500, 0, 0)"), std::string::npos) << text;
    const auto loops = Table(Out("region") + "/loops.csv");
    ASSERT_GT(loops.size(), 10u);
    for (std::size_t row = 1; row < loops.size(); ++row) {
        EXPECT_GE(std::stod(loops[row][2]), 0.5);
        EXPECT_LT(std::stod(loops[row][2]), 2.5);
    }
    struct Case {
        std::vector<std::string> words;
        const char* says;
    };
    const Case cases[] = {
        {{"--from", "2", "--to", "1"}, "--from must lie before --to"},
        {{"--from", "2:0.5"}, "--from: the recording has records 1 to 1"},
        {{"--to", "9"}, "--to: record 1 runs from 0 to 3 s"},
        {{"--from", "x"}, "--from: give [RECORD:]SECONDS"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"analyze", path, "-o", Out("refused")};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const Outcome refused = kymora(words);
        EXPECT_EQ(refused.status, 2) << c.says;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
    }
}

// A document saved with no region to analyse (the host's empty selection, as the macros that
// analyse, clear or go online leave it) finds no beats because of the region, not the channels
// or the R waves: the error says so and how to give one, which then analyses.
TEST_F(AnalyzeThroughTheDocument, ADocumentWithAnEmptyRegionSaysSoAndHowToGiveOne)
{
    const std::string recording = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
    const std::string given = ": give it with --from and --to [RECORD:]SECONDS, such as --from 0 --to 1:4 for the whole "
                              "recording";
    const struct {
        const char* call;
        const char* region;
    } cases[] = {
        {"SelectATavrin(-1)", "from record 1 at 0 s to record 1 at 0 s"},
        {"AnalyzeTavrinNow()", "from record 1 at 0 s to record 1 at 0 s"},
        {"ClearTavrinAnalysis()", "from record 1 at 0 s to record 1 at 0 s"},
        // Online from the next record on, which the recording of 4 s in one record lacks.
        {"ToggleTavrinOnlineMode()",
         "from the end of the recording on, where online analysis (setting 1.35) waits for records to be sampled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string document = Out("empty.kyd");
        const Outcome saved = kymora({"macro", recording, c.call, "--save", document});
        ASSERT_EQ(saved.status, 0) << saved.err;
        const Outcome run = kymora({"analyze", document, "--pressure", "1", "--volume", "2", "--ecg", "3", "-o",
                                    Out("empty")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("the region to analyse in " + document + " (settings 1.27, 1.59, 1.60) is empty, " +
                               c.region + given),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("check the channels"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(Out("empty")));
    }
    // The region the error proposes: the occlusion's 40 beats at 10 Hz make 39 loops.
    const Outcome run = kymora({"analyze", Out("empty.kyd"), "--pressure", "1", "--volume", "2", "--ecg", "3", "--from",
                                "0", "--to", "1:4", "-o", Out("whole")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Table(Out("whole") + "/loops.csv").size(), 1u + 39u);
}

}  // namespace
}  // namespace app
