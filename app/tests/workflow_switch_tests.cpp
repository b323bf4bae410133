// Turning the workflow off, or off and on again, leaves the analysis in the region the user put
// it: the saline step announcing its settings anew as the workflow switches is no bolus chosen.
// A bolus the user chooses in the saline step's list is still analysed.

#include "app/tests/run_kymora.h"
#include "app/tests/walked_volume_documents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

using WorkflowSwitch = testing::WalkedVolumeDocuments;

// Type 1 as its example walks it chooses the saline bolus (2 s to 4 s of the beats' record, 6 s
// to 8 s of the recording) in the saline step and analyses the occlusion (5 s to 7 s) last. After
// the switches, or a walk that adds the bolus as a second row of the list, analyses the occlusion
// again and then chooses that row, the tables are of the region given, each loop starting in it.
TEST_F(WorkflowSwitch, TheAnalysedRegionIsTheLastTheUserChose)
{
    const std::string one = TypeOne();
    const std::string second_bolus = Script("second-bolus.txt",
                                            "pane saline\nselect 6 8\nclick 1098\nclick 1134\n"
                                            "pane analysis\nchoose 1095 Occlusion\nselect 9 11\nclick 1098\n"
                                            "pane saline\nkey 1100 End\n");
    const struct {
        const char* what;
        std::string script;
        std::vector<std::string> changes;
        const char* region;
        double from, to;
    } cases[] = {
        {"off and on", Wait(), {"--set", "1.34=0", "--set", "1.34=1"}, "from record 2 at 5 s to record 2 at 7 s", 5, 7},
        {"off", Wait(), {"--set", "1.34=false"}, "from record 2 at 5 s to record 2 at 7 s", 5, 7},
        {"off and on, then the bolus chosen", second_bolus, {"--set", "1.34=0", "--set", "1.34=1"},
         "from record 2 at 2 s to record 2 at 4 s", 2, 4},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Out("switched" + std::to_string(++n));
        std::vector<std::string> words = {"workflow", one, "--script", c.script, "-o", out};
        words.insert(words.end(), c.changes.begin(), c.changes.end());
        const Outcome walked = kymora(words);
        ASSERT_EQ(walked.status, 0) << walked.err;
        EXPECT_EQ(testing::CommentLine(out + "/summary.csv", "region"), std::string("# region: ") + c.region);
        const auto loops = testing::Table(out + "/loops.csv");
        ASSERT_GT(loops.size(), 1u);
        const std::size_t record = testing::Column(loops, "Record"), start = testing::Column(loops, "Start (s)");
        for (std::size_t row = 1; row < loops.size(); ++row) {
            EXPECT_EQ(loops[row][record], "2") << row;
            const double at = std::stod(loops[row][start]);
            EXPECT_TRUE(at >= c.from && at < c.to) << "loop " << row << " at " << at << " s";
        }
    }
}

}  // namespace
}  // namespace app
