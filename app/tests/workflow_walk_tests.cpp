// Walks through the Workflow view with `kymora workflow` on simulated recordings whose every
// beat is known: the calibrations the panes set up, and the loops analysed through them,
// against the simulator's truth.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::CompleteBeats;
using testing::ExampleLines;
using testing::kymora;
using testing::ListedValue;
using testing::OfLine;
using testing::Outcome;
using testing::SalinePoints;
using testing::Table;
using testing::Through;
using testing::Typed17;
using testing::float_rounding;
using Rows = std::vector<std::vector<std::string>>;

// A pressure the loop analysis reads back through a line from a float of volts: at 1 kHz without
// noise the loop analysis finds end-diastole on the onset and end-systole on the truth's sample,
// to 1e-9 mmHg. The volts are rounded by half a float's place of u, that is of |P − offset| /
// slope, times the slope; the host may serve the converted sample as a float again (half a place
// of |P|); the table prints ten digits.
double PressureBudget(double pressure, double offset)
{
    return 1e-9 + float_rounding * (std::fabs(pressure - offset) + std::fabs(pressure)) +
           testing::printed * std::fabs(pressure);
}

// Whether settings.txt lists the bool setting true.
bool ListedTrue(const std::string& settings, const std::string& setting)
{
    const std::size_t at = settings.find("  " + setting + "  ");
    return at != std::string::npos && settings.substr(0, settings.find('\n', at)).ends_with(" true");
}

// The truth's beats by their onset tick.
std::map<long, const std::vector<std::string>*> BeatsByOnset(const Rows& truth)
{
    std::map<long, const std::vector<std::string>*> beats;
    for (std::size_t row = 1; row < truth.size(); ++row) beats[std::stol(truth[row][1])] = &truth[row];
    return beats;
}

class WorkflowWalkThrough : public testing::AnalysisFolder {
protected:
    Outcome Walk(const std::string& recording, const std::string& script, const std::string& output) const
    {
        return kymora({"workflow", recording, "--script", script, "-o", Out(output)});
    }
    std::string Settings(const std::string& output) const
    {
        return testing::FileText(folder / output / "settings.txt");
    }
};

// The pressure channel of a simulated recording in volts by the line P = 100 mmHg/V · u − 5 mmHg,
// as an amplifier would give it; the volume stays in µL, so the truth's end-systole (the largest
// P/V on raw volume) is where the calibrated analysis finds it.
class PressureInVolts : public WorkflowWalkThrough {
protected:
    static constexpr double slope = 100.0;
    static constexpr double offset = -5.0;

    void SetUp() override
    {
        const std::string simulated = Out("simulated.csv");
        const Outcome run = kymora({"simulate", "--duration", "3", "--occlusion", "1,3", "-o", simulated});
        ASSERT_EQ(run.status, 0) << run.err;
        truth = Table(simulated + ".truth.csv");
        const Rows samples = Table(simulated);
        recording = Out("volts.csv");
        std::ofstream out(recording);
        out << "Time (s),Pressure (V),Volume (µL)\n";
        for (std::size_t row = 1; row < samples.size(); ++row) {
            // The volts as the recording's float samples hold them, written so they read back so.
            const auto volts = static_cast<float>((std::stod(samples[row][1]) - offset) / slope);
            volts_.push_back(volts);
            char line[96];
            std::snprintf(line, sizeof line, "%s,%.9g,%s\n", samples[row][0].c_str(), volts, samples[row][2].c_str());
            out << line;
        }
    }
    // The mean of the samples from tick `from` up to, not including, `to`, and their largest size.
    std::pair<double, double> Mean(std::size_t from, std::size_t to) const
    {
        double sum = 0.0;
        double largest = 0.0;
        for (std::size_t tick = from; tick < to; ++tick) {
            sum += volts_[tick];
            largest = std::max(largest, std::fabs(static_cast<double>(volts_[tick])));
        }
        return {sum / static_cast<double>(to - from), largest};
    }

    Rows truth;
    std::string recording;

private:
    std::vector<float> volts_;
};

// The set-up's type and channels chosen in its pane, as a user starts.
const std::string set_up_type_1 = "pane setup\n"
                                  "choose 1070 ZOZU Ultra - Small mammal\n"
                                  "choose 1005 Pressure\n"
                                  "choose 1006 Volume\n";

// The set-up, the pressure line typed through (0 V, -5 mmHg) and (1 V, 95 mmHg) and applied, and
// the occlusion from 1 s to 3 s analysed.
const std::string typed_line_and_occlusion = set_up_type_1 +
                                             "pane pressure\n"
                                             "enter 1079 0\nenter 1078 -5\nenter 1081 1\nenter 1080 95\n"
                                             "click 1077\n"
                                             "pane analysis\nchoose 1095 Occlusion\nselect 1 3\nclick 1098\n";

