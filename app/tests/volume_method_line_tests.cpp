// The "# volume:" line of summary.csv and relations.csv tells how the raw volume channel became
// the published volumes: applied to the raw channel alone, its steps give the loops' volumes,
// in every workflow type, and those are the volumes worked out here from the calibrations
// entered.

#include "app/tests/analyze_fixture.h"
#include "app/tests/method_line_reading.h"
#include "app/tests/run_kymora.h"

#include "kymora/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::MethodLine;
using testing::Outcome;
using testing::Reading;

using VolumeMethodLine = testing::AnalysisFolder;

// A simulated mouse whose volume channel records, in volts, the raw signal of a conductance
// catheter: the conductance G = 2 mS/V u + 0.4 mS, and a cuvette line of 25 µL/mS and -10 µL
// would give the truth's volume V back, so u = ((V + 10) / 25 - 0.4) / 2. Pressure in mmHg.
kymora::Document RawRecording()
{
    return testing::VolumeInVolts(testing::OccludedMouse(),
                                  [](double volume) { return ((volume + 10.0) / 25.0 - 0.4) / 2.0; });
}

// Each workflow type's calibrations are stored as the steps would store them (in base units:
// siemens, litres, metres) and the volumes worked out by hand from the raw volts u, with
// G = 2u + 0.4 in mS from the conductance line through (0.5 V, 1.4 mS) and (2 V, 4.4 mS), and
// the volume line through (0.5 V, 14 µL) and (2 V, 44 µL), 20u + 4 in µL. Some cases also mark
// applied steps their type does not take (alpha without the workflow, the parallel volume and
// alpha in types 3 and 4), which the line leaves out as the volumes do.
TEST_F(VolumeMethodLine, TheStepsTheLineNamesGiveThePublishedVolumesFromTheRawChannel)
{
    const kymora::Document raw = RawRecording();
    const std::string recording = Write("raw.csv", raw);
    const std::vector<std::string> conductance = {"3.8=0.5", "3.9=0.0014", "3.10=2", "3.11=0.0044", "3.12=true"};
    const std::vector<std::string> cuvette = {"5.15=0.025", "5.16=-1e-5", "5.17=true"};
    const std::vector<std::string> volume = {"11.50=0.5", "11.51=2", "11.52=1.4e-5", "11.53=4.4e-5", "11.54=true"};
    // 1 µL; alpha 0.7.
    const std::vector<std::string> saline_alpha = {"6.18=1e-6", "6.19=true", "10.42=0.7", "10.43=true"};
    const std::vector<std::string> rho = {"19.89=0.007", "19.90=1.4", "19.91=true"};
    const auto joined = [](std::initializer_list<std::vector<std::string>> groups) {
        std::vector<std::string> all;
        for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
        return all;
    };
    const auto g = [](double u) { return 2 * u + 0.4; };
    // Typed into the known-volume pane: 0.3 V and 0.8 V known as 0.01 mL and 0.035 mL.
    const std::string known_volumes =
        "pane known-volume\nchoose 1108 ESV and EDV\nenter 1079 0.3\nenter 1081 0.8\nchoose 1106 mL\n"
        "enter 1127 0.01\nenter 1128 0.035\nclick 1077\n";
    struct Case {
        const char* what;
        int type;
        std::vector<std::string> settings;
        std::string walk;
        const char* unit;
        std::function<double(double)> volume;
    };
    const Case cases[] = {
        // A cuvette line of 50 µL/V and -2 µL on the volts themselves; the parallel volume of
        // 1 µL; no alpha without the workflow.
        {"workflow off", 0, joined({{"5.15=5e-5", "5.16=-2e-6", "5.17=true"}, saline_alpha}), "", "\u00B5L",
         [](double u) { return 50 * u - 2 - 1; }},
        {"type 1", 1, joined({conductance, cuvette, saline_alpha}), "", "\u00B5L",
         [&](double u) { return (25 * g(u) - 10 - 1) / 0.7; }},
        {"type 5", 5, joined({conductance, cuvette, saline_alpha}), "", "\u00B5L",
         [&](double u) { return (25 * g(u) - 10 - 1) / 0.7; }},
        {"type 2, in mL", 2, joined({volume, {"11.49=mL"}, saline_alpha}), "", "mL",
         [](double u) { return ((20 * u + 4) / 1000 - 0.001) / 0.7; }},
        {"type 4, in µL", 4, joined({volume, {"11.49=uL"}, saline_alpha}), "", "\u00B5L",
         [](double u) { return 20 * u + 4; }},
        // Through (0.3, 0.01) and (0.8, 0.035): 0.05 mL/V u - 0.005 mL.
        {"type 3", 3, saline_alpha, known_volumes, "mL", [](double u) { return 0.05 * u - 0.005; }},
        // rho L² G: 1.4 ohm-m × (7 mm)² × G in siemens is millilitres.
        {"type 6", 6, joined({conductance, rho, saline_alpha}), "", "mL",
         [&](double u) { return (1.4 * 7 * 7 * g(u) * 1e-3 - 0.001) / 0.7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "type" + std::to_string(c.type);
        std::vector<std::string> words = {"workflow", recording, "--script",
                                          Script(name + ".txt", c.walk.empty() ? "select 0 1.5\n" : c.walk), "-o",
                                          Out(name + "-walked"), "--workflow-type", std::to_string(c.type),
                                          "--set", "1.1=0", "--set", "1.2=1", "--save", Out(name + ".kyd")};
        for (const std::string& setting : c.settings) words.insert(words.end(), {"--set", setting});
        const Outcome walked = kymora(words);
        ASSERT_EQ(walked.status, 0) << walked.err;
        const Outcome analysed = kymora({"analyze", Out(name + ".kyd"), "--from", "0", "--to", "1.5", "-o", Out(name)});
        ASSERT_EQ(analysed.status, 0) << analysed.err;

        const std::string line = testing::VolumeLine(folder / name / "summary.csv");
        EXPECT_EQ(testing::VolumeLine(folder / name / "relations.csv"), line);
        const std::string prefix = "# volume: channel 2 (Volume, V), calibrated as ";
        ASSERT_EQ(line.substr(0, prefix.size()), prefix) << line;
        const MethodLine method(line.substr(prefix.size()));

        const auto loops = testing::Table(folder / name / "loops.csv");
        ASSERT_GT(loops.size(), 10u) << "the occlusion's beats";
        const std::size_t start = testing::Column(loops, "Start"), ved = testing::Column(loops, "Ved ");
        EXPECT_EQ(loops[0][ved], std::string("Ved (") + c.unit + ")");
        const kymora::SampleStore& samples = raw.record(0).channel(1).samples;
        std::vector<float> volts(samples.size());
        samples.read(0, volts);
        for (std::size_t row = 1; row < loops.size(); ++row) {
            SCOPED_TRACE("loop " + loops[row][1]);
            const auto tick = static_cast<std::size_t>(std::lround(std::stod(loops[row][start]) / 0.001));
            ASSERT_LT(tick, volts.size());
            const double u = volts[tick];
            const std::optional<Reading> reproduced = method.Apply(u);
            ASSERT_TRUE(reproduced.has_value());
            EXPECT_EQ(reproduced->unit, c.unit) << line;
            // The line's numbers are the stored doubles, applied in a handful of roundings of
            // 1.1e-16 on values within a factor of two of the result's.
            const double expected = c.volume(u);
            EXPECT_NEAR(reproduced->value, expected, 1e-13 * std::fabs(expected)) << line;
            // The published volume is the calibrated sample, a float (half a place, 2^-24),
            // printed to ten digits.
            EXPECT_NEAR(std::stod(loops[row][ved]), expected, (0x1p-24 + testing::printed) * std::fabs(expected));
        }
    }
}

// A volume channel that no step of the workflow state calibrates reads as the channel itself,
// whatever led there: workflow 1 with its conductance, cuvette, saline and alpha steps applied,
// then changed into each state that applies none of those left standing (a change of type takes
// the saline and alpha steps back, the workflow off the cuvette's too). The line names the
// channel alone, as with no flag at all, and every Ved is the recorded volts.
TEST_F(VolumeMethodLine, AChannelNoStepCalibratesReadsAsTheChannelWhateverFlagsStand)
{
    const kymora::Document raw = RawRecording();
    const std::string recording = Write("raw.csv", raw);
    const std::vector<std::string> type_one = {"--workflow-type", "1", "--set", "1.1=0", "--set", "1.2=1",
                                               "--set", "3.8=0.5", "--set", "3.9=0.0014", "--set", "3.10=2",
                                               "--set", "3.11=0.0044", "--set", "3.12=true", "--set", "5.15=0.025",
                                               "--set", "5.16=-1e-5", "--set", "5.17=true", "--set", "6.18=1e-6",
                                               "--set", "6.19=true", "--set", "10.42=0.7", "--set", "10.43=true"};
    const std::string wait = Script("wait.txt", "wait 1\n");
    std::vector<std::string> words = {"workflow", recording, "--script", wait, "-o", Out("one-walked"),
                                      "--save", Out("one.kyd")};
    words.insert(words.end(), type_one.begin(), type_one.end());
    const Outcome walked = kymora(words);
    ASSERT_EQ(walked.status, 0) << walked.err;
    const struct {
        const char* what;
        std::vector<std::string> change;
    } states[] = {
        {"workflow 2", {"--workflow-type", "2"}},
        {"workflow 3", {"--workflow-type", "3"}},
        {"workflow 4", {"--workflow-type", "4"}},
        {"the workflow on with no type chosen", {"--set", "1.0=0"}},
        {"the workflow off", {"--workflow-type", "0"}},
        {"no flag standing", {"--workflow-type", "2", "--set", "3.12=false", "--set", "5.17=false"}},
    };
    int n = 0;
    for (const auto& state : states) {
        SCOPED_TRACE(state.what);
        const std::string name = "state" + std::to_string(++n);
        std::vector<std::string> changed = {"workflow", Out("one.kyd"), "--script", wait, "-o", Out(name + "-walked"),
                                            "--save", Out(name + ".kyd")};
        changed.insert(changed.end(), state.change.begin(), state.change.end());
        const Outcome walk = kymora(changed);
        ASSERT_EQ(walk.status, 0) << walk.err;
        const Outcome analysed = kymora({"analyze", Out(name + ".kyd"), "--from", "0", "--to", "1.5", "-o", Out(name)});
        ASSERT_EQ(analysed.status, 0) << analysed.err;
        EXPECT_EQ(testing::VolumeLine(folder / name / "summary.csv"), "# volume: channel 2 (Volume, V)");
        EXPECT_EQ(testing::VolumeLine(folder / name / "relations.csv"), "# volume: channel 2 (Volume, V)");

        const auto loops = testing::Table(folder / name / "loops.csv");
        ASSERT_GT(loops.size(), 10u) << "the occlusion's beats";
        const std::size_t start = testing::Column(loops, "Start"), ved = testing::Column(loops, "Ved ");
        EXPECT_EQ(loops[0][ved], "Ved (V)");
        const kymora::SampleStore& samples = raw.record(0).channel(1).samples;
        std::vector<float> volts(samples.size());
        samples.read(0, volts);
        for (std::size_t row = 1; row < loops.size(); ++row) {
            const auto tick = static_cast<std::size_t>(std::lround(std::stod(loops[row][start]) / 0.001));
            ASSERT_LT(tick, volts.size());
            // The recorded float itself, printed to ten digits.
            EXPECT_NEAR(std::stod(loops[row][ved]), volts[tick], testing::printed * std::fabs(volts[tick]))
                << "loop " << loops[row][1];
        }
    }
}

}  // namespace
}  // namespace app
