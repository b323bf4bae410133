#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"
#include "kymora/documentfile/document_file.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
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

// Whether or not the control software is there to open, the document has handled the command.
TEST_F(MacroCommand, OpeningTheControlSoftwareIsHandledWhetherItIsInstalledOrNot)
{
    const std::filesystem::path programFiles = std::filesystem::path(::testing::TempDir()) / "macro-program-files";
    const std::filesystem::path program =
        programFiles / "Quillon Instruments" / "ZOZU Ultra" / "ZOZU Ultra Control Interface" / "ZOZU.exe";
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "program\n";
    for (const std::filesystem::path& folder : {programFiles, programFiles / "empty"}) {
        const Outcome run = testing::kymora_program({"macro", example, "OpenZOZUControlSoftware()"},
                                                    [&] { setenv("ProgramFiles", folder.c_str(), 1); });
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(field(run.out, "document"), "handled") << folder;
    }
    std::filesystem::remove_all(programFiles);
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
    // A control character in the call is shown escaped, the caret under where reading stopped.
    const Outcome broken = macro("SelectATavrin(1\n");
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("does not read at column 16: ',' or ')' expected\n"
                              "  SelectATavrin(1\\x0A\n"
                              "                 ^\n"),
              std::string::npos)
        << broken.err;
    const Outcome nothing = macro("Frobnicate(1)");
    EXPECT_EQ(nothing.status, 2);
    EXPECT_NE(nothing.err.find("no macro command is named Frobnicate"), std::string::npos);

    const Outcome missing = kymora({"macro", example + ".missing", "SelectATavrin(1)"});
    EXPECT_EQ(missing.status, 1);
    // Every call is read and its command found before the file is opened.
    for (const char* call : {"Frobnicate(1)", "SelectATavrin(1"}) {
        const Outcome first = kymora({"macro", example + ".missing", "SelectATavrin(1)", call});
        EXPECT_EQ(first.status, 2) << call << "\n" << first.err;
        EXPECT_EQ(first.err.find(".missing"), std::string::npos) << first.err;
    }
    EXPECT_EQ(kymora({"macro", example}).status, 2);
    EXPECT_EQ(kymora({"macro", "--list", example}).status, 2);
}

// An argument the command cannot take is refused with kymora's one line and its HRESULT: the
// module's internal log of the failed conversion does not reach the user.
TEST_F(MacroCommand, AnArgumentOfTheWrongTypeOrRangeIsRefusedWithOneLine)
{
    struct Case {
        const char* call;
        const char* err;
    };
    const Case cases[] = {
        {"SelectATavrin(\"abc\")", "SelectATavrin refused the call: 0x80020005 (Type mismatch)"},
        {"SelectATavrin(1e20)", "SelectATavrin refused the call: 0x8002000A (Out of present range)"},
        {"TavrinTableRowSelected(-1)", "TavrinTableRowSelected refused the call: 0x8002000A (Out of present range)"},
        {"ApplyTavrinSalineCalibration(\"x\")",
         "ApplyTavrinSalineCalibration refused the call: 0x80020005 (Type mismatch)"},
        {"ApplyTavrinCuvetteCalibration(\"a\", 1)",
         "ApplyTavrinCuvetteCalibration refused the call: 0x80020005 (Type mismatch)"},
        {"ShowESPVRegression(\"maybe\")", "ShowESPVRegression refused the call: 0x80020005 (Type mismatch)"},
        {"SelectATavrin(1, 2)", "SelectATavrin refused the call: 0x8002000E (Invalid number of parameters)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const Outcome run = macro(c.call);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string("kymora macro: ") + c.err + "\n");
        EXPECT_EQ(run.out, "");
    }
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
        // Nothing is analysed in the recording: adding the analysed parallel conductance adds
        // nothing, a failure told after its message is printed.
        const int status = std::string(call) == "AddAnalyzedParallelConductance()" ? 1 : 0;
        const Outcome first = macro(call);
        ASSERT_EQ(first.status, status) << call << "\n" << first.err;
        const std::string written = field(first.out, "call");
        const Outcome again = macro(written);
        ASSERT_EQ(again.status, status) << written << "\n" << again.err;
        EXPECT_EQ(field(again.out, "record"), field(first.out, "record")) << call;
        EXPECT_EQ(field(again.out, "target"), field(first.out, "target")) << call;
        EXPECT_EQ(field(again.out, "call"), written) << call;
    }
}

