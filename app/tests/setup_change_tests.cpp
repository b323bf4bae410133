// A change of the set-up: the volume calibrations that the models keep applied through it apply
// to the volume channel it sets, and those they take back are said to be.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include "kymora/document.h"
#include "kymora/documentfile/document_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

using SetUpChange = testing::AnalysisFolder;

// The occluded mouse's pressure (mmHg) and volume (µL), and a third channel of the samples given.
kymora::Document WithThirdChannel(const simulator::Simulation& s, const std::wstring& title, const std::wstring& unit,
                                  const std::vector<float>& samples)
{
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"\u00B5L");
    recording.add_channel(title, unit);
    recording.add_record(0.0, s.sample_interval);
    recording.append_samples(0, 0, s.recorded.pressure);
    recording.append_samples(0, 1, s.recorded.volume);
    recording.append_samples(0, 2, samples);
    return recording;
}

// The occluded mouse with its volume twice: in µL (channel 2) and, as the third channel, in mL.
kymora::Document TwoVolumeChannels(const simulator::Simulation& s)
{
    std::vector<float> millilitres;
    for (const float microlitres : s.recorded.volume) millilitres.push_back(static_cast<float>(microlitres / 1000.0));
    return WithThirdChannel(s, L"Volume B", L"mL", millilitres);
}

// Every loop's Ved in the loops.csv of `out`, in `unit`, is `volume` of the sample of the
// recording's channel (counted from 0) at its start.
void ExpectEveryVedOfTheChannel(const std::filesystem::path& out, const kymora::Document& raw, std::size_t channel,
                                const std::string& unit, const std::function<double(double)>& volume)
{
    const auto loops = testing::Table(out / "loops.csv");
    ASSERT_GT(loops.size(), 10u) << "the occlusion's beats";
    const std::size_t start = testing::Column(loops, "Start"), ved = testing::Column(loops, "Ved ");
    EXPECT_EQ(loops[0][ved], "Ved (" + unit + ")");
    const kymora::SampleStore& samples = raw.record(0).channel(channel).samples;
    std::vector<float> values(samples.size());
    samples.read(0, values);
    for (std::size_t row = 1; row < loops.size(); ++row) {
        SCOPED_TRACE("loop " + loops[row][1]);
        const auto tick = static_cast<std::size_t>(std::lround(std::stod(loops[row][start]) / 0.001));
        ASSERT_LT(tick, values.size());
        // The published volume is the calibrated sample, a float (half a place, 2^-24), printed
        // to ten digits; the units' line through its two points' texts adds some 1e-13 of it,
        // far below.
        const double expected = volume(values[tick]);
        EXPECT_NEAR(std::stod(loops[row][ved]), expected,
                    (testing::float_rounding + testing::printed) * std::fabs(expected));
    }
}

void ExpectEveryVedOfTheMillilitreChannel(const std::filesystem::path& out, const kymora::Document& raw,
                                          const std::function<double(double)>& volume)
{
    ExpectEveryVedOfTheChannel(out, raw, 2, "mL", volume);
}

