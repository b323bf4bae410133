// What a --set exits 0 with is what the saved document holds, at each door that takes --set:
// kymora settings, workflow and render. A value no record keeps is refused there, saying why:
// the dual-channel change signal (17.94, 18.94), and a known volume the mode set does not use,
// held once the list's changes are all made, as a list may set the mode after its volumes. A
// list of the Hemodynamics Table's parameters typed without 0 is taken with it, as the record's
// load gives it back.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::ListedText;
using testing::Outcome;

// A document of the echo volume fit workflow (type 3) whose known volumes are end-systolic and
// end-diastolic (mode 0), as examples/walk-type3.txt saves it from the recording it is written
// for.
class SetKept : public testing::AnalysisFolder {
protected:
    SetKept()
    {
        const Outcome simulated = kymora({"simulate", "-o", recording, "--raw", "--calibration", "--saline", "2,4,1.5",
                                          "--occlusion", "5,7", "--duration", "8"});
        EXPECT_EQ(simulated.status, 0) << simulated.err;
        const std::string walk = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "walk-type3.txt").string();
        const Outcome walked = kymora({"workflow", recording, "--script", walk, "-o", Out("walked"), "--save", document});
        EXPECT_EQ(walked.status, 0) << walked.err;
        EXPECT_EQ(ListedText(kymora({"settings", document}).out, "14.63"), "0");
    }

    // The command's words with each value as a --set of its own.
    static std::vector<std::string> With(std::vector<std::string> words, const std::vector<std::string>& sets)
    {
        for (const std::string& set : sets) words.insert(words.end(), {"--set", set});
        return words;
    }
    // A walk that only waits, over the document (or the file given), saving it to `saved`.
    std::vector<std::string> Workflow(const std::string& saved) const { return Workflow(document, saved); }
    std::vector<std::string> Workflow(const std::string& file, const std::string& saved) const
    {
        return {"workflow", file, "--script", Script("wait.txt", "wait 1\n"), "-o", Out("waited"), "--save", saved};
    }

    const std::string recording = Out("raw.csv");
    const std::string document = Out("known-volume.kyd");
};

TEST_F(SetKept, AValueNoRecordKeepsIsRefusedAtEveryDoorSayingWhy)
{
    const std::string signal = "Out of Range: The change signal is not a setting one stores: it names the setting that "
                               "changed to the dual-channel panes while they are told, and rests at 94.";
    const std::string notMode0 = "Out of Range: The volume belongs to another known-volume mode than the one set, 0 "
                                 "(ESV and EDV): modes 1 (ESV and SV) and 2 (EDV and SV) keep it.";
    const struct {
        std::vector<std::string> sets;
        std::string said;
    } cases[] = {
        {{"17.94=8"}, "--set 17.94=8: " + signal},
        {{"18.94=8"}, "--set 18.94=8: " + signal},
        {{"14.67=12"}, "--set 14.67=12: " + notMode0},
        {{"14.70=2e-5"}, "--set 14.70=2e-5: " + notMode0},
        // Mode 1 taken with its volumes, then mode 0 again: the volumes are what the end drops.
        {{"14.67=0.2", "14.70=1e-5", "14.63=1", "14.63=0"}, "--set 14.67=0.2: " + notMode0},
        {{"14.67=0.2", "14.70=1e-5", "14.63=1", "14.66=0.6"},
         "--set 14.66=0.6: Out of Range: The volume belongs to another known-volume mode than the one set, 1 (ESV "
         "and SV): modes 0 (ESV and EDV) and 2 (EDV and SV) keep it."},
        // A change the model's check refuses waits for the next change of the list to that model:
        // refused, as it first was, where the list's changes to it end, or another model's comes
        // between, with what the check still lacks.
        {{"14.63=1", "14.67=0.2"},
         "--set 14.63=1: the model refused the change: The text entered is not a number.: The second converted "
         "volume value is not a number."},
        {{"14.63=1", "1.30=25", "14.67=0.2", "14.70=1e-5"},
         "--set 14.63=1: the model refused the change: The text entered is not a number.: The second base volume "
         "value is not a number."},
    };
    const std::string saved = Out("saved.kyd");
    for (const auto& [sets, said] : cases) {
        const std::vector<std::string> doors[] = {
            With({"settings", document}, sets),
            With(Workflow(saved), sets),
            With({"render", document, "--pane", "known-volume", "-o", Out("pane.png")}, sets),
        };
        for (const std::vector<std::string>& door : doors) {
            SCOPED_TRACE(door.front() + " " + sets.front());
            const Outcome outcome = kymora(door);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.err, "kymora " + door.front() + ": " + said + "\n");
            EXPECT_EQ(outcome.out, "");
        }
        EXPECT_FALSE(std::filesystem::exists(saved)) << "nothing saved";
    }
}