TEST_F(PressureInVolts, TheTypedLineCalibratesTheOcclusionsPressures)
{
    const Outcome run = Walk(recording, Script("walk.txt", typed_line_and_occlusion), "walked");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = Settings("walked");
    EXPECT_NE(settings.find("  2.7    pressure calibration applied         bool        true\n"), std::string::npos)
        << settings;
    EXPECT_EQ(ListedValue(settings, "7.20"), 1.0) << "Occlusion";

    const Rows loops = Table(folder / "walked" / "loops.csv");
    const std::size_t start = Column(loops, "Start (s)"), ped = Column(loops, "Ped ("), pes = Column(loops, "Pes (");
    const auto beats = BeatsByOnset(truth);
    const std::size_t edp = Column(truth, "edp"), esp = Column(truth, "es_ratio_p");
    ASSERT_EQ(loops.size(), 1 + CompleteBeats(truth, 1000, 3000).size()) << "a heading and a loop per beat selected";
    for (std::size_t row = 1; row < loops.size(); ++row) {
        const long tick = std::lround(std::stod(loops[row][start]) * 1000.0);
        ASSERT_EQ(beats.count(tick), 1u) << "a loop starts at a beat's onset: " << tick;
        const auto& beat = *beats.at(tick);
        for (const auto& [column, truth_column] : {std::pair{ped, edp}, std::pair{pes, esp}}) {
            const double expected = std::stod(beat[truth_column]);
            EXPECT_NEAR(std::stod(loops[row][column]), expected, PressureBudget(expected, offset))
                << loops[0][column] << " at " << tick;
        }
    }
}

// The walk writes its tables as kymora analyze does: the same analysis of the same recording,
// calibrated by the same two points, gives the same three files, byte for byte, with the lines
// that say how the loops were analysed (the document's EDPVR is exponential unless changed).
TEST_F(PressureInVolts, TheWalksTablesAreThoseAnalyzeWritesOfTheSameCalibratedAnalysis)
{
    const Outcome walked = Walk(recording, Script("walk.txt", typed_line_and_occlusion), "walked");
    ASSERT_EQ(walked.status, 0) << walked.err;
    const Outcome analysed = kymora({"analyze", recording, "-o", Out("analysed"), "--pressure-cal", "0:-5,1:95", "--ed",
                                     "pressure", "--from", "1", "--to", "3", "--edpvr", "exponential"});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    for (const char* table : {"loops.csv", "summary.csv", "relations.csv"}) {
        const std::string text = testing::FileText(folder / "walked" / table);
        EXPECT_FALSE(text.empty()) << table;
        EXPECT_EQ(text, testing::FileText(folder / "analysed" / table)) << table;
    }
    EXPECT_TRUE(testing::FileText(folder / "walked" / "relations.csv")
                    .starts_with("\xEF\xBB\xBF# pressure: channel 1 (Pressure, V), calibrated 0 V = -5 mmHg, 1 V = 95 mmHg\n"));
    EXPECT_NE(walked.out.find("relations.csv"), std::string::npos) << walked.out;
}

// A known pressure of the applied line typed anew over the analysed occlusion: `enter` empties
// the field on its way, which takes the line back and analyses the volts again (no loops reach
// 20 V), but only what the action ends in tells its outcome; Apply then analyses the loops
// through the new line, (0 V, -5 mmHg) and (1 V, 195 mmHg): P' = 200 u - 5, twice the truth's
// pressure and 5 mmHg, at end-diastole on each beat's onset. (End-systole, the largest P / V,
// need not stay on the truth's sample under a line of another offset.) The line is applied
// again, so nothing is said of it.
TEST_F(PressureInVolts, AKnownPressureTypedAnewOverTheAnalysedLoopsAnalysesThemThroughTheNewLine)
{
    const Outcome run = Walk(recording,
                             Script("walk.txt", typed_line_and_occlusion + "pane pressure\nenter 1080 195\nclick 1077\n"),
                             "walked");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("not applied"), std::string::npos) << run.err;
    const std::string settings = Settings("walked");
    EXPECT_TRUE(ListedTrue(settings, "2.7")) << settings;
    EXPECT_EQ(ListedValue(settings, "2.6"), 195.0);

    const Rows loops = Table(folder / "walked" / "loops.csv");
    const std::size_t start = Column(loops, "Start (s)"), ped = Column(loops, "Ped (mmHg)");
    const auto beats = BeatsByOnset(truth);
    const std::size_t edp = Column(truth, "edp");
    ASSERT_EQ(loops.size(), 1 + CompleteBeats(truth, 1000, 3000).size()) << "a heading and a loop per beat selected";
    for (std::size_t row = 1; row < loops.size(); ++row) {
        const long tick = std::lround(std::stod(loops[row][start]) * 1000.0);
        ASSERT_EQ(beats.count(tick), 1u) << "a loop starts at a beat's onset: " << tick;
        const double expected = 2 * std::stod((*beats.at(tick))[edp]) + 5;
        EXPECT_NEAR(std::stod(loops[row][ped]), expected, PressureBudget(expected, -5)) << "Ped at " << tick;
    }
}

