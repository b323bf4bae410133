// Whatever order of changes led to a document, at whichever door they were made, the loops'
// volumes are the volume channel's samples through the steps its method line names: each state
// is saved, opened again and analysed, and the first loops' Ved rebuilt from the raw samples with
// a reading of the line of its own.

#include "app/tests/analyze_fixture.h"
#include "app/tests/method_line_reading.h"
#include "app/tests/run_kymora.h"

#include "kymora/document.h"
#include "simulator/beat_simulator.h"
#include "simulator/raw_chain.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::MethodLine;
using testing::Outcome;

// The recording examples/walk-type1.txt is written for (calibration plateaus, then the beats'
// record with a saline bolus 2 s to 4 s and an occlusion 5 s to 7 s into it), its channels in
// volts, and a second volume channel, "Volume B", whose samples are the first's times 1.1.
kymora::Document RawWithSecondVolume()
{
    simulator::SimulationOptions options;
    options.duration = 8;
    options.occlusion = simulator::Occlusion{5, 7};
    simulator::RawOptions raw;
    raw.calibration_record = true;
    raw.saline = simulator::SalineBolus{2, 4, 1.5};
    options.raw = raw;
    const simulator::Simulation s = simulator::simulate(options);
    kymora::Document recording =
        simulator::raw_recording_document(simulator::raw_recording(s, raw), s.sample_interval);
    const std::size_t second = recording.channel_count();
    recording.add_channel(L"Volume B", L"V");
    for (std::size_t record = 0; record < recording.record_count(); ++record) {
        const kymora::SampleStore& volume = recording.record(record).channel(1).samples;
        std::vector<float> samples(volume.size());
        volume.read(0, samples);
        for (float& sample : samples) sample *= 1.1f;
        recording.append_samples(record, second, samples);
    }
    return recording;
}

class VolumeChangeSequence : public testing::AnalysisFolder {
protected:
    VolumeChangeSequence() : raw(RawWithSecondVolume()), recording(Write("raw.csv", raw)) {}

    // The document a walk of `script` saves over the recording, with the options given.
    std::string Walked(const std::string& name, const std::string& script, std::vector<std::string> options) const
    {
        std::vector<std::string> words = {"workflow", recording, "--script", script, "-o", Out(name + "-walked"),
                                          "--save", Out(name + ".kyd")};
        words.insert(words.end(), options.begin(), options.end());
        const Outcome walked = kymora(words);
        EXPECT_EQ(walked.status, 0) << walked.err;
        return Out(name + ".kyd");
    }
    static std::string Example(const std::string& walk)
    {
        return (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / walk).string();
    }
    // Type 1 as examples/walk-type1.txt walks it: pressure, conductance, cuvette, saline and alpha.
    std::string TypeOne() const { return Walked("type1", Example("walk-type1.txt"), {}); }
    // Type 5 as examples/walk-type5.txt walks it: the dual channel's pressure and conductance,
    // cuvette, saline and alpha.
    std::string TypeFive() const
    {
        return Walked("type5", Example("walk-type5.txt"), {"--workflow-type", "5", "--set", "1.1=0", "--set", "1.2=1"});
    }
    // Type 6 as testing::TypeSixWalk walks it.
    std::string TypeSix() const
    {
        return Walked("type6", Script("type6.txt", testing::TypeSixWalk()),
                      {"--workflow-type", "6", "--set", "1.1=0", "--set", "1.2=1", "--set", "1.92=2"});
    }
    // Type 1's document (`one`) with the workflow off (its cuvette line then taken on the volts),
    // and a parallel volume of 2 µL applied by the macro.
    std::string WorkflowOff(const std::string& one) const
    {
        const std::string off = Out("off1.kyd");
        const Outcome switched = kymora({"workflow", one, "--script", Wait(), "-o", Out("off1"), "--set",
                                         "1.34=false", "--save", off});
        EXPECT_EQ(switched.status, 0) << switched.err;
        const Outcome saline = kymora({"macro", off, "ApplyTavrinSalineCalibration(2e-6)", "--save", Out("off.kyd")});
        EXPECT_EQ(saline.status, 0) << saline.err;
        return Out("off.kyd");
    }
    std::string Wait() const { return Script("wait.txt", "wait 1\n"); }

