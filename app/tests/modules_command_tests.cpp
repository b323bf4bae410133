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
        "  1  class registry: channel calculation \"Tavrin\" "
        "{C9C5B31B-1B21-478B-ACBE-2DEEA85A996E} -> S_OK\n",
        "  2  class registry: calculation \"PvaCalc\" "
        "{CB90264E-9A14-4404-B036-D228D129277F} -> S_OK\n",
        "  3  class registry: calculation \"Tavrin PVA Parameter Selector\" ",
        "  4  class registry: calculation \"Tavrin Parameter Selector\" ",
        "  5  class registry: calculation \"PVMaxDet\" "
        "{DB83C3A9-9C48-408C-9B39-86F4E9388E82} -> S_OK\n",
        "  9  class registry: calculation \"PSineFit\" ",
        " 10  class registry: document class \"Tavrin Document\" "
        "{63A4A828-9A7F-4690-8267-4BA020CFC59B} -> S_OK\n",
        " 12  class registry: view class \"Loop View\" id ",
        " 20  class registry: event-draw class \"DoRovuEventDrawClass\" id ",
        " 56  unit-test registry: self-test 5 -> S_OK\n",
    };
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = outcome.out.find(line, from);
        EXPECT_NE(at, std::string::npos) << line << " after offset " << from << " in\n"
                                         << outcome.out;
        if (at != std::string::npos) from = at;
    }
    EXPECT_EQ(outcome.out.find(" 57  "), std::string::npos);
}

// Between the event-draw classes and the self-tests, the thirty macro commands, last made
// first, each with its message id: the document's class id and the command's number.
TEST_F(ModulesCommand, ListsTheMacroCommandsLastMadeFirstWithTheirIds)
{
    const Outcome outcome = kymora({"modules"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const struct {
        const char* name;
        unsigned number;
    } commands[] = {
        {"SetShowESPointsType", 287}, {"SetKnownTavrinVolumeValueFromSel", 286},
        {"EditParallelConductanceInList", 285}, {"OpenZOZUControlSoftware", 284},
        {"SetTavrinMagnitudeValueFromSel", 289}, {"SetTavrinPhaseValueFromSel", 288},
        {"SetTavrinVolumeValueFromSel", 283}, {"RemoveParallelConductanceFromList", 282},
        {"AddAnalyzedParallelConductance", 281}, {"ArrangeTavrinViews", 280},
        {"OpenTavrinSettings", 276}, {"SetTavrinConductanceValueFromSel", 274},
        {"SetTavrinPressureValueFromSel", 273}, {"CopyPVTableToDataPad", 272},
        {"SetEDPVRegressionType", 267}, {"SetESPVRegressionType", 266},
        {"ShowEDPVRegression", 265}, {"ShowESPVRegression", 264},
        {"TavrinTableRowSelected", 269}, {"SelectATavrin", 268},
        {"DisableTavrinCuvetteCalibration", 271}, {"ApplyTavrinCuvetteCalibration", 270},
        {"DisableTavrinSalineCalibration", 263}, {"ApplyTavrinSalineCalibration", 262},
        {"ToggleTavrinEventMarkers", 261}, {"ToggleTavrinOnlineMode", 260},
        {"ReselectTavrinAnalyzedRegion", 259}, {"ClearTavrinAnalysis", 258},
        {"AnalyzeTavrinNow", 257}, {"AddSelToTavrinCuvetteCalibration", 256},
    };
    // The document's class id, as its first view's id gives it; the commands follow the nine
    // views and the two event-draw classes.
    const std::size_t views = outcome.out.find("  class registry: view class \"Hemodynamics Table\" id 0x");
    ASSERT_NE(views, std::string::npos) << outcome.out;
    const std::string classId = outcome.out.substr(outcome.out.find(" id 0x", views) + 6, 4);
    const std::size_t firstCommand = std::stoul(outcome.out.substr(views - 3, 3)) + 11;
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "%3zu  message factory: macro command \"%s\" id 0x%s%04X -> S_OK\n",
                      firstCommand + i, commands[i].name, classId.c_str(), commands[i].number);
        EXPECT_NE(outcome.out.find(line), std::string::npos) << line << outcome.out;
    }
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