// The sample buttons store the mean of the selected raw volts, before the line is applied and
// after: the applied line converts what the host serves, and the pane undoes it.
TEST_F(PressureInVolts, ASampleButtonStoresTheMeanOfTheSelectedVoltsAlsoAfterApply)
{
    const Outcome run = Walk(recording,
                             Script("walk.txt", set_up_type_1 +
                                                    "pane pressure\n"
                                                    "select 0.3 0.39\nclick 1075\n"
                                                    "enter 1078 -5\nenter 1081 1\nenter 1080 95\nclick 1077\n"
                                                    "select 0.5 0.62\nclick 1076\n"),
                             "walked");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = Settings("walked");
    EXPECT_NE(settings.find("  2.7    pressure calibration applied         bool        true\n"), std::string::npos)
        << settings;
    // A selection from 0.3 s to 0.39 s holds the samples of ticks 300 to 389.
    const auto [before, before_largest] = Mean(300, 390);
    // A sum of 90 floats in double: exact to a few parts in 10^16; the listing reads back.
    EXPECT_NEAR(ListedValue(settings, "2.3"), before, 1e-14 * before_largest) << settings;
    const auto [after, after_largest] = Mean(500, 620);
    // Served converted, each sample may be rounded to a float of mmHg (half a place of
    // |100 u − 5| ≤ 100 |u| + 5), which undoing the line divides by 100.
    EXPECT_NEAR(ListedValue(settings, "2.5"), after, float_rounding * (after_largest + 5.0 / slope) + 1e-14)
        << settings;
}


// The examples' walks through workflow types 1 to 3 on the raw recording their comments make:
// volts through the simulator's chain (docs/simulator.md), a first record of calibration
// plateaus, a saline bolus from 2 s to 4 s and an occlusion from 5 s to 7 s of the beats' record,
// which starts at 4 s. What the loops should read is worked out here from the truth's constants
// and beats through the calibrations' formulas, as a user's lines would carry them.
class RawRecordingWalk : public WorkflowWalkThrough {
protected:
    void SetUp() override
    {
        recording = Out("raw.csv");
        const Outcome run = kymora({"simulate", "--raw", "--calibration", "--saline", "2,4,1.5", "--occlusion", "5,7",
                                    "--duration", "8", "-o", recording});
        ASSERT_EQ(run.status, 0) << run.err;
        std::ifstream in(recording + ".truth.csv");
        for (std::string line; std::getline(in, line) && line.starts_with("# ");) {
            const std::size_t comma = line.find(',');
            const std::size_t unit = line.find(',', comma + 1);
            if (line.substr(2, comma - 2) != "constant")
                constants[line.substr(2, comma - 2)] = std::stod(line.substr(comma + 1, unit - comma - 1));
        }
        truth = Table(recording + ".truth.csv");
    }
    double C(const std::string& name) const { return constants.at(name); }
    // The beat's value in the column of that heading.
    double Beat(const std::vector<std::string>& beat, const std::string& heading) const
    {
        const auto& headings = truth.at(0);
        const auto column = std::find(headings.begin(), headings.end(), heading);
        EXPECT_NE(column, headings.end()) << heading;
        return std::stod(beat.at(static_cast<std::size_t>(column - headings.begin())));
    }

