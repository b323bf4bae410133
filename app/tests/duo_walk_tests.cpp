// Walks through the dual-channel workflows in `kymora workflow`, from the calibration pane to
// the analysed loops, on simulated recordings whose truth is known.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include "kymora/document.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"
#include "simulator/raw_chain.h"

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

using testing::FileText;
using testing::kymora;
using testing::ListedValue;
using testing::Outcome;

class DuoWalk : public testing::AnalysisFolder {};

// One row of loops.csv, with the truth's beat it starts at.
struct WalkedLoop {
    std::size_t beat;
    std::string name;
    double ved, ves, ped, pes;
};

// The loops a walk wrote; their volumes' heading names `volume_unit`, and each starts (counted
// from its record) at a beat's onset, else the test fails.
std::vector<WalkedLoop> WalkedLoops(const std::filesystem::path& file, const std::vector<simulator::BeatTruth>& truths,
                                    double sample_interval, const std::string& volume_unit)
{
    const auto loops = testing::Table(file);
    if (loops.empty()) {
        ADD_FAILURE() << "no loops in " << file;
        return {};
    }
    const std::size_t start = testing::Column(loops, "Start"), ved = testing::Column(loops, "Ved "),
                      ves = testing::Column(loops, "Ves "), ped = testing::Column(loops, "Ped "),
                      pes = testing::Column(loops, "Pes ");
    EXPECT_EQ(loops[0][ved], "Ved (" + volume_unit + ")");
    std::vector<WalkedLoop> walked;
    for (std::size_t row = 1; row < loops.size(); ++row) {
        const auto tick = static_cast<std::int32_t>(std::lround(std::stod(loops[row][start]) / sample_interval));
        const auto truth = std::find_if(truths.begin(), truths.end(),
                                        [&](const simulator::BeatTruth& t) { return t.ed_tick == tick; });
        if (truth == truths.end()) {
            ADD_FAILURE() << "loop " << row << " starts at no beat's onset";
            continue;
        }
        walked.push_back({static_cast<std::size_t>(truth - truths.begin()), "loop " + loops[row][1],
                          std::stod(loops[row][ved]), std::stod(loops[row][ves]), std::stod(loops[row][ped]),
                          std::stod(loops[row][pes])});
    }
    return walked;
}

// The raw recording examples/walk-type5.txt is played on: `kymora simulate --raw --calibration
// --saline 1,3,1.5 --occlusion 4,6 --duration 6.5`, for its noise-free samples and truth.
simulator::RawOptions WalkTypeFiveRaw()
{
    simulator::RawOptions raw;
    raw.calibration_record = true;
    raw.saline = simulator::SalineBolus{1, 3, 1.5};
    return raw;
}

simulator::SimulationOptions WalkTypeFiveOptions(const simulator::RawOptions& raw)
{
    simulator::SimulationOptions options;
    options.duration = 6.5;
    options.occlusion = simulator::Occlusion{4, 6};
    options.raw = raw;
    return options;
}