    // The saved document analysed: its method line names what its loops' volumes carry. The
    // first loops' Ved are rebuilt from the raw sample at their start, in the table's unit.
    void ExpectVolumesAsTheLineNames(const std::string& document, const std::string& name)
    {
        const Outcome analysed = kymora({"analyze", document, "-o", Out(name)});
        ASSERT_EQ(analysed.status, 0) << analysed.err;
        const std::string line = testing::VolumeLine(folder / name / "summary.csv");
        const std::string lead = "# volume: channel ";
        ASSERT_TRUE(line.starts_with(lead)) << line;
        const std::size_t channel = std::stoul(line.substr(lead.size())) - 1;
        ASSERT_LT(channel, raw.channel_count()) << line;
        const std::string unit = "V";
        ASSERT_TRUE(line.starts_with(lead + std::to_string(channel + 1) + " (" +
                                     (channel == 2 ? "Volume B" : "Volume") + ", " + unit + ")"))
            << line;
        const std::string calibrated = "calibrated as ";
        const std::size_t at = line.find(calibrated);
        const std::optional<MethodLine> method =
            at == std::string::npos ? std::nullopt : std::optional<MethodLine>(line.substr(at + calibrated.size()));
        // The volume of a raw sample (volts are the base unit) as the line reads.
        const auto read = [&](double volts) -> std::optional<testing::Reading> {
            return method ? method->Apply(volts) : testing::Reading{volts, unit};
        };

        const auto loops = testing::Table(folder / name / "loops.csv");
        ASSERT_GT(loops.size(), 3u) << "the occlusion's beats";
        const std::size_t record = testing::Column(loops, "Record"), start = testing::Column(loops, "Start"),
                          ved = testing::Column(loops, "Ved ");
        const std::string heading = loops[0][ved];
        for (std::size_t row = 1; row <= 3; ++row) {
            SCOPED_TRACE("loop " + loops[row][1] + " of " + line);
            const kymora::SampleStore& samples = raw.record(std::stoul(loops[row][record]) - 1).channel(channel).samples;
            const auto tick = static_cast<std::size_t>(std::lround(std::stod(loops[row][start]) / 0.001));
            ASSERT_LT(tick, samples.size());
            float sample = 0;
            samples.read(tick, std::span<float>(&sample, 1));
            const std::optional<testing::Reading> volume = read(sample);
            ASSERT_TRUE(volume.has_value());
            EXPECT_EQ(heading, "Ved (" + volume->unit + ")");
            // The published volume is the calibrated sample, a float (half a place, 2^-24),
            // printed to ten digits. The host's units run a line through the volumes of 1 V and
            // 10 V, each written to fifteen digits: 1e-14 of the larger, at most.
            const std::optional<testing::Reading> one = read(1.0), ten = read(10.0);
            ASSERT_TRUE(one && ten);
            const double points = 1e-14 * std::max(std::fabs(one->value), std::fabs(ten->value));
            EXPECT_NEAR(std::stod(loops[row][ved]), volume->value,
                        (testing::float_rounding + testing::printed) * std::fabs(volume->value) + points);
        }
    }

    const kymora::Document raw;
    const std::string recording;
};

// The forms of the fault seen: the workflow off and on again in types 1 and 6, type 5's type
// changed twice and the workflow off, type 6 made type 1 and turned off. Each state, saved,
// carries the volumes its line names.
TEST_F(VolumeChangeSequence, TheSwitchesOfTheWorkflowLeaveTheVolumesItsLineNames)
{
    const std::string one = TypeOne(), five = TypeFive(), six = TypeSix();
    const struct {
        const char* what;
        std::string document;
        std::vector<std::vector<std::string>> changes;
    } cases[] = {
        {"type 1 off and on", one, {{"--set", "1.34=false"}, {"--set", "1.34=true"}}},
        {"type 6 off and on", six, {{"--set", "1.34=false"}, {"--set", "1.34=true"}}},
        {"type 5 as 1, 3, off", five, {{"--set", "1.0=1"}, {"--set", "1.0=3"}, {"--set", "1.34=false"}}},
        {"type 6 as 1, off", six, {{"--workflow-type", "1"}, {"--set", "1.34=false"}}},
    };
    int step = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string document = c.document;
        for (const std::vector<std::string>& change : c.changes) {
            SCOPED_TRACE(change[0] + " " + change[1]);
            const std::string next = Out("step" + std::to_string(++step) + ".kyd");
            std::vector<std::string> words = {"workflow", document, "--script", Wait(), "-o", Out("walked"), "--save",
                                              next};
            words.insert(words.end(), change.begin(), change.end());
            const Outcome changed = kymora(words);
            ASSERT_EQ(changed.status, 0) << changed.err;
            ExpectVolumesAsTheLineNames(next, "step" + std::to_string(step));
            document = next;
        }
    }
}