    // The walk of workflow type `type` played, up to and including its first line `last` when
    // one is given, its document saved as walked.kyd; settings.txt.
    std::string Play(int type, const std::string& last = "")
    {
        script = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / ("walk-type" + std::to_string(type) + ".txt"));
        std::string played = script.string();
        if (!last.empty()) {
            std::ifstream in(script);
            std::string lines;
            for (std::string line; std::getline(in, line);) {
                lines += line + "\n";
                if (line == last) break;
            }
            played = Script("part.txt", lines);
        }
        const Outcome run =
            kymora({"workflow", recording, "--script", played, "-o", Out("walked"), "--save", Out("walked.kyd")});
        EXPECT_EQ(run.status, 0) << run.err;
        return Settings("walked");
    }

    // The number the walk types into control `id`.
    double Typed(int id) const
    {
        std::ifstream in(script);
        const std::string entry = "enter " + std::to_string(id) + " ";
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(entry)) return std::stod(line.substr(entry.size()));
        ADD_FAILURE() << "the walk types nothing into " << id;
        return NAN;
    }

    // The volts of channel 2 for an apparent volume, by the truth's chain.
    double VoltsOf(double apparent) const
    {
        return ((apparent - C("cuvette_intercept")) / C("cuvette_slope") - C("conductance_offset")) /
               C("conductance_slope");
    }
    // The pressure a line through the sampled plateaus and the typed pressures gives back.
    double PressureThroughTheLine(double pressure) const
    {
        const double volts = (pressure - C("pressure_offset")) / C("pressure_slope");
        return Through(C("plateau1_ch1"), Typed(1078), C("plateau2_ch1"), Typed(1080), volts);
    }

    // The plateaus' volts sampled as the recording holds them: a mean of equal floats, exact.
    void ExpectPlateausSampled(const std::string& settings, const std::string& first, const std::string& second,
                               const std::string& channel) const
    {
        for (const auto& [setting, plateau] : {std::pair{first, "plateau1_" + channel}, std::pair{second, "plateau2_" + channel}})
            EXPECT_NEAR(ListedValue(settings, setting), C(plateau), 1e-15 * C(plateau)) << setting;
    }

    // The apparent volumes (the volumes the loop analysis of the uncalibrated chain reads) of the
    // beats whose onsets lie from `from` to `to` ticks into the beats' record, each carried through
    // `line` as the walk's calibrations before saline carry it.
    template <class Line>
    SalinePoints ApparentPoints(const Line& line, long from, long to) const
    {
        SalinePoints points;
        const auto beats = BeatsByOnset(truth);
        for (const long onset : CompleteBeats(truth, from, to)) {
            points.ed.push_back(line(Beat(*beats.at(onset), "ed_apparent")));
            points.es.push_back(line(Beat(*beats.at(onset), "es_apparent")));
        }
        return points;
    }

    template <class Line, class Of>
    std::pair<double, double> OfSalineLine(const Line& line, long from, long to, const Of& of) const
    {
        return OfLine(ApparentPoints(line, from, to), of);
    }

    // b / (1 − m) of the bolus beats' line (their onsets from 2 s to 4 s into the beats' record):
    // where it meets the identity line.
    template <class Line>
    std::pair<double, double> ParallelVolume(const Line& line) const
    {
        return OfSalineLine(line, 2000, 4000, [](double m, double b) { return b / (1 - m); });
    }

    // The beats' record as the recording's float samples hold it: the volts of ch1 and ch2.
    std::pair<std::vector<float>, std::vector<float>> BeatsRecordVolts() const
    {
        std::ifstream in(recording);
        std::vector<float> pressure, volume;
        bool beats = false;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("# record")) beats = true;
            if (!beats || line.starts_with("#")) continue;
            const std::size_t first = line.find(','), second = line.find(',', first + 1);
            pressure.push_back(std::strtof(line.c_str() + first + 1, nullptr));
            volume.push_back(std::strtof(line.c_str() + second + 1, nullptr));
        }
        return {pressure, volume};
    }

    // The bolus beats' volumes before saline as the loop analysis finds them on the recording's
    // samples, `volume` giving V of the volume channel's volts in the unit shown: end-diastole at
    // the beat's onset, end-systole at its first sample of largest P / V, P through the line of
    // the plateaus' volts and pressures. Where V is not proportional to the apparent volume
    // (rho's volume, 0.035 mL/mS × (apparent + 10 µL) / 25 µL/mS) that sample is not the
    // truth's es_apparent_tick.
    template <class Volume>
    SalinePoints BolusPoints(const Volume& volume) const
    {
        const auto [pressure_volts, volume_volts] = BeatsRecordVolts();
        const auto pressure = [&](std::size_t i) {
            return Through(C("plateau1_ch1"), C("plateau1_pressure"), C("plateau2_ch1"), C("plateau2_pressure"),
                           pressure_volts.at(i));
        };
        const long period = std::stol(truth.at(2)[1]) - std::stol(truth.at(1)[1]);
        SalinePoints points;
        for (const long onset : CompleteBeats(truth, 2000, 4000)) {
            const auto ed = static_cast<std::size_t>(onset);
            std::size_t es = ed;
            for (std::size_t i = ed; i < ed + static_cast<std::size_t>(period); ++i)
                if (pressure(i) / volume(volume_volts.at(i)) > pressure(es) / volume(volume_volts.at(es))) es = i;
            points.ed.push_back(volume(volume_volts.at(ed)));
            points.es.push_back(volume(volume_volts.at(es)));
        }
        return points;
    }

    // relations.csv's saline rows in `output` are the line of `points`: the loops of the volume
    // without the parallel volume are those volumes, one loop a pair.
    void ExpectSalineRows(const SalinePoints& points, const std::string& output) const
    {
        const testing::Relations relations = testing::ReadRelations(folder / output / "relations.csv");
        ASSERT_EQ(relations.count("Saline Linear slope"), 1u);
        EXPECT_EQ(relations.at("Saline Linear slope n"), static_cast<double>(points.ed.size()));
        const auto [slope, slope_budget] = OfLine(points, [](double m, double) { return m; });
        const auto [intercept, intercept_budget] = OfLine(points, [](double, double b) { return b; });
        EXPECT_NEAR(relations.at("Saline Linear slope"), slope, slope_budget + testing::printed * std::fabs(slope));
        EXPECT_NEAR(relations.at("Saline Linear intercept"), intercept,
                    intercept_budget + testing::printed * std::fabs(intercept));
    }

    // relations.csv's saline rows in walked/ are the line of the beats from `from` to `to` ticks,
    // their apparent volumes through `line`.
    template <class Line>
    void ExpectSalineRows(const Line& line, long from, long to) const
    {
        ExpectSalineRows(ApparentPoints(line, from, to), "walked");
    }

    // The apparent volume as the small-mammal walk's lines carry it: the conductance line through
    // the plateaus (mS), then the typed cuvette line (µL).
    double SmallMammalLine(double apparent) const
    {
        const double conductance =
            Through(C("plateau1_ch2"), Typed(1107), C("plateau2_ch2"), Typed(1108), VoltsOf(apparent));
        return Typed(1113) * conductance + Typed(1114);
    }

    // Every loop of the occlusion (5 s to 7 s into the beats' record) against its beat: EDP and
    // ESP through the pressure line, EDV and ESV through `volume`, which gives a volume's
    // expected value and budget.
    template <class Volume>
    void ExpectOcclusionLoops(const Volume& volume) const
    {
        const Rows loops = Table(folder / "walked" / "loops.csv");
        ASSERT_FALSE(loops.empty()) << "no loops.csv";
        const std::size_t start = Column(loops, "Start (s)");
        ASSERT_EQ(loops.size(), 1 + CompleteBeats(truth, 5000, 7000).size()) << "a heading and a loop per beat selected";
        const auto beats = BeatsByOnset(truth);
        for (std::size_t row = 1; row < loops.size(); ++row) {
            const long tick = std::lround(std::stod(loops[row][start]) * 1000.0);
            ASSERT_EQ(beats.count(tick), 1u) << "a loop starts at a beat's onset: " << tick;
            const auto& beat = *beats.at(tick);
            for (const auto& [column, truth_column] : {std::pair{"Ped (mmHg)", "edp"}, std::pair{"Pes (mmHg)", "es_ratio_p"}}) {
                const double pressure = Beat(beat, truth_column);
                EXPECT_NEAR(std::stod(loops[row][Column(loops, column)]), PressureThroughTheLine(pressure),
                            PressureBudget(pressure, C("pressure_offset")))
                    << column << " at " << tick;
            }
            for (const auto& [column, truth_column] : {std::pair{"Ved (µL)", "edv"}, std::pair{"Ves (µL)", "es_ratio_v"}}) {
                const auto [expected, budget] = volume(Beat(beat, truth_column));
                EXPECT_NEAR(std::stod(loops[row][Column(loops, column)]), expected, budget + testing::printed * expected)
                    << column << " at " << tick;
            }
        }
    }

    // The saline and alpha steps of types 1 and 2 and the occlusion's volumes: `line` carries an
    // apparent volume as the walk's calibrations before saline do.
    template <class Line>
    void ExpectSalineAlphaAndVolumes(const std::string& settings, const Line& line) const
    {
        const auto [parallel, parallel_budget] = ParallelVolume(line);
        // Stored in litres; the bolus beats are found without lag at 1 kHz without noise, so
        // only float rounding moves it.
        EXPECT_NEAR(ListedValue(settings, "6.18") * 1e6, parallel, parallel_budget) << settings;
        EXPECT_TRUE(ListedTrue(settings, "6.19")) << "saline applied";
        std::printf("[ walk ] b/(1-m) %.9g uL by hand, %.9g uL applied; the truth's V_parallel %.9g uL: gap %.4g uL\n",
                    parallel, ListedValue(settings, "6.18") * 1e6, C("V_parallel"), C("V_parallel") - parallel);
        // Alpha typed as the truth's alpha times the first beat's stroke volume, over it, to the
        // 13 digits an edit holds.
        const double sv = Beat(truth.at(1), "sv");
        EXPECT_NEAR(Typed(1121), sv, 1e-11 * sv);
        const double alpha = Typed(1117) / Typed(1121);
        EXPECT_NEAR(alpha, C("alpha"), 1e-11);
        EXPECT_TRUE(ListedTrue(settings, "10.43")) << "alpha applied";
        // A volume V is seen as α·V + V_parallel, carried by the lines, less b / (1 − m), over
        // the typed alpha. Its budget: three half float places of the apparent volume, over
        // alpha, and what b / (1 − m) may move, over alpha.
        ExpectOcclusionLoops([&](double v) {
            const double apparent = C("alpha") * v + C("V_parallel");
            return std::pair{(line(apparent) - parallel) / alpha,
                             (3 * float_rounding * apparent + parallel_budget) / alpha + 1e-9};
        });
        // The saline rows over the occlusion: its beats' line, from the loops of the volume before
        // saline and alpha, as analyze reads them.
        ExpectSalineRows(line, 5000, 7000);
    }

    std::string recording;
    std::filesystem::path script;
    std::map<std::string, double> constants;
    Rows truth;
};

