#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

// The text after "label:" on its line of the output, without the blanks before it.
std::string field(const std::string& out, const std::string& label)
{
    const std::size_t at = out.find(label + ":");
    if (at == std::string::npos) return {};
    const std::size_t start = out.find_first_not_of(' ', at + label.size() + 1);
    return out.substr(start, out.find('\n', start) - start);
}

// As kymora's main: the framework library registered before a command runs.
class MacroCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { framework = &VSK::LoadMoxFramework(); }
    static void TearDownTestSuite() { framework->Reset(); }

    Outcome macro(const std::string& call) const { return kymora({"macro", example, call}); }

    static inline VSK::MoxFrameworkHolder* framework = nullptr;
    const std::string example =
        (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
};

TEST_F(MacroCommand, PrintsTheRecordTheCallAndWhetherTheDocumentHandledTheMessage)
{
    const Outcome select = macro("SelectATavrin(-1)");
    ASSERT_EQ(select.status, 0) << select.err;
    const std::string record = field(select.out, "record");
    // The id: the document's class id and 268.
    EXPECT_EQ(record.substr(6, 5), "010C ") << record;
    EXPECT_EQ(record.substr(11), "0x00000000 0x00000002 0xFFFFFFFF");
    EXPECT_EQ(field(select.out, "target"), "none");
    EXPECT_EQ(field(select.out, "call"), "Document.SelectATavrin(-1)");
    EXPECT_EQ(field(select.out, "document"), "handled");

    const Outcome clear = macro("ClearTavrinAnalysis(\"Loop View\")");
    ASSERT_EQ(clear.status, 0) << clear.err;
    EXPECT_EQ(field(clear.out, "record").substr(6), "0102 0x00000040 0x00000000");
    const std::string target = field(clear.out, "target");
    EXPECT_EQ(target.substr(0, 12), "\"Loop View\" ");
    EXPECT_EQ(target.substr(18), "0004") << target;
    EXPECT_EQ(field(clear.out, "call"), "Document.ClearTavrinAnalysis(\"Loop View\")");
}

TEST_F(MacroCommand, RefusalsAreFailuresAndCallsThatDoNotReadAreUsageErrors)
{
    const Outcome count = macro("SelectATavrin(1, 2)");
    EXPECT_EQ(count.status, 1);
    EXPECT_NE(count.err.find("SelectATavrin refused the call: 0x8002000E (Invalid number of parameters)"),
              std::string::npos)
        << count.err;
    const Outcome unknownView = macro("ClearTavrinAnalysis(\"Nowhere\")");
    EXPECT_EQ(unknownView.status, 1);
    EXPECT_NE(unknownView.err.find("0x80070057"), std::string::npos) << unknownView.err;

    const Outcome unreadable = macro("SelectATavrin(1");
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("does not read at column 16: ',' or ')' expected"), std::string::npos)
        << unreadable.err;
    const Outcome nothing = macro("Frobnicate(1)");
    EXPECT_EQ(nothing.status, 2);
    EXPECT_NE(nothing.err.find("no macro command is named Frobnicate"), std::string::npos);

    const Outcome missing = kymora({"macro", example + ".missing", "SelectATavrin(1)"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(kymora({"macro", example}).status, 2);
    EXPECT_EQ(kymora({"macro", "--list", example}).status, 2);
}

TEST_F(MacroCommand, ListsTheCommandsAndDescribesOne)
{
    const Outcome list = kymora({"macro", "--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out.rfind("SetShowESPointsType ", 0), 0u) << list.out;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 30);

    const Outcome saline = kymora({"macro", "--describe", "applytavrinsalinecalibration"});
    ASSERT_EQ(saline.status, 0) << saline.err;
    EXPECT_EQ(saline.out,
              "Name:        ApplyTavrinSalineCalibration\n"
              "Description: Uses Vp as the parallel conductance to use in Tavrin calculations, "
              "and reanalyzes\n"
              "Parameters:  Vp - parallel conductance, in unprefixed units\n"
              "Default:     Document.ApplyTavrinSalineCalibration(0)\n");
    EXPECT_EQ(kymora({"macro", "--describe", "Nope"}).status, 2);
}

// For every command, what the command writes of its message reads back as the same message.
TEST_F(MacroCommand, TheCallEachCommandWritesMakesTheSameRecordAgain)
{
    const char* const calls[] = {
        "AddSelToTavrinCuvetteCalibration()",
        "AnalyzeTavrinNow(\"PRSW Plot\")",
        "ClearTavrinAnalysis",
        "ReselectTavrinAnalyzedRegion(\"tavrin workflow\")",
        "ToggleTavrinOnlineMode()",
        "ToggleTavrinEventMarkers()",
        "ApplyTavrinSalineCalibration(1.23456789)",
        "DisableTavrinSalineCalibration()",
        "ApplyTavrinCuvetteCalibration(0.1, -2.5e-300)",
        "DisableTavrinCuvetteCalibration()",
        "SelectATavrin(2147483647)",
        "TavrinTableRowSelected(4294967295)",
        "ShowESPVRegression(True)",
        "ShowEDPVRegression(0)",
        "SetESPVRegressionType(\"Linear, \"\"or\"\" ;; not\")",
        "SetEDPVRegressionType(\"Exponential\")",
        "CopyPVTableToDataPad()",
        "SetTavrinPressureValueFromSel(\"1\")",
        "SetTavrinConductanceValueFromSel(-7)",
        "OpenTavrinSettings()",
        "ArrangeTavrinViews()",
        "AddAnalyzedParallelConductance()",
        "RemoveParallelConductanceFromList(3)",
        "SetTavrinVolumeValueFromSel(1)",
        "SetTavrinPhaseValueFromSel(0)",
        "SetTavrinMagnitudeValueFromSel(1)",
        "OpenZOZUControlSoftware()",
        "EditParallelConductanceInList(2, 0.30000000000000004)",
        "SetKnownTavrinVolumeValueFromSel(1)",
        "SetShowESPointsType(\"TangentFitESPoints\")",
    };
    for (const char* call : calls) {
        const Outcome first = macro(call);
        ASSERT_EQ(first.status, 0) << call << "\n" << first.err;
        const std::string written = field(first.out, "call");
        const Outcome again = macro(written);
        ASSERT_EQ(again.status, 0) << written << "\n" << again.err;
        EXPECT_EQ(field(again.out, "record"), field(first.out, "record")) << call;
        EXPECT_EQ(field(again.out, "target"), field(first.out, "target")) << call;
        EXPECT_EQ(field(again.out, "call"), written) << call;
    }
}

}  // namespace
}  // namespace app