// Several calls on a document file, in order, the document saved after them: their effect is
// read back from the saved file. A call that fails stops the run and nothing is saved; a
// document file that does not read gives kymora's one message.
class MacroCalls : public testing::AnalysisFolder {
protected:
    void SetUp() override
    {
        simulator::SimulationOptions options;
        options.duration = 2.0;
        recording = Write("mouse.csv", simulator::recording_document(simulator::simulate(options)));
        document = Out("doc.kyd");
        const Outcome run = kymora({"analyze", recording, "-o", Out("first"), "--save", document});
        ASSERT_EQ(run.status, 0) << run.err;
    }

    std::string recording;
    std::string document;
};

TEST_F(MacroCalls, RunInOrderAndTheSavedDocumentHoldsTheirEffect)
{
    const Outcome run = kymora({"macro", document, "ShowESPVRegression(False)", "SetESPVRegressionType(\"Quadratic\")",
                                "--save", Out("after.kyd")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::size_t show = run.out.find("command:  ShowESPVRegression\n");
    const std::size_t type = run.out.find("\ncommand:  SetESPVRegressionType\n");
    ASSERT_NE(show, std::string::npos) << run.out;
    ASSERT_NE(type, std::string::npos) << run.out;
    EXPECT_LT(show, type);
    EXPECT_NE(run.out.find("saved    " + Out("after.kyd")), std::string::npos) << run.out;

    // The Loop View's model (kind 8): ESPVR shown (21) off, its method (23) 1, quadratic.
    const Outcome settings = kymora({"settings", Out("after.kyd")});
    ASSERT_EQ(settings.status, 0) << settings.err;
    const std::string loop_view = settings.out.substr(settings.out.find("kind 8\n"));
    EXPECT_NE(loop_view.find("\n  8.21   show the ESPVR line"), std::string::npos) << loop_view;
    EXPECT_NE(loop_view.find("show the ESPVR line                  bool        false\n"), std::string::npos) << loop_view;
    EXPECT_NE(loop_view.find("ESPVR regression type                enumerator  1\n"), std::string::npos) << loop_view;
    const Outcome before = kymora({"settings", document});
    EXPECT_NE(before.out.find("show the ESPVR line                  bool        true\n"), std::string::npos);
}

TEST_F(MacroCalls, AFailedCallStopsTheRunAndNothingIsSaved)
{
    const Outcome run = kymora({"macro", document, "SelectATavrin(1, 2)", "ShowESPVRegression(False)", "--save",
                                Out("after.kyd")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("ShowESPVRegression"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(Out("after.kyd")));
}

// The system's reason, as the other readers give theirs.
TEST_F(MacroCalls, AFileThatCannotBeOpenedSaysWhy)
{
    const std::string missing = Out("nosuch.csv");
    const Outcome run = kymora({"macro", missing, "ShowESPVRegression(False)"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kymora macro: cannot open " + missing + ": " + std::generic_category().message(ENOENT) + "\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(MacroCalls, ADocumentFileThatDoesNotReadGivesOneMessage)
{
    std::ifstream in(document, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(Out("cut.kyd"), std::ios::binary).write(bytes.data(), 3000);
    kymora::DocumentFile file = kymora::read_document_file(document);
    for (kymora::ModuleStream& stream : file.streams) stream.bytes.resize(3);
    const std::string streams = kymora::document_file_bytes(file.recording, file.streams);
    std::ofstream(Out("streams.kyd"), std::ios::binary).write(streams.data(), static_cast<std::streamsize>(streams.size()));
    for (const std::string& refused : {Out("cut.kyd"), Out("streams.kyd")}) {
        const Outcome run = kymora({"macro", refused, "ShowESPVRegression(False)"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.rfind("kymora macro: " + refused + ": ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one message, kymora's own: " << run.err;
    }
}

// The value of the first record of the parallel-conductance list (setting 6.40) as kymora
// settings lists the document ("  6.40   saline bolus records   records   VALUE START... {LOOPS}");
// NaN when the list is empty.
double FirstBolusRecord(const std::string& document)
{
    const Outcome settings = kymora({"settings", document});
    const std::size_t at = settings.out.find("  6.40  ");
    if (at == std::string::npos) {
        ADD_FAILURE() << settings.out << settings.err;
        return NAN;
    }
    const std::string line = settings.out.substr(at, settings.out.find('\n', at) - at);
    const std::size_t value = line.rfind(" records ");
    if (value == std::string::npos || line.size() == value + 9) return NAN;
    return std::stod(line.substr(value + 9));
}

// A raw bench recording with a saline bolus from 2 to 4 s of its beats' record, its bolus
// analysed and saved as the saline step leaves it: adding the analysed parallel conductance adds
// where the saline line of the region's loops (Ves on Ved of the volume, no calibration removing
// a parallel volume) meets the identity line, b / (1 − m), worked out here from loops.csv, and
// says nothing else: the bolus spreads the loops' volumes. Its values read back as the
// single-precision values the module fitted (ten digits), whose sums both take in double
// precision: they differ by the rounding of two orders of summing, amplified by the line's
// conditioning and 1 / (1 − m), far below 1e-9 of the result. Without an analysis the call adds
// nothing and fails, saying why, and prints no success line.
TEST_F(MacroCalls, AddingTheAnalysedParallelConductanceAddsWhereTheSalineLineMeetsTheIdentity)
{
    const std::string raw = Out("raw.csv");
    ASSERT_EQ(kymora({"simulate", "--raw", "--calibration", "--saline", "2,4,1.5", "--occlusion", "6,9", "--duration",
                      "10", "--ecg", "-o", raw})
                  .status,
              0);
    const Outcome analysed =
        kymora({"analyze", raw, "--from", "2:2", "--to", "2:4", "-o", Out("bolus"), "--save", Out("bolus.kyd")});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const testing::LoopVolumes volumes = testing::ReadLoopVolumes(Out("bolus") + "/loops.csv");
    ASSERT_GE(volumes.ved.size(), 10u);
    const testing::Line line = testing::LeastSquaresLine(volumes.ved, volumes.ves);
    const double expected = line.intercept / (1 - line.slope);

    const Outcome added = kymora({"macro", Out("bolus.kyd"), "AddAnalyzedParallelConductance()", "--save", Out("after.kyd")});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.err, "");
    EXPECT_NE(added.out.find("document: handled\n"), std::string::npos) << added.out;
    const double value = FirstBolusRecord(Out("after.kyd"));
    EXPECT_NEAR(value, expected, 1e-9 * std::fabs(expected));

    const Outcome unanalysed = kymora({"macro", raw, "AddAnalyzedParallelConductance()", "--save", Out("none.kyd")});
    EXPECT_EQ(unanalysed.status, 1);
    EXPECT_NE(unanalysed.err.find("AddAnalyzedParallelConductance added nothing to the parallel-conductance list "
                                  "(setting 6.40): no loops are analysed"),
              std::string::npos)
        << unanalysed.err;
    EXPECT_EQ(unanalysed.out.find("document:"), std::string::npos) << unanalysed.out;
    EXPECT_FALSE(std::filesystem::exists(Out("none.kyd")));
}

// A steady segment without a bolus, 2 s to 4 s of a mouse at 420 bpm, steady or noisy: its loops'
// end-diastolic volumes span far less than 10 % of their mean, so the saline line through them is
// their noise (or their rounding), not a relation, and relations.csv warns so. Adding its
// parallel conductance adds b / (1 − m) all the same, as the step's Add button does, and says
// what relations.csv says, on standard error.
TEST_F(MacroCalls, AddingAParallelConductanceFromATooNarrowSalineLineWarnsAsRelationsDo)
{
    struct Case {
        const char* name;
        std::vector<std::string> noise;
    };
    for (const Case& c : {Case{"steady", {}}, Case{"noisy", {"--pressure-noise", "1", "--volume-noise", "0.5"}}}) {
        SCOPED_TRACE(c.name);
        const std::string recording = Out(std::string(c.name) + ".csv");
        std::vector<std::string> simulate = {"simulate", "--heart-rate", "420", "--duration", "5", "-o", recording};
        simulate.insert(simulate.end(), c.noise.begin(), c.noise.end());
        ASSERT_EQ(kymora(simulate).status, 0);
        const std::string analysed = Out(c.name), saved = Out(std::string(c.name) + ".kyd");
        const Outcome analysis = kymora({"analyze", recording, "--from", "1:2", "--to", "1:4", "--ed", "pressure", "-o",
                                         analysed, "--save", saved});
        ASSERT_EQ(analysis.status, 0) << analysis.err;
        const std::string relations = testing::FileText(std::filesystem::path(analysed) / "relations.csv");
        const std::size_t warned = relations.find("# warning: Saline: ");
        ASSERT_NE(warned, std::string::npos) << relations;
        const std::string warning = relations.substr(warned + 11, relations.find('\n', warned) - warned - 11);

        const Outcome added = kymora({"macro", saved, "AddAnalyzedParallelConductance()", "--save", Out("added.kyd")});
        ASSERT_EQ(added.status, 0) << added.err;
        EXPECT_EQ(added.err, "kymora macro: warning: " + warning + "\n");
        EXPECT_NE(added.out.find("document: handled\n"), std::string::npos) << added.out;
        EXPECT_TRUE(std::isfinite(FirstBolusRecord(Out("added.kyd")))) << "added all the same";
    }
}

// Whatever a macro call stores, the document saved after it opens again. A value a model would
// not take for its setting, as a typed value or a document holding it is not taken, refuses the
// call naming the setting, the value it would hold and why (exit status 1, nothing saved): the
// cuvette's slope and intercept (stored as the call's µL × 1e-6, within ±100000, the slope not
// 0), the parallel conductance (within ±1e20) and a bolus record's value (held as the parallel
// conductance, from the volume channel's unit). Every other call that stores a value saves a
// document that kymora settings and kymora analyze open; the values at the limits are taken.
TEST_F(MacroCalls, NoCallSavesADocumentThatDoesNotOpen)
{
    const std::string raw = Out("raw.csv");
    ASSERT_EQ(kymora({"simulate", "--raw", "--calibration", "--saline", "2,4,1.5", "--duration", "6", "--ecg", "-o",
                      raw})
                  .status,
              0);
    const std::string bolus = Out("bolus.kyd");
    const Outcome analysed = kymora({"analyze", raw, "--from", "2:2", "--to", "2:4", "-o", Out("bolus"), "--save", bolus});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const std::string addBolus = "AddAnalyzedParallelConductance()";
    const std::string parallelConductance =
        ": Out of Range: The parallel conductance must be between -1e+20 and 1e+20.";

    const struct {
        const std::string& base;
        std::vector<std::string> calls;
        // What the refusal says after "kymora macro: "; empty when the calls are taken.
        std::string refusal;
        // Whether kymora analyze finds beats in the saved document's region: online mode moves
        // the region past the recording's end, and a cleared analysis has none.
        bool analyses = true;
    } cases[] = {
        {document, {"ApplyTavrinCuvetteCalibration(0, 0)"},
         "ApplyTavrinCuvetteCalibration refused the call: setting 5.15 may not hold 0: Invalid Slope: The slope can "
         "not be zero."},
        {document, {"ApplyTavrinCuvetteCalibration(1e-30, 1)"},
         "ApplyTavrinCuvetteCalibration refused the call: setting 5.15 may not hold "},
        {document, {"ApplyTavrinCuvetteCalibration(1.000001e11, 0)"},
         "ApplyTavrinCuvetteCalibration refused the call: setting 5.15 may not hold 100000.0"},
        {document, {"ApplyTavrinCuvetteCalibration(-1.000001e11, 1.000001e11)"},
         "ApplyTavrinCuvetteCalibration refused the call: setting 5.15 may not hold -100000.0"},
        {document, {"ApplyTavrinCuvetteCalibration(2, -1.000001e11)"},
         "ApplyTavrinCuvetteCalibration refused the call: setting 5.16 may not hold -100000.0"},
        {document, {"ApplyTavrinSalineCalibration(2e20)"},
         "ApplyTavrinSalineCalibration refused the call: setting 6.18 may not hold 2e+20" + parallelConductance},
        {document, {"ApplyTavrinSalineCalibration(-1.0000001e20)"},
         "ApplyTavrinSalineCalibration refused the call: setting 6.18 may not hold -1.0000001e+20" + parallelConductance},
        {bolus, {addBolus, "EditParallelConductanceInList(1, 1e40)"},
         "EditParallelConductanceInList refused the call: setting 6.40 may not hold a record of "},
        {document, {"ApplyTavrinCuvetteCalibration(1e11, -1e11)"}, ""},
        {document, {"ApplyTavrinCuvetteCalibration(-1e11, 1e11)"}, ""},
        {document, {"ApplyTavrinCuvetteCalibration(2.5, -1)"}, ""},
        {document, {"ApplyTavrinSalineCalibration(1e20)"}, ""},
        {document, {"ApplyTavrinSalineCalibration(-1e20)"}, ""},
        {document, {"ApplyTavrinSalineCalibration(0)"}, ""},
        {document, {"DisableTavrinSalineCalibration", "DisableTavrinCuvetteCalibration"}, ""},
        {bolus, {addBolus, "EditParallelConductanceInList(1, 0.001)"}, ""},
        {bolus, {addBolus, "RemoveParallelConductanceFromList(1)", "RemoveParallelConductanceFromList(-5)"}, ""},
        {document, {"ShowESPVRegression(False)", "ShowEDPVRegression(True)"}, ""},
        {document, {"SetESPVRegressionType(\"Tangent\")", "SetEDPVRegressionType(\"Exponential\")"}, ""},
        {document, {"SetESPVRegressionType(\"Cubic\")", "SetEDPVRegressionType(\"Cubic\")"}, ""},
        {document, {"SetShowESPointsType(\"TangentFitESPoints\")", "SetShowESPointsType(\"Other\")"}, ""},
        {document, {"SelectATavrin(2147483647)", "SelectATavrin(-1)", "TavrinTableRowSelected(4294967295)"}, ""},
        {document, {"ToggleTavrinEventMarkers"}, ""},
        {document, {"ToggleTavrinOnlineMode"}, "", false},
        {document, {"SetTavrinPressureValueFromSel(0)", "SetTavrinPressureValueFromSel(-7)"}, ""},
        {document, {"SetTavrinConductanceValueFromSel(1)", "SetTavrinVolumeValueFromSel(0)"}, ""},
        {document, {"SetTavrinPhaseValueFromSel(1)", "SetTavrinMagnitudeValueFromSel(0)"}, ""},
        {document, {"SetKnownTavrinVolumeValueFromSel(0)", "SetKnownTavrinVolumeValueFromSel(1)"}, ""},
        {document, {"AddSelToTavrinCuvetteCalibration"}, ""},
        {document, {"AnalyzeTavrinNow", "ReselectTavrinAnalyzedRegion", "ArrangeTavrinViews"}, ""},
        {document, {"ClearTavrinAnalysis"}, "", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"macro", c.base};
        words.insert(words.end(), c.calls.begin(), c.calls.end());
        SCOPED_TRACE(c.calls.back());
        const std::string saved = Out("saved.kyd");
        std::filesystem::remove(saved);
        words.insert(words.end(), {"--save", saved});
        const Outcome run = kymora(words);
        if (!c.refusal.empty()) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err.rfind("kymora macro: " + c.refusal, 0), 0u) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_FALSE(std::filesystem::exists(saved));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        const Outcome listed = kymora({"settings", saved});
        EXPECT_EQ(listed.status, 0) << listed.err;
        const Outcome reanalysed = kymora({"analyze", saved, "-o", Out("reanalysed")});
        EXPECT_EQ(reanalysed.err.find("does not load"), std::string::npos) << reanalysed.err;
        if (c.analyses) {
            EXPECT_EQ(reanalysed.status, 0) << reanalysed.err;
        }
        std::filesystem::remove_all(Out("reanalysed"));
    }
}

}  // namespace
}  // namespace app
