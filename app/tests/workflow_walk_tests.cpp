// Walks through the Workflow view with `kymora workflow` on simulated recordings whose every
// beat is known: the calibrations the panes set up, and the loops analysed through them,
// against the simulator's truth.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::kymora;
using testing::ListedValue;
using testing::Outcome;
using testing::Table;
using Rows = std::vector<std::vector<std::string>>;

// A float's relative rounding: half its last place.
constexpr double float_rounding = 0x1p-24;

class WorkflowWalkThrough : public testing::AnalysisFolder {
protected:
    std::string Script(const std::string& name, const std::string& text) const
    {
        const std::string path = Out(name);
        std::ofstream(path) << text;
        return path;
    }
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

TEST_F(PressureInVolts, TheTypedLineCalibratesTheOcclusionsPressures)
{
    const Outcome run = Walk(recording,
                             Script("walk.txt", set_up_type_1 +
                                                    "pane pressure\n"
                                                    "enter 1079 0\nenter 1078 -5\nenter 1081 1\nenter 1080 95\n"
                                                    "click 1077\n"
                                                    "pane analysis\nchoose 1095 Occlusion\nselect 1 3\nclick 1098\n"),
                             "walked");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = Settings("walked");
    EXPECT_NE(settings.find("  2.7    pressure calibration applied         bool        true\n"), std::string::npos)
        << settings;
    EXPECT_EQ(ListedValue(settings, "7.20"), 1.0) << "Occlusion";

    const Rows loops = Table(folder / "walked" / "loops.csv");
    const std::size_t start = Column(loops, "Start (s)"), ped = Column(loops, "Ped ("), pes = Column(loops, "Pes (");
    std::map<long, const std::vector<std::string>*> beats;
    for (std::size_t row = 1; row < truth.size(); ++row) beats[std::stol(truth[row][1])] = &truth[row];
    const std::size_t edp = Column(truth, "edp"), esp = Column(truth, "es_ratio_p");
    // Beats 10 to 28 are complete between 1 s and 3 s (onsets at 1.05 s, 1.15 s, ...).
    ASSERT_EQ(loops.size(), 1 + 19u) << "a heading and a loop per complete beat of the selection";
    for (std::size_t row = 1; row < loops.size(); ++row) {
        const long tick = std::lround(std::stod(loops[row][start]) * 1000.0);
        ASSERT_EQ(beats.count(tick), 1u) << "a loop starts at a beat's onset: " << tick;
        const auto& beat = *beats[tick];
        // At 1 kHz without noise the loop analysis finds end-diastole on the onset and
        // end-systole on the truth's sample, to 1e-9 mmHg. The pressure comes back through
        // the line from a float of volts (rounded by half a float's place of u, that is of
        // |P − offset| / slope, times the slope) and may be served as a float again (half a
        // place of |P|); the table prints ten digits.
        for (const auto& [column, truth_column] : {std::pair{ped, edp}, std::pair{pes, esp}}) {
            const double expected = std::stod(beat[truth_column]);
            const double budget = 1e-9 + float_rounding * (std::fabs(expected - offset) + std::fabs(expected)) +
                                  testing::printed * std::fabs(expected);
            EXPECT_NEAR(std::stod(loops[row][column]), expected, budget) << loops[0][column] << " at " << tick;
        }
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

}  // namespace
}  // namespace app
