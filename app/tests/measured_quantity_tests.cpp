// A calibration step applies only to the quantity its values were measured on, kept with the
// document: a save and a reopen between two changes take back what the same changes take back
// in one run, and no door applies a stored line or value on another quantity.

#include "app/tests/run_kymora.h"
#include "app/tests/walked_volume_documents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

class MeasuredQuantity : public testing::WalkedVolumeDocuments {
protected:
    std::string Listed(const std::string& document, const std::string& id) const
    {
        const Outcome listed = kymora({"settings", document});
        EXPECT_EQ(listed.status, 0) << listed.err;
        return testing::ListedText(listed.out, id).value_or("");
    }
    // `kymora workflow` of the document with the options, saved as `name`.kyd.
    Outcome Changed(const std::string& document, const std::string& name, std::vector<std::string> options) const
    {
        std::vector<std::string> words = {"workflow", document, "--script", Wait(), "-o", Out(name),
                                          "--save",   Out(name + ".kyd")};
        words.insert(words.end(), options.begin(), options.end());
        return kymora(words);
    }
};

// The cuvette line is measured on the conductance line's siemens: a change to a workflow that
// does not apply it keeps it stored, and a later change that hands it the channel's own volts
// takes it back, said so, whether the document was saved and opened between the two or not.
TEST_F(MeasuredQuantity, TheQuantityIsKeptThroughASave)
{
    const std::string one = TypeOne(), five = TypeFive();
    const std::string off = "--set 1.34=0";
    const struct {
        const char* what;
        std::string document;
        std::vector<std::string> first, second;
        // The word the warning of the second change names.
        std::string word;
    } cases[] = {
        {"type 1, then 2", one, {"--workflow-type", "2"}, {"--set", "1.34=0"}, off},
        {"type 1, then 3", one, {"--workflow-type", "3"}, {"--set", "1.34=0"}, off},
        {"type 1, then 4", one, {"--workflow-type", "4"}, {"--set", "1.34=0"}, off},
        {"type 1, then 6", one, {"--workflow-type", "6"}, {"--set", "1.34=0"}, off},
        {"type 1, then no type", one, {"--set", "1.0=0"}, {"--set", "1.34=0"}, off},
        {"type 5, then 6", five, {"--set", "1.0=6"}, {"--workflow-type", "0"}, "--workflow-type 0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(++n);
        const Outcome first = Changed(c.document, name + "-first", c.first);
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(Listed(Out(name + "-first.kyd"), "5.17"), "true") << "stored, not applied";
        const Outcome second = Changed(Out(name + "-first.kyd"), name + "-second", c.second);
        std::vector<std::string> both = c.first;
        both.insert(both.end(), c.second.begin(), c.second.end());
        const Outcome once = Changed(c.document, name + "-once", both);
        for (const Outcome& run : {second, once}) {
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.err.find("warning: the cuvette calibration (5.17) is stored, not applied: " + c.word +
                                   " cleared its applied flag"),
                      std::string::npos)
                << run.err;
        }
        const std::string saved = ExpectVolumesAsTheLineNames(Out(name + "-second.kyd"), name + "-second-again");
        EXPECT_EQ(saved.find("cuvette"), std::string::npos) << saved;
        EXPECT_EQ(ExpectVolumesAsTheLineNames(Out(name + "-once.kyd"), name + "-once-again"), saved);
        EXPECT_EQ(Listed(Out(name + "-second.kyd"), "5.17"), "false");
    }
}

// Each door that applies a step holds the values it stores to the quantity they were measured
// on: a flag set again over them, a macro with the same value, a pane's Apply box, with the state
// handing the step another quantity than it was measured on, is refused naming both; nothing is
// saved.
TEST_F(MeasuredQuantity, NoDoorAppliesAStepOnAnotherQuantity)
{
    const std::string one = TypeOne(), two = TypeTwo();
    const Outcome turned_off = Changed(one, "off", {"--set", "1.34=0"});
    ASSERT_EQ(turned_off.status, 0) << turned_off.err;
    const std::string off = Out("off.kyd");
    const Outcome conductance_channel = kymora({"analyze", two, "--volume", "4", "-o", Out("v"), "--save", Out("v.kyd")});
    ASSERT_EQ(conductance_channel.status, 0) << conductance_channel.err;
    const std::string parallel = testing::Typed17(std::stod(Listed(off, "6.18")));
    const std::string chose_conductance = Script("conductance.txt", "pane setup\nchoose 1006 Conductance\npane "
                                                                    "conductance\nclick 1077\n");
    const std::string cuvette = Script("cuvette.txt", "pane cuvette\nclick 1077\n");
    const std::string measured = "Can't Apply Calibration: The calibration was measured on ";
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::string said;
    } doors[] = {
        {"saline, the workflow turned off",
         {"settings", one, "--set", "1.34=0", "--set", "6.19=true"},
         "setting 6.19 holds true: " + measured + "L, the channel gives V."},
        {"saline, the conductance channel's mS",
         {"workflow", one, "--script", Wait(), "-o", Out("mS"), "--set", "1.34=0", "--set", "1.2=3", "--set",
          "6.19=true"},
         "setting 6.19 holds true: " + measured + "L, the channel gives S."},
        {"saline, its macro", {"macro", off, "ApplyTavrinSalineCalibration(" + parallel + ")"},
         "setting 6.19 may not hold true: " + measured + "L, the channel gives V."},
        {"cuvette, after a reopen", {"settings", off, "--set", "5.17=true"},
         "setting 5.17 holds true: " + measured + "S, the channel gives V."},
        {"cuvette, its pane, over RVU",
         {"workflow", one, "--script", cuvette, "-o", Out("rvu"), "--set", "3.13=RVU"},
         "`click 1077`: the pane says: " + measured + "S, the channel gives RVU."},
        {"conductance, its pane, over the conductance channel",
         {"workflow", one, "--script", chose_conductance, "-o", Out("pane")},
         "`click 1077`: the pane says: " + measured + "V, the channel gives S."},
        {"volume, over the conductance channel", {"settings", Out("v.kyd"), "--set", "11.54=true"},
         "setting 11.54 holds true: " + measured + "V, the channel gives S."},
        {"pressure, over the conductance channel", {"settings", one, "--set", "1.1=3", "--set", "2.7=true"},
         "setting 2.7 holds true: " + measured + "V, the channel gives S."},
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.what);
        const Outcome run = kymora(door.words);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(door.said), std::string::npos) << run.err;
    }
    // Values measured anew apply on what the state hands them now.
    const Outcome anew = kymora({"settings", off, "--set", "6.18=2e-6", "--set", "6.19=true"});
    EXPECT_EQ(anew.status, 0) << anew.err;
}

}  // namespace
}  // namespace app
