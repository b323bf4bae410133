// Documents an earlier kymora saved in each workflow type, with the workflow on and no type, and
// with the workflow off, every step on its own quantity and behind the steps before it
// (app/tests/saved_documents/README.md): they open, analyse and save as that kymora had them.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

const std::filesystem::path saved = std::filesystem::path(TAVRIN_SOURCE_DIR) / "app" / "tests" / "saved_documents";

class SavedDocuments : public testing::AnalysisFolder {
protected:
    // The document analysed into `out` writes the tables, the warnings and the settings listing
    // kept for `name`.
    void ExpectAsKept(const std::string& document, const std::string& name, const std::string& out) const
    {
        const Outcome analysed = kymora({"analyze", document, "-o", Out(out)});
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
        ExpectAsKept(document, name, std::string(name) + "-opened");
        const Outcome resaved =
            kymora({"analyze", document, "-o", Out(std::string(name) + "-saving"), "--save", Out(std::string(name) + ".kyd")});
        ASSERT_EQ(resaved.status, 0) << resaved.err;
        ExpectAsKept(Out(std::string(name) + ".kyd"), name, std::string(name) + "-reopened");
    }
}

}  // namespace
}  // namespace app