// A change of the volume channel, by `analyze --volume`, `--set 1.2` and the set-up pane: the
// loops' volumes are the new channel's samples through the steps the method line names, and no
// others. Each workflow state with its calibrations applied on the µL channel, as the steps
// store them (siemens, litres): a parallel volume of 1 µL, alpha 0.7, and in workflows 1 and 5
// the steps before them, a conductance line of 1 mS per 10 µL and a cuvette line of 10 µL per mS.
// A change of the volume channel clears the conductance, cuvette and alpha steps and so the
// saline step behind the cuvette's; a saline step with nothing before it (the workflow off) stays
// on the channel of the same quantity, and takes 1 µL, 0.001 mL, off it.
TEST_F(SetUpChange, TheNewVolumeChannelCarriesTheStepsTheMethodLineNames)
{
    const simulator::Simulation s = testing::OccludedMouse();
    const kymora::Document raw = TwoVolumeChannels(s);
    // Analysed first on the µL channel, the whole recording, as analyze does.
    const std::string analysed = Out("two.kyd");
    const Outcome first =
        kymora({"analyze", Write("two.csv", raw), "--volume", "2", "-o", Out("two"), "--save", analysed});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<std::string> saline = {"6.18=1e-6", "6.19=true"};
    const std::vector<std::string> alpha = {"10.42=0.7", "10.43=true"};
    const std::vector<std::string> conductance_cuvette = {"3.8=1e-5", "3.9=0.001", "3.10=3e-5", "3.11=0.003",
                                                          "3.12=true", "5.15=0.01", "5.16=0",   "5.17=true"};
    const auto joined = [](std::initializer_list<std::vector<std::string>> groups) {
        std::vector<std::string> all;
        for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
        return all;
    };
    struct State {
        const char* what;
        int type;
        std::vector<std::string> settings;
        // The steps applied on the µL channel, then those left on the new one, as the method line
        // ends naming them (empty: the line names the channel alone).
        std::string before;
        std::string steps;
        std::function<double(double)> volume;
    };
    const std::string less_1_uL = "less the parallel volume 1 \u00B5L";
    const std::string less_1_uL_alpha = less_1_uL + "; divided by alpha 0.7";
    const std::string less_0_001_mL = "less the parallel volume 0.001 mL";
    const auto less_0_001 = [](double ml) { return ml - 0.001; };
    const std::string all_steps =
        "the conductance line and then the cuvette line of ch(2, \"base\") in \u00B5L; in \u00B5L, divided by 1e-06; " +
        less_1_uL_alpha;
    const auto bare = [](double ml) { return ml; };
    const State states[] = {
        {"workflow off", 0, saline, less_1_uL, less_0_001_mL, less_0_001},
        {"type 1", 1, joined({conductance_cuvette, saline, alpha}), all_steps, "", bare},
        {"type 5", 5, joined({conductance_cuvette, saline, alpha}), all_steps, "", bare},
    };
    const std::string walk = Script("walk.txt", "wait 1\n");
    const std::string setup_pane = Script("setup.txt", "pane setup\nchoose 1006 Volume B\n");
    for (const State& state : states) {
        SCOPED_TRACE(state.what);
        const std::string name = "type" + std::to_string(state.type);
        const std::string document = Out(name + ".kyd");
        std::vector<std::string> words = {"workflow", analysed, "--script", walk, "-o", Out(name + "-walked"),
                                          "--workflow-type", std::to_string(state.type), "--save", document};
        for (const std::string& setting : state.settings) words.insert(words.end(), {"--set", setting});
        const Outcome walked = kymora(words);
        ASSERT_EQ(walked.status, 0) << walked.err;
        const std::string applied = testing::VolumeLine(folder / (name + "-walked") / "summary.csv");
        ASSERT_TRUE(applied.ends_with(state.before)) << applied;

        const struct {
            const char* door;
            std::string out;
            std::vector<std::string> words;
        } doors[] = {
            {"--volume", Out(name + "-volume"), {"analyze", document, "--volume", "3"}},
            {"--set 1.2", Out(name + "-set"), {"workflow", document, "--script", walk, "--set", "1.2=2"}},
            {"the set-up pane", Out(name + "-pane"), {"workflow", document, "--script", setup_pane}},
        };
        for (const auto& door : doors) {
            SCOPED_TRACE(door.door);
            std::vector<std::string> words = door.words;
            words.insert(words.end(), {"-o", door.out});
            const Outcome changed = kymora(words);
            ASSERT_EQ(changed.status, 0) << changed.err;
            const std::filesystem::path out = door.out;
            const std::string line = testing::VolumeLine(out / "summary.csv");
            const std::string channel = "# volume: channel 3 (Volume B, mL)";
            ASSERT_EQ(line.substr(0, channel.size()), channel) << line;
            if (state.steps.empty())
                EXPECT_EQ(line, channel);
            else
                EXPECT_TRUE(line.ends_with("; " + state.steps)) << line;

            ExpectEveryVedOfTheMillilitreChannel(out, raw, state.volume);
        }
    }
}