// Type 1: pressure and conductance sampled from the plateaus, the cuvette line typed, saline
// from the bolus, alpha typed, the occlusion analysed.
TEST_F(RawRecordingWalk, SmallMammalWalkGivesTheTruthThroughItsChain)
{
    const std::string settings = Play(1);
    ExpectPlateausSampled(settings, "2.3", "2.5", "ch1");
    ExpectPlateausSampled(settings, "3.8", "3.10", "ch2");
    EXPECT_EQ(Typed(1078), C("plateau1_pressure"));
    EXPECT_EQ(Typed(1080), C("plateau2_pressure"));
    EXPECT_EQ(Typed(1107), C("plateau1_conductance"));
    EXPECT_EQ(Typed(1108), C("plateau2_conductance"));
    EXPECT_EQ(Typed(1113), C("cuvette_slope"));
    EXPECT_EQ(Typed(1114), C("cuvette_intercept"));
    for (const char* applied : {"2.7", "3.12", "4.14", "5.17"}) EXPECT_TRUE(ListedTrue(settings, applied)) << applied;
    ExpectSalineAlphaAndVolumes(settings, [&](double apparent) { return SmallMammalLine(apparent); });
    ExpectAnalyzeWritesTheWalksTables("walked", "walked.kyd");
}

// The walk up to the saline step's analysis of the bolus: relations.csv's saline line is the bolus
// beats' line in µL, the unit of its heading and of the pane's b / (1 − m), and analyze of the
// walk's document writes the same tables.
TEST_F(RawRecordingWalk, TheSalineStepsAnalysisWritesTheBolusLineInTheVolumesUnit)
{
    Play(1, "click 1098");
    ExpectSalineRows([&](double apparent) { return SmallMammalLine(apparent); }, 2000, 4000);
    EXPECT_NE(testing::FileText(folder / "walked" / "relations.csv")
                  .find("# Saline: Ves (\u00B5L) on Ved (\u00B5L) of the volume without the parallel volume\n"),
              std::string::npos);
    ExpectAnalyzeWritesTheWalksTables("walked", "walked.kyd");
}

