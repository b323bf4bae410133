#include "app/module_document.h"

#include "foundation/mox_framework_loader.h"
#include "kymora/document.h"
#include "kymora/hostobjects/module_library.h"
#include "kymora/recording_file.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace app {
namespace {

bool module_loaded()
{
    const std::filesystem::path path = kymora::hostobjects::module_beside_program();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

// As kymora's main: the framework library registered before the module loads.
class ModuleDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { framework = &VSK::LoadMoxFramework(); }
    static void TearDownTestSuite() { framework->Reset(); }

    static inline VSK::MoxFrameworkHolder* framework = nullptr;
    const std::filesystem::path example =
        std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv";
};

TEST_F(ModuleDocumentTest, TheModulesDocumentStandsOverTheRecordingAndGoesWithTheModule)
{
    ASSERT_TRUE(framework->IsLoaded());
    {
        const ModuleDocument document(example);
        ASSERT_NE(document.document(), nullptr);
        EXPECT_TRUE(module_loaded());
        EXPECT_EQ(document.recording().channel_count(), 3u);
        LONG records = 0;
        EXPECT_EQ(document.host_document().GetRecordCount(&records), S_OK);
        EXPECT_EQ(records, 1);
        WORD flags = 0;
        EXPECT_EQ(document.document()->GetFlags(&flags), S_OK);
        EXPECT_EQ(flags, 0xFFFF);
    }
    EXPECT_FALSE(module_loaded());
}

TEST_F(ModuleDocumentTest, AnUnreadableRecordingIsRefusedBeforeTheModuleLoads)
{
    EXPECT_THROW(ModuleDocument(example.parent_path() / "missing.csv"), kymora::RecordingError);
    EXPECT_FALSE(module_loaded());
}

}  // namespace
}  // namespace app