// A parallel conductance measured on a conductance channel (0.005 mS, with the workflow off) is
// nothing on a volume channel: a change to the µL channel, at each door, takes the saline step
// back, said so, and every Ved is the µL channel's own sample. (One measured in µL stays on the
// mL channel: TheNewVolumeChannelCarriesTheStepsTheMethodLineNames.)
TEST_F(SetUpChange, AParallelVolumeGoesWithAChangeOfTheVolumeChannelIntoAnotherQuantity)
{
    const simulator::Simulation s = testing::OccludedMouse();
    std::vector<float> millisiemens;
    for (const float microlitres : s.recorded.volume) millisiemens.push_back(microlitres / 25.0f + 0.5f);
    const kymora::Document raw = WithThirdChannel(s, L"Conductance", L"mS", millisiemens);
    const std::string wait = Script("wait.txt", "wait 1\n");
    const std::vector<std::vector<std::string>> steps = {
        {"analyze", Write("three.csv", raw), "--volume", "3", "-o", Out("three"), "--save", Out("three.kyd")},
        {"workflow", Out("three.kyd"), "--script", wait, "-o", Out("off"), "--workflow-type", "0", "--save",
         Out("off.kyd")},
        {"macro", Out("off.kyd"), "ApplyTavrinSalineCalibration(5e-6)", "--save", Out("saline.kyd")},
        {"analyze", Out("saline.kyd"), "-o", Out("saline")},
    };
    for (const std::vector<std::string>& step : steps) {
        const Outcome run = kymora(step);
        ASSERT_EQ(run.status, 0) << step[0] << ": " << run.err;
    }
    const std::string measured = testing::VolumeLine(folder / "saline" / "summary.csv");
    ASSERT_TRUE(measured.ends_with("; less the parallel volume 0.005 mS")) << measured;

    const std::string pane = Script("setup.txt", "pane setup\nchoose 1006 Volume\n");
    const std::string stored = "warning: the saline calibration (6.19) is stored, not applied: ";
    const struct {
        const char* door;
        std::vector<std::string> words;
        std::string word;
    } doors[] = {
        {"--volume", {"analyze", Out("saline.kyd"), "--volume", "2"}, "--volume"},
        {"--set 1.2", {"workflow", Out("saline.kyd"), "--script", wait, "--set", "1.2=1"}, "--set 1.2=1"},
        {"the set-up pane", {"workflow", Out("saline.kyd"), "--script", pane}, pane + ":2 `choose 1006 Volume`"},
    };
    int n = 0;
    for (const auto& door : doors) {
        SCOPED_TRACE(door.door);
        const std::string out = Out("door" + std::to_string(++n));
        std::vector<std::string> words = door.words;
        words.insert(words.end(), {"-o", out});
        const Outcome changed = kymora(words);
        ASSERT_EQ(changed.status, 0) << changed.err;
        EXPECT_NE(changed.err.find(stored + door.word + " cleared its applied flag"), std::string::npos) << changed.err;
        EXPECT_EQ(testing::VolumeLine(std::filesystem::path(out) / "summary.csv"), "# volume: channel 2 (Volume, \u00B5L)");
        ExpectEveryVedOfTheChannel(out, raw, 1, "\u00B5L", [](double microlitres) { return microlitres; });
    }
}