// Type 2: the volume line through the plateaus and the volumes they stand for, typed in µL.
TEST_F(RawRecordingWalk, LargeMammalWalkGivesTheTruthThroughItsChain)
{
    const std::string settings = Play(2);
    ExpectPlateausSampled(settings, "2.3", "2.5", "ch1");
    ExpectPlateausSampled(settings, "11.50", "11.51", "ch2");
    EXPECT_EQ(Typed(1127), C("plateau1_volume"));
    EXPECT_EQ(Typed(1128), C("plateau2_volume"));
    for (const char* applied : {"2.7", "4.14", "11.54"}) EXPECT_TRUE(ListedTrue(settings, applied)) << applied;
    ExpectSalineAlphaAndVolumes(settings, [&](double apparent) {
        return Through(C("plateau1_ch2"), Typed(1127), C("plateau2_ch2"), Typed(1128), VoltsOf(apparent));
    });
    ExpectAnalyzeWritesTheWalksTables("walked", "walked.kyd");
}

// Type 3: both row buttons measure the occlusion's loops on the volume channel's volts (the
// means of their smallest and largest samples), and the truth's mean smallest and largest
// volumes of those beats are typed as the echo volumes.
TEST_F(RawRecordingWalk, EchoVolumeFitWalkGivesTheTruthThroughItsLine)
{
    const std::string settings = Play(3);
    ExpectPlateausSampled(settings, "2.3", "2.5", "ch1");
    const auto beats = BeatsByOnset(truth);
    const std::vector<long> occlusion = CompleteBeats(truth, 5000, 7000);
    double smallest = 0, largest = 0, volts_smallest = 0, volts_largest = 0;
    const auto volts = [&](double v) { return VoltsOf(C("alpha") * v + C("V_parallel")); };
    for (const long onset : occlusion) {
        const double n = static_cast<double>(occlusion.size());
        smallest += Beat(*beats.at(onset), "vmin") / n;
        largest += Beat(*beats.at(onset), "vmax") / n;
        volts_smallest += volts(Beat(*beats.at(onset), "vmin")) / n;
        volts_largest += volts(Beat(*beats.at(onset), "vmax")) / n;
    }
    // Means of float samples: each rounded by half a place of the largest volts.
    const double volts_rounding = float_rounding * volts_largest;
    EXPECT_NEAR(ListedValue(settings, "14.65"), volts_smallest, volts_rounding) << settings;
    EXPECT_NEAR(ListedValue(settings, "14.66"), volts_largest, volts_rounding);
    // The echo volumes as typed, to the 13 digits an edit holds, stored in litres.
    EXPECT_NEAR(Typed(1127), smallest, 1e-11 * smallest);
    EXPECT_NEAR(Typed(1128), largest, 1e-11 * largest);
    EXPECT_NEAR(ListedValue(settings, "14.68"), Typed(1127) * 1e-6, 1e-20);
    EXPECT_NEAR(ListedValue(settings, "14.69"), Typed(1128) * 1e-6, 1e-20);
    for (const char* applied : {"2.7", "4.14", "14.71"}) EXPECT_TRUE(ListedTrue(settings, applied)) << applied;
    // A line through two points each off by the volts' rounding moves a point u by at most
    // slope × rounding × (|u − u1| + |u2 − u|) / |u2 − u1|; u itself is rounded too, and the
    // loop's volume may be served as a float (half a place of V).
    const double slope = (Typed(1128) - Typed(1127)) / (volts_largest - volts_smallest);
    ExpectOcclusionLoops([&](double v) {
        const double u = volts(v);
        const double reach = (std::fabs(u - volts_smallest) + std::fabs(volts_largest - u)) / (volts_largest - volts_smallest);
        return std::pair{Through(volts_smallest, Typed(1127), volts_largest, Typed(1128), u),
                         std::fabs(slope) * volts_rounding * (1 + reach) + 2 * float_rounding * std::fabs(v) + 1e-9};
    });
    // No parallel volume is taken off: the saline rows over the occlusion are the line of its
    // loops, in µL, from the same volumes in litres (one more float rounding of each point than
    // the table's, another FloatLineBound).
    testing::ExpectSalineLineOfTheLoops(folder / "walked", 2);
    ExpectAnalyzeWritesTheWalksTables("walked", "walked.kyd");
}