// In workflow 6 the parallel volume is measured on the channel the rho step calibrates, and
// stands behind that step as it stands behind the cuvette's in workflow 1: what takes the rho
// step back takes it back too, said as every cleared step is, and it is not applied before the
// rho step (workflow 2 still asks for its volume step). A change of the volume channel leaves
// the new channel's volts, which no parallel volume was measured on.
TEST_F(VolumeChangeSequence, InWorkflowSixTheParallelVolumeStandsBehindTheRhoStep)
{
    const std::string six = TypeSix();
    const std::string stored = "warning: the saline calibration (6.19) is stored, not applied: ";
    const Outcome cleared = kymora({"workflow", six, "--script", Wait(), "-o", Out("walked"), "--set", "19.91=false",
                                    "--save", Out("rho-cleared.kyd")});
    ASSERT_EQ(cleared.status, 0) << cleared.err;
    EXPECT_NE(cleared.err.find(stored + "--set 19.91=false cleared its applied flag"), std::string::npos) << cleared.err;
    ExpectVolumesAsTheLineNames(Out("rho-cleared.kyd"), "rho-cleared");

    const Outcome moved = kymora({"analyze", six, "--volume", "3", "-o", Out("moved"), "--save", Out("moved.kyd")});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_NE(moved.err.find(stored + "--volume cleared its applied flag"), std::string::npos) << moved.err;
    EXPECT_EQ(testing::VolumeLine(folder / "moved" / "summary.csv"), "# volume: channel 3 (Volume B, V)");
    ExpectVolumesAsTheLineNames(Out("moved.kyd"), "moved-again");

    const struct {
        const char* type;
        const char* step;
    } types[] = {{"6", "rho"}, {"2", "volume"}};
    for (const auto& t : types) {
        SCOPED_TRACE(std::string("workflow ") + t.type);
        const std::string setup = Walked(std::string("setup") + t.type, Wait(),
                                         {"--workflow-type", t.type, "--set", "1.1=0", "--set", "1.2=1"});
        const std::string asked = std::string("Can't Apply Calibration: Complete the ") + t.step +
                                  " calibration step before applying saline calibration.";
        const Outcome macro = kymora({"macro", setup, "ApplyTavrinSalineCalibration(0.001)"});
        EXPECT_EQ(macro.status, 1);
        EXPECT_NE(macro.err.find(asked), std::string::npos) << macro.err;
        const Outcome set = kymora({"settings", setup, "--set", "6.18=0.001", "--set", "6.19=true"});
        EXPECT_EQ(set.status, 1);
        EXPECT_NE(set.err.find(asked), std::string::npos) << set.err;
    }
}

// Seeded random sequences of one to four changes, at every door that takes them, over the
// workflow off and types 1, 5 and 6 with their steps applied. A change the module refuses saves
// nothing, and the sequence goes on from the document before it.
TEST_F(VolumeChangeSequence, AnyOrderOfChangesLeavesTheVolumesTheLineNames)
{
    const std::string one = TypeOne();
    const std::string starts[] = {WorkflowOff(one), one, TypeFive(), TypeSix()};
    // A change: what it is, and its words with the document second; --save follows.
    struct Change {
        std::string what;
        std::vector<std::string> words;
    };
    const auto through_workflow = [&](std::vector<std::string> options) {
        std::string what = "workflow";
        for (const std::string& option : options) what += " " + option;
        std::vector<std::string> words = {"workflow", "", "--script", Wait(), "-o", Out("walked")};
        words.insert(words.end(), options.begin(), options.end());
        return Change{what, words};
    };
    const auto macro = [](const std::string& call) { return Change{"macro " + call, {"macro", "", call}}; };
    const auto flag = [](const char* id, bool on) { return std::string(id) + (on ? "=true" : "=false"); };
    const char* const flags[] = {"3.12", "5.17", "6.19", "10.43", "19.91"};
    // The workflow's switch and type, which reach the volume's steps through the others' reactions,
    // are drawn most often.
    const auto draw = [&](std::mt19937& random) -> Change {
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        switch (pick(12)) {
        case 0: {
            const std::string channel = std::to_string(2 + pick(2));
            return {"analyze --volume " + channel, {"analyze", "", "--volume", channel, "-o", Out("walked")}};
        }
        case 1: return through_workflow({"--set", "1.2=" + std::to_string(1 + pick(2))});
        case 2: return through_workflow({"--set", flag(flags[pick(5)], pick(2) == 1)});
        case 3: return macro(pick(2) == 1 ? "ApplyTavrinSalineCalibration(2e-6)" : "DisableTavrinSalineCalibration()");
        case 4:
            return macro(pick(2) == 1 ? "ApplyTavrinCuvetteCalibration(25000, -10)" : "DisableTavrinCuvetteCalibration()");
        case 5: case 6: return through_workflow({"--set", "1.0=" + std::to_string(pick(7))});
        case 7: case 8: return through_workflow({"--workflow-type", std::to_string(pick(7))});
        default: return through_workflow({"--set", flag("1.34", pick(2) == 1)});
        }
    };
    int step = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        std::string document = starts[seed % 4];
        const int changes = std::uniform_int_distribution<int>(1, 4)(random);
        std::string sequence = "seed " + std::to_string(seed) + " from " + document;
        for (int i = 0; i < changes; ++i) {
            Change change = draw(random);
            change.words[1] = document;
            const std::string next = Out("step" + std::to_string(++step) + ".kyd");
            change.words.insert(change.words.end(), {"--save", next});
            sequence += "; " + change.what;
            SCOPED_TRACE(sequence);
            const Outcome changed = kymora(change.words);
            if (changed.status != 0) {
                EXPECT_FALSE(std::filesystem::exists(next)) << "refused, and saved: " << changed.err;
                continue;
            }
            ExpectVolumesAsTheLineNames(next, "step" + std::to_string(step));
            document = next;
        }
    }
}

}  // namespace
}  // namespace app
