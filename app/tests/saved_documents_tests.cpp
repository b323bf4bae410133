// Documents an earlier kymora saved in each workflow type, with the workflow on and no type, and
// with the workflow off, every step on its own quantity and behind the steps before it
// (app/tests/saved_documents/README.md): they open, analyse and save as that kymora had them.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

const std::filesystem::path saved = std::filesystem::path(TAVRIN_SOURCE_DIR) / "app" / "tests" / "saved_documents";

class SavedDocuments : public testing::AnalysisFolder {
protected:
    // The document analysed into `out` (and saved as `saved_as`, when given) writes the tables,
    // the warnings and the settings listing kept for `name`.
    void ExpectAsKept(const std::string& document, const std::string& name, const std::string& out,
                      const std::string& saved_as = "") const
    {
        std::vector<std::string> words = {"analyze", document, "-o", Out(out)};
        if (!saved_as.empty()) words.insert(words.end(), {"--save", saved_as});
        const Outcome analysed = kymora(words);
        ASSERT_EQ(analysed.status, 0) << analysed.err;
        EXPECT_EQ(analysed.err, testing::FileText(saved / name / "analyze.err"));
        for (const char* table : {"loops.csv", "summary.csv", "relations.csv"})
            EXPECT_TRUE(testing::FileText(folder / out / table) == testing::FileText(saved / name / table)) << table << " differs";
        const Outcome listed = kymora({"settings", document});
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(listed.err, "");
        EXPECT_EQ(listed.out, testing::FileText(saved / name / "settings.txt"));
    }
};

TEST_F(SavedDocuments, OpenAnalyseAndSaveAsTheyDid)
{
    for (const char* name :
         {"type0", "type1", "type2", "type3", "type4", "type5", "type6", "off-saline", "off-cuvette"}) {
        SCOPED_TRACE(name);
        const std::string document = (saved / (std::string(name) + ".kyd")).string();
        const std::string resaved = Out(std::string(name) + ".kyd");
        ExpectAsKept(document, name, std::string(name) + "-opened", resaved);
        ExpectAsKept(resaved, name, std::string(name) + "-reopened");
    }
}

}  // namespace
}  // namespace app