// A document an earlier version saved after a change of its volume channel: the set-up names the
// mL channel (3) with the workflow off and a parallel volume of 2 µL applied, where the channel's
// records kept their own units, the step bound to the µL channel it was applied on. It opens
// with the volumes its method line names: every Ved is the mL channel's sample less 0.002 mL.
TEST_F(SetUpChange, ADocumentSavedWithTheVolumeChannelChangedUnboundOpensWithTheVolumesItsLineNames)
{
    const simulator::Simulation s = testing::OccludedMouse();
    const kymora::Document raw = TwoVolumeChannels(s);
    const std::string wait = Script("wait.txt", "wait 1\n");
    const std::vector<std::vector<std::string>> steps = {
        {"analyze", Write("two.csv", raw), "--volume", "2", "-o", Out("two"), "--save", Out("two.kyd")},
        {"workflow", Out("two.kyd"), "--script", wait, "-o", Out("off"), "--workflow-type", "0", "--save", Out("off.kyd")},
        {"macro", Out("off.kyd"), "ApplyTavrinSalineCalibration(2e-6)", "--save", Out("saline.kyd")},
    };
    for (const std::vector<std::string>& step : steps) {
        const Outcome run = kymora(step);
        ASSERT_EQ(run.status, 0) << step[0] << ": " << run.err;
    }
    // The set-up's record leads the state stream: after the stream's header word, its version and
    // count of models, its kind (1), the workflow switch (a byte), then the pressure and the volume
    // channels' words.
    kymora::DocumentFile file = kymora::read_document_file(Out("saline.kyd"));
    std::vector<kymora::ModuleStream> streams = file.streams;
    const auto state = std::find_if(streams.begin(), streams.end(), [](const auto& s) { return s.index == 0; });
    ASSERT_NE(state, streams.end());
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, state->bytes.data() + at, sizeof value);
        return value;
    };
    ASSERT_GE(state->bytes.size(), 25u);
    ASSERT_EQ(word(12), 1u) << "the set-up's kind";
    ASSERT_EQ(word(17), 0u) << "the pressure channel";
    ASSERT_EQ(word(21), 1u) << "the volume channel";
    state->bytes[21] = 2;
    const std::string bytes = kymora::document_file_bytes(file.recording, streams);
    std::ofstream(Out("older.kyd"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const Outcome opened = kymora({"analyze", Out("older.kyd"), "-o", Out("older")});
    ASSERT_EQ(opened.status, 0) << opened.err;
    const std::string line = testing::VolumeLine(folder / "older" / "summary.csv");
    EXPECT_TRUE(line.starts_with("# volume: channel 3 (Volume B, mL), calibrated as ")) << line;
    EXPECT_TRUE(line.ends_with("; less the parallel volume 0.002 mL")) << line;
    ExpectEveryVedOfTheMillilitreChannel(folder / "older", raw, [](double ml) { return ml - 0.002; });
}

// A change of the pressure channel in the set-up pane: loops analysed on the old channel are
// analysed again on the new one, so that their pressures are those the method line names. The
// new channel is the old one 10 mmHg higher, so that the beats fall where they did.
TEST_F(SetUpChange, TheNewPressureChannelsLoopsAreAnalysedAgain)
{
    const simulator::Simulation s = testing::OccludedMouse();
    std::vector<float> raised;
    for (const float mmHg : s.recorded.pressure) raised.push_back(mmHg + 10.0f);
    const kymora::Document raw = WithThirdChannel(s, L"Pressure B", L"mmHg", raised);
    const std::string analysed = Out("two.kyd");
    const Outcome first = kymora({"analyze", Write("two.csv", raw), "--pressure", "1", "--volume", "2", "-o",
                                  Out("two"), "--save", analysed});
    ASSERT_EQ(first.status, 0) << first.err;

    const Outcome changed = kymora({"workflow", analysed, "--script",
                                    Script("setup.txt", "pane setup\nchoose 1005 Pressure B\n"), "-o", Out("pane")});
    ASSERT_EQ(changed.status, 0) << changed.err;
    std::ifstream summary(folder / "pane" / "summary.csv");
    std::string line;
    std::getline(summary, line);
    EXPECT_EQ(line, "\xEF\xBB\xBF# pressure: channel 3 (Pressure B, mmHg)");
    const auto loops = testing::Table(folder / "pane" / "loops.csv");
    ASSERT_GT(loops.size(), 10u) << "the occlusion's beats";
    const std::size_t start = testing::Column(loops, "Start"), ped = testing::Column(loops, "Ped ");
    for (std::size_t row = 1; row < loops.size(); ++row) {
        SCOPED_TRACE("loop " + loops[row][1]);
        const auto tick = static_cast<std::size_t>(std::lround(std::stod(loops[row][start]) / 0.001));
        ASSERT_LT(tick, raised.size());
        // The sample as the recording holds it (a float), printed to ten digits.
        EXPECT_NEAR(std::stod(loops[row][ped]), raised[tick], testing::printed * std::fabs(raised[tick]));
    }
}

// A change of the workflow (1.34), its type (1.0) or the volume channel (1.2) that takes back a
// volume calibration's applied flag says so at the door that made it (render's Loop View turns
// off a workflow on with no type; a walk's choice in the set-up pane, named by its line), as a
// calibration stored where the workflow does not apply it is said to be, also once a value of
// its step is stored again; a flag applied again, or cleared by the user, is not. So does a
// change of a step that others stand behind, at every door: a known conductance typed anew in its
// pane (the emptied field takes the conductance step back, Apply applies it again) takes back the
// cuvette, saline and alpha steps, as its --set does; a step applied again and taken back later is
// told with the change that took it back last.
TEST_F(SetUpChange, ACalibrationTheChangeTookBackIsSaidToBeStoredNotApplied)
{
    const std::string base = Out("two.kyd");
    const Outcome analysed = kymora({"analyze", Write("two.csv", TwoVolumeChannels(testing::OccludedMouse())),
                                     "--volume", "2", "-o", Out("two"), "--save", base});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const std::string wait = Script("wait.txt", "wait 1\n");
    const auto saved = [&](const std::string& name, const std::string& type, std::vector<std::string> settings) {
        std::vector<std::string> words = {"workflow", base, "--script", wait, "-o", Out(name + "-walked"),
                                          "--workflow-type", type, "--save", Out(name)};
        for (const std::string& setting : settings) words.insert(words.end(), {"--set", setting});
        const Outcome walked = kymora(words);
        EXPECT_EQ(walked.status, 0) << walked.err;
        return Out(name);
    };
    // The workflow off with the saline step; on with no type with the saline step stored there,
    // where it applies nothing; workflows 1 and 5 with every volume step applied, as the steps
    // store them (siemens, litres).
    const std::string off = saved("off.kyd", "0", {"6.18=1e-6", "6.19=true"});
    const std::string none = saved("none.kyd", "0", {"1.34=true", "6.18=1e-6", "6.19=true"});
    const std::vector<std::string> every_step = {"3.8=1e-5",   "3.9=0.001",  "3.10=3e-5", "3.11=0.003",
                                                 "3.12=true",  "5.15=0.01",  "5.16=0",    "5.17=true",
                                                 "6.18=1e-6",  "6.19=true",  "10.42=0.7", "10.43=true"};
    const std::string five = saved("five.kyd", "5", every_step);
    const std::string one = saved("one.kyd", "1", every_step);
    // Workflow 4 with the pressure, phase and magnitude calibrations applied (phase and magnitude
    // on the third channel).
    const std::string duo = saved("duo.kyd", "4", {"1.76=2", "15.77=0", "15.78=0", "15.79=1", "15.80=10", "15.81=true",
                                                   "1.82=2", "16.83=0", "16.84=0", "16.85=1", "16.86=10", "16.88=true",
                                                   "2.3=0", "2.4=0", "2.5=100", "2.6=100", "2.7=true"});
    const std::string volume_b = Script("volume-b.txt", "pane setup\nchoose 1006 Volume B\nwait 200\n");
    const std::string large = Script("large.txt", "pane setup\nchoose 1070 ZOZU Ultra - Large mammal\nwait 200\n");
    const std::string conductance = "the conductance calibration (3.12) is stored, not applied: ";
    const std::string cuvette = "the cuvette calibration (5.17) is stored, not applied: ";
    const std::string saline = "the saline calibration (6.19) is stored, not applied: ";
    const std::string alpha = "the alpha calibration (10.43) is stored, not applied: ";
    const std::string pressure = "the pressure calibration (2.7) is stored, not applied: ";
    const std::string phase = "the phase calibration (15.81) is stored, not applied: ";
    const std::string magnitude = "the magnitude calibration (16.88) is stored, not applied: ";
    const auto unapplied = [](int type, const std::string& which) {
        return "workflow " + std::to_string(type) + " does not apply it (" + which + " do)\n";
    };
    const std::string by_conductance = "workflows 1, 5 and 6", by_cuvette = "workflows 1 and 5 and the workflow off";
    const auto cleared = [](const std::string& word) { return word + " cleared its applied flag\n"; };
    const std::string chose_volume_b = volume_b + ":2 `choose 1006 Volume B`";
    const std::string chose_large = large + ":2 `choose 1070 ZOZU Ultra - Large mammal`";
    const std::string conductance_pane = Script("conductance.txt", "pane conductance\nenter 1108 3.1\nclick 1077\n");
    const std::string typed_conductance = conductance_pane + ":2 `enter 1108 3.1`";
    // Applied again, then emptied: the field emptied last took the conductance step back.
    const std::string conductance_twice =
        Script("conductance-twice.txt", "pane conductance\nenter 1108 3.1\nclick 1077\nenter 1107 1.1\n");
    const std::string typed_twice = conductance_twice + ":2 `enter 1108 3.1`";
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> said;
    } doors[] = {
        {{"workflow", off, "--script", wait, "-o", Out("on"), "--set", "1.34=true"},
         {"kymora workflow: warning: " + saline + cleared("--set 1.34=true")}},
        {{"workflow", off, "--script", wait, "-o", Out("type1"), "--workflow-type", "1"},
         {"kymora workflow: warning: " + saline + cleared("--workflow-type 1")}},
        {{"render", none, "--view", "loop", "-o", Out("loop.png")},
         {"kymora render: warning: " + saline + cleared("--view loop")}},
        {{"settings", five, "--set", "1.0=6"},
         {"kymora settings: warning: " + saline + cleared("--set 1.0=6"),
          "kymora settings: warning: " + alpha + cleared("--set 1.0=6"),
          "kymora settings: warning: " + cuvette + unapplied(6, by_cuvette)}},
        {{"settings", five, "--set", "1.2=2"},
         {"kymora settings: warning: " + conductance + cleared("--set 1.2=2"),
          "kymora settings: warning: " + cuvette + cleared("--set 1.2=2"),
          "kymora settings: warning: " + saline + cleared("--set 1.2=2"),
          "kymora settings: warning: " + alpha + cleared("--set 1.2=2")}},
        {{"analyze", five, "--volume", "3", "-o", Out("volume")},
         {"kymora analyze: warning: " + conductance + cleared("--volume"),
          "kymora analyze: warning: " + cuvette + cleared("--volume"),
          "kymora analyze: warning: " + saline + cleared("--volume"),
          "kymora analyze: warning: " + alpha + cleared("--volume")}},
        {{"analyze", off, "--volume", "3", "-o", Out("kept")}, {}},
        {{"workflow", one, "--script", volume_b, "-o", Out("pane-volume")},
         {"kymora workflow: warning: " + conductance + cleared(chose_volume_b),
          "kymora workflow: warning: " + cuvette + cleared(chose_volume_b),
          "kymora workflow: warning: " + saline + cleared(chose_volume_b),
          "kymora workflow: warning: " + alpha + cleared(chose_volume_b)}},
        {{"workflow", one, "--script", large, "-o", Out("pane-type")},
         {"kymora workflow: warning: " + saline + cleared(chose_large),
          "kymora workflow: warning: " + alpha + cleared(chose_large),
          "kymora workflow: warning: " + conductance + unapplied(2, by_conductance),
          "kymora workflow: warning: " + cuvette + unapplied(2, by_cuvette)}},
        {{"workflow", one, "--script", conductance_pane, "-o", Out("pane-conductance")},
         {"kymora workflow: warning: " + cuvette + cleared(typed_conductance),
          "kymora workflow: warning: " + saline + cleared(typed_conductance),
          "kymora workflow: warning: " + alpha + cleared(typed_conductance)}},
        {{"workflow", one, "--script", conductance_twice, "-o", Out("pane-conductance-twice")},
         {"kymora workflow: warning: " + conductance + cleared(conductance_twice + ":4 `enter 1107 1.1`"),
          "kymora workflow: warning: " + cuvette + cleared(typed_twice),
          "kymora workflow: warning: " + saline + cleared(typed_twice),
          "kymora workflow: warning: " + alpha + cleared(typed_twice)}},
        {{"settings", one, "--set", "3.11=0.0031"},
         {"kymora settings: warning: " + cuvette + cleared("--set 3.11=0.0031"),
          "kymora settings: warning: " + saline + cleared("--set 3.11=0.0031"),
          "kymora settings: warning: " + alpha + cleared("--set 3.11=0.0031")}},
        // A change of the workflow's type leaves the steps the new type does not apply standing.
        {{"settings", one, "--set", "1.0=3"},
         {"kymora settings: warning: " + saline + cleared("--set 1.0=3"),
          "kymora settings: warning: " + alpha + cleared("--set 1.0=3"),
          "kymora settings: warning: " + conductance + unapplied(3, by_conductance),
          "kymora settings: warning: " + cuvette + unapplied(3, by_cuvette)}},
        {{"render", one, "--pane", "setup", "-o", Out("three.png"), "--set", "1.0=3"},
         {"kymora render: warning: " + saline + cleared("--set 1.0=3"),
          "kymora render: warning: " + alpha + cleared("--set 1.0=3"),
          "kymora render: warning: " + conductance + unapplied(3, by_conductance),
          "kymora render: warning: " + cuvette + unapplied(3, by_cuvette)}},
        {{"workflow", one, "--script", wait, "-o", Out("type6"), "--workflow-type", "6"},
         {"kymora workflow: warning: " + saline + cleared("--workflow-type 6"),
          "kymora workflow: warning: " + alpha + cleared("--workflow-type 6"),
          "kymora workflow: warning: " + cuvette + unapplied(6, by_cuvette)}},
        {{"settings", one, "--set", "1.0=3", "--set", "1.0=1"},
         {"kymora settings: warning: " + saline + cleared("--set 1.0=3"),
          "kymora settings: warning: " + alpha + cleared("--set 1.0=3")}},
        // The pressure, phase and magnitude calibrations go with their channels.
        {{"settings", duo, "--set", "1.76=none", "--set", "1.82=none", "--set", "1.1=2"},
         {"kymora settings: warning: " + pressure + cleared("--set 1.1=2"),
          "kymora settings: warning: " + phase + cleared("--set 1.76=none"),
          "kymora settings: warning: " + magnitude + cleared("--set 1.82=none")}},
        // The pressure step measured anew on the new channel (a raw point taken again) and applied.
        {{"workflow", duo, "--script", wait, "-o", Out("duo-pressure"), "--set", "1.76=none", "--set", "1.82=none",
          "--set", "1.1=2", "--set", "2.5=200", "--set", "2.7=true"},
         {"kymora workflow: warning: " + phase + cleared("--set 1.76=none"),
          "kymora workflow: warning: " + magnitude + cleared("--set 1.82=none")}},
        {{"settings", off, "--set", "1.34=true", "--set", "6.18=2e-6"},
         {"kymora settings: warning: " + saline + cleared("--set 1.34=true")}},
        {{"settings", off, "--set", "1.34=true", "--set", "1.34=false", "--set", "6.19=true"}, {}},
        {{"settings", off, "--set", "6.19=false", "--set", "1.34=true"}, {}},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.words[0] + " " + door.words[door.words.size() - 1]);
        const Outcome run = kymora(door.words);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& line : door.said) EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
        std::size_t told = 0;
        for (std::size_t at = run.err.find("not applied"); at != std::string::npos;
             at = run.err.find("not applied", at + 1))
            ++told;
        EXPECT_EQ(told, door.said.size()) << run.err;
    }
}

}  // namespace
}  // namespace app
