// Whatever order of changes led to a document, at whichever door they were made, the loops'
// volumes are the volume channel's samples through the steps its method line names: each state
// is saved, opened again and analysed, and the first loops' Ved rebuilt from the raw samples with
// a reading of the line of its own.

#include "app/tests/method_line_reading.h"
#include "app/tests/run_kymora.h"
#include "app/tests/walked_volume_documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

class VolumeChangeSequence : public testing::WalkedVolumeDocuments {};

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
// stands behind that step as it stands behind the cuvette's in workflows 1 and 5: what takes the
// rho step back takes it back too, said as every cleared step is, and it is not applied before
// the step, at any door (workflow 2 asks for its volume step). A change of the volume channel
// leaves the new channel's volts, which no parallel volume was measured on.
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

    const std::string pane = Script("saline.txt", "pane saline\nclick 1077\n");
    const struct {
        const char* type;
        const char* step;
    } types[] = {{"6", "rho"}, {"2", "volume"}, {"5", "cuvette"}, {"1", "cuvette"}};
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
        const Outcome clicked = kymora({"workflow", setup, "--script", pane, "-o", Out("pane"), "--set", "6.18=0.001"});
        EXPECT_EQ(clicked.status, 1);
        EXPECT_NE(clicked.err.find("`click 1077`: the pane says: " + asked), std::string::npos) << clicked.err;
    }
}

// The rho step turns the conductance the conductance step makes into volume: a change of that
// calibration takes it back, and the saline and alpha steps behind it, each said, and leaves the
// channel's volts. The pressure calibration of the same pane leaves the volume, and the rho step
// with it.
TEST_F(VolumeChangeSequence, InWorkflowSixAChangeOfTheConductanceTakesBackTheRhoStep)
{
    const std::string six = TypeSix();
    const auto stored = [](const std::string& step) {
        return "warning: the " + step + " is stored, not applied: --set 3.12=false cleared its applied flag";
    };
    const Outcome cleared = kymora({"workflow", six, "--script", Wait(), "-o", Out("cleared"), "--set", "3.12=false",
                                    "--save", Out("cleared.kyd")});
    ASSERT_EQ(cleared.status, 0) << cleared.err;
    for (const char* step : {"rho calibration (19.91)", "saline calibration (6.19)", "alpha calibration (10.43)"})
        EXPECT_NE(cleared.err.find(stored(step)), std::string::npos) << cleared.err;
    EXPECT_EQ(testing::VolumeLine(folder / "cleared" / "summary.csv"), "# volume: channel 2 (Volume, V)");
    ExpectVolumesAsTheLineNames(Out("cleared.kyd"), "cleared-again");

    const std::string before = ExpectVolumesAsTheLineNames(six, "six");
    const Outcome pressure = kymora({"workflow", six, "--script", Wait(), "-o", Out("pressure"), "--set", "2.6=101",
                                     "--save", Out("pressure.kyd")});
    ASSERT_EQ(pressure.status, 0) << pressure.err;
    EXPECT_EQ(pressure.err.find("not applied"), std::string::npos) << pressure.err;
    EXPECT_EQ(ExpectVolumesAsTheLineNames(Out("pressure.kyd"), "pressure-again"), before);
}

// The cuvette line is measured on what the step before it makes, the conductance line's siemens
// in workflow 1: a change of the workflow that hands it the channel's own volts takes it back,
// said so, with the saline and alpha steps behind it. One measured on the conductance channel's
// own mS, with the workflow off, goes too where workflow 1 puts it behind a conductance step not
// applied, said so, though it hands it the same mS.
TEST_F(VolumeChangeSequence, ACuvetteLineGoesWhereTheWorkflowHandsItAnotherQuantity)
{
    const std::string one = TypeOne();
    const Outcome off = kymora(
        {"workflow", one, "--script", Wait(), "-o", Out("off"), "--set", "1.34=false", "--save", Out("off.kyd")});
    ASSERT_EQ(off.status, 0) << off.err;
    for (const char* step : {"cuvette calibration (5.17)", "saline calibration (6.19)", "alpha calibration (10.43)"})
        EXPECT_NE(off.err.find(std::string("warning: the ") + step +
                               " is stored, not applied: --set 1.34=false cleared its applied flag"),
                  std::string::npos)
            << off.err;
    EXPECT_EQ(ExpectVolumesAsTheLineNames(Out("off.kyd"), "off-again").find("cuvette"), std::string::npos);

    const std::vector<std::vector<std::string>> steps = {
        {"workflow", one, "--script", Wait(), "-o", Out("conductance"), "--workflow-type", "0", "--set", "1.2=3",
         "--save", Out("conductance.kyd")},
        {"macro", Out("conductance.kyd"), "ApplyTavrinCuvetteCalibration(25000, -10)", "--save", Out("cuvette.kyd")},
    };
    for (const std::vector<std::string>& step : steps) {
        const Outcome run = kymora(step);
        ASSERT_EQ(run.status, 0) << step[0] << ": " << run.err;
    }
    const Outcome on = kymora({"workflow", Out("cuvette.kyd"), "--script", Wait(), "-o", Out("on"), "--workflow-type",
                               "1", "--save", Out("on.kyd")});
    ASSERT_EQ(on.status, 0) << on.err;
    EXPECT_NE(on.err.find("warning: the cuvette calibration (5.17) is stored, not applied: --workflow-type 1 cleared "
                          "its applied flag"),
              std::string::npos)
        << on.err;
    EXPECT_EQ(ExpectVolumesAsTheLineNames(Out("on.kyd"), "on-again"), "# volume: channel 4 (Conductance, mS)");
}