// The saline step of each workflow type that has one, walked on the raw recording: the type's
// calibrations before saline as its example walk sets them up (type 6: the dual-conductance walk's
// pressure and magnitude, then rho 1.4 ohm-m over a segment of 5 mm), then the bolus (2 s to 4 s
// into the beats' record) analysed, its parallel volume added and applied, and the bolus analysed
// again. What the volume before saline reads is worked out here from the recording's volts through
// the type's lines, in the unit the channel shows. The saline rows are the bolus beats' line of
// those volumes, before the parallel volume is applied and after, and equal the rows of the command
// line's route (kymora calibrate, then analyze) within float rounding; the parallel volume stored
// is where the line meets the identity line, b / (1 - m), in the unprefixed unit; applied, it
// lowers each loop's end-diastolic volume by just that. (End-systole, the largest P / V, may move
// to another sample once V is lowered.)
TEST_F(RawRecordingWalk, EverySalineStepTakesOffWhereItsLineOfTheVolumeBeforeSalineMeetsTheIdentity)
{
    const double p1 = C("plateau1_ch2"), p2 = C("plateau2_ch2");
    const double g1 = C("plateau1_conductance"), g2 = C("plateau2_conductance");
    // mS through the plateaus' volts and conductances, and µL through the cuvette line.
    const auto conductance = [&](double volts) { return Through(p1, g1, p2, g2, volts); };
    const auto cuvette = [&](double volts) { return C("cuvette_slope") * conductance(volts) + C("cuvette_intercept"); };
    // V = rho L² G: 1.4 ohm-m × (0.005 m)² × G in S is in m³, of 1e6 mL each.
    const double rho = 1.4, length = 0.005;
    const auto rho_volume = [&](double volts) { return rho * length * length * conductance(volts) * 1e-3 * 1e6; };
    const auto volume_points = [&](double volts) {
        return Through(p1, C("plateau1_volume"), p2, C("plateau2_volume"), volts);
    };
    const std::vector<std::string> pressure = {
        "--pressure", "1:" + Typed17(C("plateau1_ch1")) + "," + Typed17(C("plateau1_pressure")) + "," +
                          Typed17(C("plateau2_ch1")) + "," + Typed17(C("plateau2_pressure"))};
    const std::string magnitude = Typed17(p1) + "," + Typed17(g1) + "," + Typed17(p2) + "," + Typed17(g2);
    const std::string cuvette_line = Typed17(C("cuvette_slope")) + "," + Typed17(C("cuvette_intercept"));
    const std::vector<std::string> duo = {"--set", "1.1=0", "--set", "1.2=1"};
    const std::string duo_magnitude = ExampleLines("walk-type5.txt", "pane duo-conductance", "pane cuvette");
    const struct {
        int type;
        std::string steps;
        std::vector<std::string> options;
        std::vector<std::string> calibrations;
        std::function<double(double)> volume;
        std::string unit;
        double multiplier;
    } cases[] = {
        {1, ExampleLines("walk-type1.txt", "pane setup", "pane saline"), {},
         {"--volume", "2", "--conductance", magnitude, "--cuvette", cuvette_line}, cuvette, "\u00B5L", 1e-6},
        {2, ExampleLines("walk-type2.txt", "pane setup", "pane saline"), {},
         {"--volume", "2", "--volume-points",
          Typed17(p1) + "," + Typed17(C("plateau1_volume")) + "," + Typed17(p2) + "," + Typed17(C("plateau2_volume")) +
              ":uL"},
         volume_points, "\u00B5L", 1e-6},
        {5, ExampleLines("walk-type5.txt", "pane duo-conductance", "pane saline"), duo,
         {"--volume", "2", "--conductance", magnitude, "--cuvette", cuvette_line}, cuvette, "\u00B5L", 1e-6},
        // A catheter with segments, whose segment length the rho pane takes typed.
        {6, duo_magnitude + "pane rho\nenter 1266 1.4\nenter 1269 5\nclick 1267\n", duo,
         {"--volume", "2", "--conductance", magnitude, "--rho", Typed17(length) + "," + Typed17(rho)}, rho_volume,
         "mL", 1e-3},
    };
    const std::string bolus = "pane saline\nselect 6 8\nclick 1098\n";
    const std::string applied_again = "click 1134\nkey 1100 Home\nclick 1077\nclick 1098\n";
    const std::vector<float> volts = BeatsRecordVolts().second;
    for (const auto& c : cases) {
        SCOPED_TRACE("workflow type " + std::to_string(c.type));
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--workflow-type", std::to_string(c.type)});
        if (c.type == 6) options.insert(options.end(), {"--set", "1.92=2"});
        const auto walk = [&](const std::string& script, const std::string& output) {
            std::vector<std::string> arguments = {"workflow", recording, "--script", Script(output + ".txt", script),
                                                  "-o", Out(output)};
            arguments.insert(arguments.end(), options.begin(), options.end());
            const Outcome run = kymora(arguments);
            ASSERT_EQ(run.status, 0) << run.err;
        };
        const SalinePoints points = BolusPoints(c.volume);
        walk(c.steps + bolus, "walked");
        const std::string rows = "# Saline: Ves (" + c.unit + ") on Ved (" + c.unit + ")";
        EXPECT_NE(testing::FileText(folder / "walked" / "relations.csv").find(rows), std::string::npos) << rows;
        ExpectSalineRows(points, "walked");

        // The command line's route: the recording calibrated, its bolus analysed.
        std::vector<std::string> calibrate = {"calibrate", recording, "--workflow", std::to_string(c.type)};
        calibrate.insert(calibrate.end(), pressure.begin(), pressure.end());
        calibrate.insert(calibrate.end(), c.calibrations.begin(), c.calibrations.end());
        calibrate.insert(calibrate.end(), {"-o", Out("calibrated.csv")});
        const Outcome calibrated = kymora(calibrate);
        ASSERT_EQ(calibrated.status, 0) << calibrated.err;
        const Outcome analysed =
            kymora({"analyze", Out("calibrated.csv"), "--from", "2:2", "--to", "2:4", "-o", Out("route")});
        ASSERT_EQ(analysed.status, 0) << analysed.err;
        ExpectSalineRows(points, "route");
        // Each route within its float rounding of the line: of each other within both.
        const testing::Relations walked = testing::ReadRelations(folder / "walked" / "relations.csv");
        const testing::Relations route = testing::ReadRelations(folder / "route" / "relations.csv");
        const auto [slope, slope_budget] = OfLine(points, [](double m, double) { return m; });
        const auto [intercept, intercept_budget] = OfLine(points, [](double, double b) { return b; });
        EXPECT_NEAR(walked.at("Saline Linear slope"), route.at("Saline Linear slope"),
                    2 * (slope_budget + testing::printed * std::fabs(slope)));
        EXPECT_NEAR(walked.at("Saline Linear intercept"), route.at("Saline Linear intercept"),
                    2 * (intercept_budget + testing::printed * std::fabs(intercept)));

        walk(c.steps + bolus + applied_again, "applied");
        const auto [parallel, parallel_budget] = OfLine(points, [](double m, double b) { return b / (1 - m); });
        const std::string settings = Settings("applied");
        EXPECT_TRUE(ListedTrue(settings, "6.19")) << settings;
        EXPECT_NEAR(ListedValue(settings, "6.18"), parallel * c.multiplier, parallel_budget * c.multiplier) << settings;
        ExpectSalineRows(points, "applied");
        // Each loop's end-diastolic volume, the volume at its onset less Vp: served as a float.
        const Rows loops = Table(folder / "applied" / "loops.csv");
        ASSERT_EQ(loops.size(), 1 + points.ed.size()) << "a heading and a loop per bolus beat";
        const std::size_t start = Column(loops, "Start (s)"), ved = Column(loops, "Ved (" + c.unit + ")");
        for (std::size_t row = 1; row < loops.size(); ++row) {
            const long tick = std::lround(std::stod(loops[row][start]) * 1000.0);
            ASSERT_EQ(BeatsByOnset(truth).count(tick), 1u) << "a loop starts at a beat's onset: " << tick;
            const double volume = c.volume(volts.at(static_cast<std::size_t>(tick)));
            const double expected = volume - parallel;
            EXPECT_NEAR(std::stod(loops[row][ved]), expected,
                        float_rounding * std::fabs(expected) + parallel_budget + testing::printed * std::fabs(expected))
                << "Ved at " << tick;
        }
    }
}

}  // namespace
}  // namespace app
