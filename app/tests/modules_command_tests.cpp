#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

// As kymora's main: the framework library registered before a command runs.
class ModulesCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { framework = &VSK::LoadMoxFramework(); }
    static void TearDownTestSuite() { framework->Reset(); }

    static inline VSK::MoxFrameworkHolder* framework = nullptr;
};

TEST_F(ModulesCommand, LoadsTheModuleBesideKymoraAndPrintsWhatItRegisteredInOrder)
{
    ASSERT_TRUE(framework->IsLoaded());
    const Outcome outcome = kymora({"modules"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("libtavrin.so: DllRegisterClassObjects answered 0x00000000 (The operation completed successfully)\n"),
              std::string::npos)
        << outcome.out;
    const std::string lines[] = {
        "  1  class registry: calculation \"PVMaxDet\" "
        "{DB83C3A9-9C48-408C-9B39-86F4E9388E82} -> S_OK\n",
        "  5  class registry: calculation \"PSineFit\" ",
        "  6  class registry: document class \"Tavrin Document\" "
        "{63A4A828-9A7F-4690-8267-4BA020CFC59B} -> S_OK\n",
        "  8  class registry: view class \"Loop View\" id ",
        " 16  class registry: event-draw class \"DoRovuEventDrawClass\" id ",
        " 22  unit-test registry: self-test 5 -> S_OK\n",
    };
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = outcome.out.find(line, from);
        EXPECT_NE(at, std::string::npos) << line << " after offset " << from << " in\n"
                                         << outcome.out;
        if (at != std::string::npos) from = at;
    }
    EXPECT_EQ(outcome.out.find(" 23  "), std::string::npos);
}

TEST_F(ModulesCommand, ALibraryThatCannotBeLoadedIsAFailureWithTheReason)
{
    const Outcome outcome = kymora({"modules", "--module", "/nonexistent/libtavrin.so"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cannot load the module /nonexistent/libtavrin.so"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(kymora({"modules", "extra"}).status, 2);
}

}  // namespace
}  // namespace app