// Whatever the order of a known-volume mode and its volumes, over the document's record or an
// empty one, and a set of the table's parameters without 0: what the settings door lists is
// what the saved document holds.
TEST_F(SetKept, WhatExitsZeroIsWhatTheSavedDocumentHolds)
{
    const struct {
        std::vector<std::string> sets;
        std::map<std::string, std::string> held;
        bool empty = false;  // over the recording, whose known-volume record is empty
    } cases[] = {
        {{"12.55=1 2 3"}, {{"12.55", "0 1 2 3"}}},
        {{"12.55=31 0 4"}, {{"12.55", "0 4 31"}}},
        {{"17.94=94", "18.94=94"}, {{"17.94", "94"}, {"18.94", "94"}}},
        {{"14.65=0.41"}, {{"14.63", "0"}, {"14.65", "0.41"}}},
        {{"14.67=blank"}, {{"14.63", "0"}, {"14.67", "blank"}}},
        // The end-diastolic volumes of mode 0, which mode 1 does not use, go.
        {{"14.67=0.2", "14.70=1e-05", "14.63=1"},
         {{"14.63", "1"}, {"14.66", "blank"}, {"14.67", "0.2"}, {"14.69", "blank"}, {"14.70", "1e-05"}}},
        {{"14.67=0.2", "14.70=1e-05", "14.63=1", "14.67=0.25"}, {{"14.63", "1"}, {"14.67", "0.25"}, {"14.70", "1e-05"}}},
        {{"14.67=0.2", "14.70=1e-05", "14.63=2"}, {{"14.63", "2"}, {"14.67", "0.2"}, {"14.70", "1e-05"}}},
        {{"14.67=12", "14.67=blank"}, {{"14.63", "0"}, {"14.67", "blank"}}},
        // A mode and its four volumes, in any order, fill an empty record.
        {{"14.63=1", "14.65=0.4", "14.67=0.2", "14.68=1.2e-05", "14.70=1e-05"},
         {{"14.63", "1"}, {"14.65", "0.4"}, {"14.67", "0.2"}, {"14.68", "1.2e-05"}, {"14.70", "1e-05"}},
         true},
        {{"14.69=2.8e-05", "14.65=0.4", "14.68=1.2e-05", "14.66=0.6"},
         {{"14.63", "0"}, {"14.65", "0.4"}, {"14.66", "0.6"}, {"14.68", "1.2e-05"}, {"14.69", "2.8e-05"}},
         true},
        {{"14.70=1e-05", "14.66=0.6", "14.63=2", "14.69=2.8e-05", "14.67=0.2"},
         {{"14.63", "2"}, {"14.66", "0.6"}, {"14.67", "0.2"}, {"14.69", "2.8e-05"}, {"14.70", "1e-05"}},
         true},
    };
    for (const auto& [sets, held, empty] : cases) {
        SCOPED_TRACE(sets.front() + " ... " + sets.back());
        const std::string from = empty ? recording : document;
        const Outcome listed = kymora(With({"settings", from}, sets));
        ASSERT_EQ(listed.status, 0) << listed.err;
        const std::string saved = Out("saved.kyd");
        const Outcome walked = kymora(With(Workflow(from, saved), sets));
        ASSERT_EQ(walked.status, 0) << walked.err;
        const Outcome reopened = kymora({"settings", saved});
        ASSERT_EQ(reopened.status, 0) << reopened.err;
        for (const auto& [setting, value] : held) {
            EXPECT_EQ(ListedText(listed.out, setting), value) << setting;
            EXPECT_EQ(ListedText(reopened.out, setting), value) << setting;
        }
        std::filesystem::remove(saved);
    }
}

}  // namespace
}  // namespace app