// Seeded random sequences of one to four changes, at every door that takes them and with a save
// and reopen among them, over the workflow off (on the volume's volts and on the conductance
// channel's mS) and types 1, 2, 5 and 6 with their steps applied. A change the module refuses
// saves nothing, and the sequence goes on from the document before it. A parallel volume a line
// subtracts, and a cuvette line it takes, are in the quantity they were measured in: the one the
// line named as they were first applied with the values they hold (by the walk, a macro with
// other values, or a flag set over values new since); a flag set again over the same values
// measures nothing. After each change the cuvette and saline flags it leaves clear are set
// again, each alone, and what a door does not refuse holds to that too.
TEST_F(VolumeChangeSequence, AnyOrderOfChangesLeavesTheVolumesTheLineNames)
{
    const std::string one = TypeOne();
    const std::string starts[] = {WorkflowOff(one), one, TypeFive(), TypeSix(), TypeTwo(),
                                  WorkflowOffOnTheConductance(one)};
    // What a document holds of a step's values, and the quantity they were measured in, none
    // until a line applies them.
    struct Measured {
        std::string values;
        std::optional<std::string> quantity;
    };
    struct Steps {
        Measured saline, cuvette;
    };
    // What `kymora settings` lists of the document.
    const auto listing = [&](const std::string& document) {
        const Outcome listed = kymora({"settings", document});
        EXPECT_EQ(listed.status, 0) << listed.err;
        return listed.out;
    };
    const auto values = [](const std::string& listed, std::initializer_list<const char*> ids) {
        std::string held;
        for (const char* id : ids) held += testing::ListedText(listed, id).value_or("") + " ";
        return held;
    };
    // The steps' values the document lists, and what its line applies of them: values changed are
    // measured anew, in the quantity the line applies them in, if it does.
    const auto follow = [&](const Steps& before, const std::string& listed, const std::string& line) {
        Steps after{{values(listed, {"6.18"}), testing::ParallelVolumeQuantity(line)},
                    {values(listed, {"5.15", "5.16"}), testing::CuvetteLineQuantity(line)}};
        for (auto [was, is] : {std::pair{&before.saline, &after.saline}, {&before.cuvette, &after.cuvette}}) {
            if (is->values != was->values) continue;
            if (was->quantity && is->quantity) {
                EXPECT_EQ(is->quantity, was->quantity) << "measured in " << *was->quantity << ": " << line;
            }
            if (was->quantity) is->quantity = was->quantity;
        }
        return after;
    };
    std::map<std::string, Steps> held_in;
    for (const std::string& start : starts)
        held_in[start] =
            follow({}, listing(start), ExpectVolumesAsTheLineNames(start, "start" + std::to_string(held_in.size())));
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
        switch (pick(13)) {
        case 0: {
            const std::string channel = std::to_string(2 + pick(3));
            return {"analyze --volume " + channel, {"analyze", "", "--volume", channel, "-o", Out("walked")}};
        }
        case 1: return through_workflow({"--set", "1.2=" + std::to_string(1 + pick(3))});
        case 2: return through_workflow({"--set", flag(flags[pick(5)], pick(2) == 1)});
        case 3:
            return macro(pick(2) == 1 ? "ApplyTavrinSalineCalibration(2e-6)" : "DisableTavrinSalineCalibration()");
        case 4:
            return macro(pick(2) == 1 ? "ApplyTavrinCuvetteCalibration(25000, -10)" : "DisableTavrinCuvetteCalibration()");
        case 5: case 6: return through_workflow({"--set", "1.0=" + std::to_string(pick(7))});
        case 7: case 8: return through_workflow({"--workflow-type", std::to_string(pick(7))});
        case 9: return {"saved and opened again", {"analyze", "", "-o", Out("walked")}};
        default: return through_workflow({"--set", flag("1.34", pick(2) == 1)});
        }
    };
    int step = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        std::string document = starts[seed % std::size(starts)];
        Steps held = held_in[document];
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
            const std::string listed = listing(next);
            held = follow(held, listed, ExpectVolumesAsTheLineNames(next, "step" + std::to_string(step)));
            document = next;
            for (const char* flag_id : {"5.17", "6.19"}) {
                if (testing::ListedText(listed, flag_id) != "false") continue;
                const std::string again = flag(flag_id, true);
                SCOPED_TRACE(again);
                const std::string probe = "probe" + std::to_string(step) + "-" + flag_id;
                const Outcome set = kymora({"workflow", document, "--script", Wait(), "-o", Out(probe), "--set", again});
                if (set.status == 0 && std::filesystem::exists(folder / probe / "summary.csv"))
                    follow(held, listed, testing::VolumeLine(folder / probe / "summary.csv"));
            }
        }
    }
}

}  // namespace
}  // namespace app