// The admittance workflow on a mouse whose volume channel records u = (V − 4 µL) / (20 µL/V)
// in volts, pressure in mmHg, walked as examples/walk-type4.txt says. The volume group takes
// two points of that line typed in: 0.5 V
// and 2 V, known as 14 µL and 44 µL, typed as 0.014 and 0.044 mL. The calibrator's line runs
// through (0.5 V, 1.4e-5 L) and (2 V, 4.4e-5 L): 2e-5 L/V · u + 4e-6 L, divided by mL's
// multiplier 0.001: (20 u + 4) / 1000 mL, the truth's µL in mL.
TEST_F(DuoWalk, TypeFourCalibratesTheVolumeChannelByTwoTypedPoints)
{
    const simulator::Simulation s = testing::OccludedMouse();
    const std::string path =
        Write("admittance.csv", testing::VolumeInVolts(s, [](double volume) { return (volume - 4.0) / 20.0; }));

    const std::filesystem::path walk = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "walk-type4.txt";
    const Outcome run = kymora({"workflow", path, "--script", walk.string(), "-o", Out("walked"), "--workflow-type", "4",
                                "--set", "1.1=0", "--set", "1.2=1", "--save", Out("walked.kyd")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = FileText(folder / "walked" / "settings.txt");
    EXPECT_EQ(ListedValue(settings, "11.50"), 0.5) << settings;
    EXPECT_EQ(ListedValue(settings, "11.51"), 2.0);
    // Typed millilitres times 0.001, one rounding of a product.
    EXPECT_NEAR(ListedValue(settings, "11.52"), 1.4e-5, 1e-20);
    EXPECT_NEAR(ListedValue(settings, "11.53"), 4.4e-5, 1e-20);
    EXPECT_NE(settings.find("11.49  volume unit                          unit        mL\n"), std::string::npos);
    EXPECT_NE(settings.find("11.54  volume calibration applied           bool        true\n"), std::string::npos);

    // Each volume is the truth's in mL, but for the rounding of u to a float (half an ulp below
    // 2 V, 2^-24 V, times 0.02 mL/V) and of the calibrated sample (2^-24 of it); pressures are
    // the recorded samples themselves.
    const std::vector<simulator::BeatTruth> truths = simulator::beat_truth(s);
    const double half_ulp = std::ldexp(1.0, -24);
    const auto near = [&](double value, double truth, double absolute) {
        EXPECT_NEAR(value, truth, absolute + (half_ulp + testing::printed) * std::fabs(truth));
    };
    const std::vector<WalkedLoop> loops = WalkedLoops(folder / "walked" / "loops.csv", truths, s.sample_interval, "mL");
    for (const WalkedLoop& loop : loops) {
        SCOPED_TRACE(loop.name);
        const simulator::BeatTruth& truth = truths[loop.beat];
        near(loop.ved, truth.edv / 1000, 0.02 * half_ulp);
        near(loop.ves, truth.es_ratio_v / 1000, 0.02 * half_ulp);
        near(loop.ped, truth.edp, 0);
        near(loop.pes, truth.es_ratio_p, 0);
    }
    EXPECT_GE(loops.size() + 1, truths.size()) << "every complete beat";

    // No parallel volume is taken off: the saline line is the loops' line, in mL, from the same
    // volumes in litres (one more float rounding of each point than the table's, another
    // FloatLineBound); analyze of the walk's document writes the same tables.
    testing::ExpectSalineLineOfTheLoops(folder / "walked", 2);
    ExpectAnalyzeWritesTheWalksTables("walked", "walked.kyd");
}

// The panes scroll, the view's bands do not: with the tall admittance pane open, the view's own
// check box below the panes is clicked where it stands.
TEST_F(DuoWalk, TheViewsOwnCheckBoxIsClickedWhereItStandsBesideATallPane)
{
    const std::string occlusion = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
    const Outcome run = kymora({"workflow", occlusion, "--script",
                                Script("walk.txt", "pane duo-admittance\nclick 1\n"), "-o", Out("walked"),
                                "--workflow-type", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = FileText(folder / "walked" / "settings.txt");
    EXPECT_NE(settings.find("  9.26   Workflow view option                 bool        false\n"), std::string::npos)
        << settings;
}

// The parallel volume where the line of end-systolic on end-diastolic apparent volumes of the
// beats wholly between `from` and `to` (ticks) meets the identity line: b / (1 - m) of the
// least-squares line y = m x + b.
double ParallelVolume(const std::vector<simulator::BeatTruth>& truths,
                      const std::vector<simulator::ApparentBeat>& apparent, std::int32_t from, std::int32_t to)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i + 1 < truths.size(); ++i) {
        if (truths[i].ed_tick < from || truths[i + 1].ed_tick > to)
            continue;
        const double x = apparent[i].ed_apparent;
        const double y = apparent[i].es_apparent;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double m = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double b = (sy - m * sx) / n;
    return b / (1 - m);
}

// Dual-channel conductance in a small animal on the simulator's raw chain, walked as
// examples/walk-type5.txt says. Pressure and magnitude are sampled from the calibration
// record's plateaus, so their lines run through the plateaus' float volts and the known values:
// P = 100 mmHg/V u1 - 5 mmHg and G = 2 mS/V u2 + 0.4 mS, within the volts' rounding. The
// cuvette line turns G into the apparent volume 25 G - 10 uL = 0.7 V + 12 uL; the saline
// bolus gives the parallel volume Vp where the bolus beats' end-systolic on end-diastolic
// apparent volumes meet the identity line; alpha is 14 / 20. Each volume of the occlusion's
// loops is then (0.7 V + 12 - Vp) / 0.7 = V + (12 - Vp) / 0.7.
TEST_F(DuoWalk, TypeFiveCalibratesTheRawChainFromThePlateausToTheLoops)
{
    const std::string path = Out("raw.csv");
    const Outcome simulated = kymora({"simulate", "--raw", "--calibration", "--saline", "1,3,1.5", "--occlusion", "4,6",
                                      "--duration", "6.5", "-o", path});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    // The same run here, for its noise-free samples and what the analysis of them must find.
    const simulator::RawOptions raw = WalkTypeFiveRaw();
    const simulator::Simulation s = simulator::simulate(WalkTypeFiveOptions(raw));
    const std::vector<simulator::BeatTruth> truths = simulator::beat_truth(s);
    const std::vector<simulator::ApparentBeat> apparent = simulator::apparent_beats(s, raw);
    const simulator::RawRecording volts = simulator::raw_recording(s, raw);
    ASSERT_EQ(truths.size(), apparent.size());

    const std::filesystem::path walk = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "walk-type5.txt";
    const Outcome run = kymora({"workflow", path, "--script", walk.string(), "-o", Out("walked"), "--workflow-type", "5",
                                "--set", "1.1=0", "--set", "1.2=1", "--save", Out("walked.kyd")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = FileText(folder / "walked" / "settings.txt");
    // The plateaus hold one float each: their mean is that float.
    EXPECT_EQ(ListedValue(settings, "2.3"), volts.calibration.pressure.front()) << settings;
    EXPECT_EQ(ListedValue(settings, "2.5"), volts.calibration.pressure.back());
    EXPECT_EQ(ListedValue(settings, "3.8"), volts.calibration.volume.front());
    EXPECT_EQ(ListedValue(settings, "3.10"), volts.calibration.volume.back());
    EXPECT_EQ(ListedValue(settings, "2.4"), 0.0);
    EXPECT_EQ(ListedValue(settings, "2.6"), 100.0);
    // Typed mS times 0.001, and the cuvette's uL per mS and uL in litres per siemens and litres:
    // products of typed numbers, within one rounding.
    EXPECT_NEAR(ListedValue(settings, "3.9"), 0.001, 1e-18);
    EXPECT_NEAR(ListedValue(settings, "3.11"), 0.003, 1e-18);
    EXPECT_NEAR(ListedValue(settings, "5.15"), 0.025, 1e-17);
    EXPECT_NEAR(ListedValue(settings, "5.16"), -1e-5, 1e-20);
    EXPECT_NEAR(ListedValue(settings, "10.42"), 0.7, 1e-15);
    for (const std::string applied : {"2.7", "3.12", "5.17", "6.19", "10.43"}) {
        const std::size_t at = settings.find("  " + applied + " ");
        ASSERT_NE(at, std::string::npos) << applied;
        EXPECT_EQ(settings.substr(settings.find('\n', at) - 5, 5), " true") << applied;
    }

    // The saline bolus lies 1 s to 3 s into the beats' record. Each apparent volume the
    // analysis regresses is a float sample through the two lines, within 1e-5 uL of the
    // truth's; over about twenty beats whose end-diastolic volumes spread over 10 uL, the
    // intercept's extrapolation to the identity line amplifies that less than a hundredfold:
    // 1e-3 uL holds it.
    const double per_second = 1.0 / s.sample_interval;
    const double vp = ParallelVolume(truths, apparent, static_cast<std::int32_t>(1 * per_second),
                                     static_cast<std::int32_t>(3 * per_second));
    const double vp_tolerance = 1e-3;
    EXPECT_NEAR(ListedValue(settings, "6.18"), vp * 1e-6, vp_tolerance * 1e-6);
    const double gap = vp - raw.chain.parallel_volume;
    std::printf("parallel volume from the bolus %.6f uL, the truth's %.6f uL: a gap of %.6f uL\n", vp,
                raw.chain.parallel_volume, gap);
    RecordProperty("parallel_volume_gap_uL", std::to_string(gap));

    // The occlusion's loops: each volume is off the truth's by -gap / alpha. A calibrated sample
    // is a float (2^-24 of 130 mmHg or 60 uL at most), the raw volts' rounding passes through
    // lines of 100 mmHg/V and 50 uL/V / 0.7; the pressure stays within 5e-5 mmHg, a volume
    // within Vp's tolerance over alpha and 1e-4 uL.
    const double alpha = raw.chain.alpha;
    const double shift = -gap / alpha;
    const double volume_tolerance = vp_tolerance / alpha + 1e-4;
    const double pressure_tolerance = 5e-5;
    const std::vector<WalkedLoop> loops =
        WalkedLoops(folder / "walked" / "loops.csv", truths, s.sample_interval, "\u00B5L");
    for (const WalkedLoop& loop : loops) {
        SCOPED_TRACE(loop.name);
        const simulator::BeatTruth& truth = truths[loop.beat];
        // End-systole: the first sample of the beat with the largest P / (V + shift).
        const std::int32_t end = loop.beat + 1 < truths.size() ? truths[loop.beat + 1].ed_tick : truth.ed_tick + 100;
        std::int32_t es = truth.ed_tick;
        for (std::int32_t i = truth.ed_tick; i < end; ++i)
            if (s.clean.pressure[i] / (s.clean.volume[i] + shift) > s.clean.pressure[es] / (s.clean.volume[es] + shift))
                es = i;
        EXPECT_NEAR(loop.ved, truth.edv + shift, volume_tolerance);
        EXPECT_NEAR(loop.ped, truth.edp, pressure_tolerance);
        EXPECT_NEAR(loop.ves, s.clean.volume[es] + shift, volume_tolerance);
        EXPECT_NEAR(loop.pes, s.clean.pressure[es], pressure_tolerance);
    }
    EXPECT_GE(loops.size(), 18u) << "the occlusion's twenty beats";
    ExpectAnalyzeWritesTheWalksTables("walked", "walked.kyd");
}

// The same walk on the same recording cut into four records, the beats' record at 4.5 s and
// 4.9 s, so that the saline bolus lies in the fourth: applying its record centres the host on
// a position in record index 3, whose message the host reads as the two words it is. The
// parallel volume is the bolus beats' as before, within the same tolerance, and the document
// the walk saved draws its loops.
TEST_F(DuoWalk, ABolusInTheFourthRecordGivesItsParallelVolumeAndTheDocumentDraws)
{
    const std::string path = Out("raw.csv");
    const Outcome simulated = kymora({"simulate", "--raw", "--calibration", "--saline", "1,3,1.5", "--occlusion", "4,6",
                                      "--duration", "6.5", "-o", path});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    std::string cut;
    {
        std::istringstream lines(FileText(path));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("4.5,") || line.starts_with("4.9,")) cut += "# record\n";
            cut += line + "\n";
        }
    }
    std::ofstream(Out("four.csv")) << cut;

    const std::filesystem::path walk = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "walk-type5.txt";
    const Outcome run = kymora({"workflow", Out("four.csv"), "--script", walk.string(), "-o", Out("walked"),
                                "--workflow-type", "5", "--set", "1.1=0", "--set", "1.2=1", "--save", Out("walked.kyd")});
    ASSERT_EQ(run.status, 0) << run.err;

    const simulator::RawOptions raw = WalkTypeFiveRaw();
    const simulator::Simulation s = simulator::simulate(WalkTypeFiveOptions(raw));
    const double per_second = 1.0 / s.sample_interval;
    const double vp = ParallelVolume(simulator::beat_truth(s), simulator::apparent_beats(s, raw),
                                     static_cast<std::int32_t>(1 * per_second), static_cast<std::int32_t>(3 * per_second));
    // As in the walk of two records: 1e-3 uL holds the float samples' rounding through the
    // regression's extrapolation.
    const std::string settings = FileText(folder / "walked" / "settings.txt");
    EXPECT_NEAR(ListedValue(settings, "6.18"), vp * 1e-6, 1e-3 * 1e-6) << settings;

    const Outcome drawn = kymora({"render", Out("walked.kyd"), "--view", "loop", "-o", Out("loop.png")});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_TRUE(testing::Inked(testing::Picture(Out("loop.png"))));
}

}  // namespace
}  // namespace app
