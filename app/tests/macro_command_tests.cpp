#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include "foundation/mox_framework_loader.h"
#include "kymora/documentfile/document_file.h"
#include "kymora/recording_file.h"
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
#include <optional>
#include <string>
#include <system_error>
#include <utility>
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

// A text's control characters reach the printed record and call escaped, as the refusal quotes
// them: each stays one line, and an escape sequence does not reach the terminal.
TEST_F(MacroCommand, PrintsTheControlCharactersOfATextEscaped)
{
    const Outcome run = macro("SetESPVRegressionType(\"a\x1B[2J\nb\")");
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string record = field(run.out, "record");
    EXPECT_EQ(record.substr(record.size() - 16), " \"a\\x1B[2J\\x0Ab\"") << record;
    EXPECT_EQ(field(run.out, "call"), "Document.SetESPVRegressionType(\"a\\x1B[2J\\x0Ab\")");
    EXPECT_NE(run.err.find("\"a\\x1B[2J\\x0Ab\" names no ESPVR regression type"), std::string::npos) << run.err;
    // The command, record, target and call lines, and no other control character.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;
    EXPECT_TRUE(std::none_of(run.out.begin(), run.out.end(),
                             [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }))
        << run.out;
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
    // Nothing is analysed, selected or set up in the recording and no view is open: a call that
    // needs one of them, or names a point, row or keyword there is not, is refused (exit 1) after
    // the message is printed, and the call written back alike.
    struct Call {
        const char* text;
        int status;
    };
    const Call calls[] = {
        {"AddSelToTavrinCuvetteCalibration()", 1},
        {"AnalyzeTavrinNow(\"PRSW Plot\")", 0},
        {"ClearTavrinAnalysis", 0},
        {"ReselectTavrinAnalyzedRegion(\"tavrin workflow\")", 0},
        {"ToggleTavrinOnlineMode()", 0},
        {"ToggleTavrinEventMarkers()", 0},
        {"ApplyTavrinSalineCalibration(1.23456789)", 0},
        {"DisableTavrinSalineCalibration()", 0},
        {"ApplyTavrinCuvetteCalibration(0.1, -2.5e-300)", 1},
        {"DisableTavrinCuvetteCalibration()", 0},
        {"SelectATavrin(2147483647)", 1},
        {"TavrinTableRowSelected(4294967295)", 1},
        {"ShowESPVRegression(True)", 0},
        {"ShowEDPVRegression(0)", 0},
        {"SetESPVRegressionType(\"Linear, \"\"or\"\" ;; not\")", 1},
        {"SetEDPVRegressionType(\"Exponential\")", 0},
        {"CopyPVTableToDataPad()", 1},
        {"SetTavrinPressureValueFromSel(\"1\")", 1},
        {"SetTavrinConductanceValueFromSel(-7)", 1},
        {"OpenTavrinSettings()", 0},
        {"ArrangeTavrinViews()", 0},
        {"AddAnalyzedParallelConductance()", 1},
        {"RemoveParallelConductanceFromList(3)", 1},
        {"SetTavrinVolumeValueFromSel(1)", 1},
        {"SetTavrinPhaseValueFromSel(0)", 1},
        {"SetTavrinMagnitudeValueFromSel(1)", 1},
        {"OpenZOZUControlSoftware()", 0},
        {"EditParallelConductanceInList(2, 0.30000000000000004)", 1},
        {"SetKnownTavrinVolumeValueFromSel(1)", 1},
        {"SetShowESPointsType(\"TangentFitESPoints\")", 0},
    };
    for (const auto& [call, status] : calls) {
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

// A document as kymora analyze --save writes it follows the workflow with no type chosen, whose
// calibrator applies no step: the saline calibration a call stores there is held, is said to be
// stored and not applied, and the volumes kymora analyze gives stay as they were.
TEST_F(MacroCalls, ASalineCalibrationTheWorkflowDoesNotApplyIsStoredAndToldSo)
{
    const Outcome run = kymora({"macro", document, "ApplyTavrinSalineCalibration(2)", "--save", Out("saline.kyd")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "kymora macro: warning: the saline calibration (6.19) is stored, not applied: the workflow on "
                       "with no type chosen does not apply it (workflows 1, 2, 5 and 6 and the workflow off do)\n");
    const Outcome analysed = kymora({"analyze", Out("saline.kyd"), "-o", Out("saline")});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_EQ(testing::FileText(Out("saline") + "/loops.csv"), testing::FileText(Out("first") + "/loops.csv"));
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

// A setting's text as expected: a number within what two roundings of its conversion leave (the
// cuvette's µL × 1e-6, 1e-6 itself rounded: a few units of 2^-52 of the value), else the text.
void ExpectHeld(const std::string& listing, const std::string& setting, const std::string& expected)
{
    const std::optional<std::string> held = testing::ListedText(listing, setting);
    ASSERT_TRUE(held) << setting << " is not listed";
    char* end = nullptr;
    const double number = std::strtod(expected.c_str(), &end);
    if (expected.empty() || *end != '\0') {
        EXPECT_EQ(*held, expected) << setting;
        return;
    }
    EXPECT_NEAR(std::stod(*held), number, 1e-15 * std::fabs(number)) << setting << " holds " << *held;
}

// Whatever a macro call stores, the saved document holds what it asked, and kymora settings and
// kymora analyze open it; or the call fails (exit status 1, nothing saved) saying why, with the
// setting or the rows and choices there are:
// - a value a model would not take for its setting, as a typed value or a document holding it is
//   not taken: the cuvette's slope and intercept (stored as the call's µL × 1e-6, within
//   ±100000, the slope not 0), the parallel conductance (within ±1e20), a bolus record's value;
// - a setting the document does not keep: the cuvette's flag while the conductance step before
//   it is not complete (the workflow on), the saline's while the volume step is not (type 2);
// - an argument that names no row (a list position, a loop, a table row, a point) or no choice
//   (a regression type, a kind of end-systolic points), or a selection or view that is not there;
// - a call the document does not take (the table copied while no table is open).
// Workflow off, a calibration is stored and applied with nothing said; on with no type chosen,
// the saline calibration is stored and kymora warns that the workflow does not apply it.
TEST_F(MacroCalls, WhatACallStoresIsHeldOrTheCallFailsSayingWhy)
{
    const std::string raw = Out("raw.csv");
    ASSERT_EQ(kymora({"simulate", "--raw", "--calibration", "--saline", "2,4,1.5", "--duration", "6", "--ecg", "-o",
                      raw})
                  .status,
              0);
    const std::string bolus = Out("bolus.kyd");
    const Outcome analysed = kymora({"analyze", raw, "--from", "2:2", "--to", "2:4", "-o", Out("bolus"), "--save", bolus});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    const std::string nothing = Script("nothing.txt", "wait 1\n");
    const auto walked = [&](const std::string& type) {
        const std::string saved = Out("type" + type + ".kyd");
        const Outcome walk = kymora({"workflow", document, "--script", nothing, "-o", Out("walk" + type),
                                     "--workflow-type", type, "--save", saved});
        EXPECT_EQ(walk.status, 0) << walk.err;
        return saved;
    };
    const std::string off = walked("0"), large = walked("2");

    const std::string addBolus = "AddAnalyzedParallelConductance()";
    const std::string parallelConductance =
        ": Out of Range: The parallel conductance must be between -1e+20 and 1e+20.";
    const std::string cuvetteNotKept =
        "ApplyTavrinCuvetteCalibration refused the call: setting 5.17 was not kept (it holds false): Can't Apply "
        "Calibration: Complete the conductance calibration step before applying cuvette calibration.";
    const std::string espvrTypes = "give \"Linear\", \"Quadratic\", \"Perpendicular\" or \"Tangent\"";

    const struct {
        const std::string& base;
        std::vector<std::string> calls;
        // What the refusal says after "kymora macro: " (its start); empty when the calls are taken.
        std::string refusal;
        // Settings of the saved document and the texts they hold.
        std::vector<std::pair<std::string, std::string>> held = {};
        // What kymora says on standard error of calls that are taken.
        std::string warning = {};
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

        {off, {"ApplyTavrinCuvetteCalibration(1e11, -1e11)"}, "", {{"5.15", "1e5"}, {"5.16", "-1e5"}, {"5.17", "true"}}},
        {off, {"ApplyTavrinCuvetteCalibration(-1e11, 1e11)"}, "", {{"5.15", "-1e5"}, {"5.16", "1e5"}, {"5.17", "true"}}},
        {off, {"ApplyTavrinCuvetteCalibration(2.5, -1)"}, "", {{"5.15", "2.5e-6"}, {"5.16", "-1e-6"}, {"5.17", "true"}}},
        {document, {"ApplyTavrinCuvetteCalibration(2.5, -1)"}, cuvetteNotKept},
        {large, {"ApplyTavrinCuvetteCalibration(2.5, -1)"}, cuvetteNotKept},
        {off, {"ApplyTavrinCuvetteCalibration(2.5, -1)", "DisableTavrinCuvetteCalibration"}, "",
         {{"5.15", "2.5e-6"}, {"5.17", "false"}}},
        {off, {"ApplyTavrinSalineCalibration(5e-6)"}, "", {{"6.18", "5e-6"}, {"6.19", "true"}}},
        {off, {"ApplyTavrinSalineCalibration(-5e-6)"}, "", {{"6.18", "-5e-6"}, {"6.19", "true"}}},
        // Within the setting's bounds, but 1e20 L is 1e26 µL: less it, every sample is one double.
        {off, {"ApplyTavrinSalineCalibration(1e20)"},
         "ApplyTavrinSalineCalibration refused the call: setting 6.19 may not hold true: Can't Apply Calibration: The "
         "calibration gives 1 \u00B5L and 10 \u00B5L the one value -1e+26 \u00B5L"},
        {off, {"ApplyTavrinSalineCalibration(0)", "DisableTavrinSalineCalibration"}, "",
         {{"6.18", "0"}, {"6.19", "false"}}},
        {document, {"ApplyTavrinSalineCalibration(2)"}, "", {{"6.18", "2"}, {"6.19", "true"}},
         "kymora macro: warning: the saline calibration (6.19) is stored, not applied: the workflow on with no type "
         "chosen does not apply it (workflows 1, 2, 5 and 6 and the workflow off do)\n"},
        {large, {"ApplyTavrinSalineCalibration(2)"},
         "ApplyTavrinSalineCalibration refused the call: setting 6.19 was not kept (it holds false): Can't Apply "
         "Calibration: Complete the volume calibration step before applying saline calibration."},

        {bolus, {addBolus, "EditParallelConductanceInList(1, 0.001)"}, "", {{"6.41", "0"}}},
        {bolus, {addBolus, "RemoveParallelConductanceFromList(1)"}, "", {{"6.40", ""}, {"6.19", "false"}}},
        {bolus, {addBolus, "RemoveParallelConductanceFromList(2)"},
         "RemoveParallelConductanceFromList refused the call: position 2 names no row: the parallel-conductance list "
         "(setting 6.40) has row 1 alone"},
        {bolus, {addBolus, "EditParallelConductanceInList(2, 3)"},
         "EditParallelConductanceInList refused the call: position 2 names no row: the parallel-conductance list "
         "(setting 6.40) has row 1 alone"},
        {bolus, {addBolus, "RemoveParallelConductanceFromList(1)", "RemoveParallelConductanceFromList(-5)"},
         "RemoveParallelConductanceFromList refused the call: position -5 names no row: the parallel-conductance list "
         "(setting 6.40) is empty"},

        {document, {"ShowESPVRegression(False)", "ShowEDPVRegression(True)"}, "", {{"8.21", "false"}, {"8.22", "true"}}},
        {document, {"SetESPVRegressionType(\"Tangent\")", "SetEDPVRegressionType(\"Exponential\")"}, "",
         {{"8.23", "3"}, {"8.74", "1"}, {"8.24", "1"}}},
        {document, {"SetESPVRegressionType(\"Tangent\")", "SetShowESPointsType(\"PerBeatESPoints\")"}, "",
         {{"8.23", "3"}, {"8.74", "0"}}},
        {document, {"SetESPVRegressionType(\"Nonsense\")"},
         "SetESPVRegressionType refused the call: \"Nonsense\" names no ESPVR regression type (setting 8.23): " +
             espvrTypes},
        {document, {"SetESPVRegressionType(\"a\nb\")"},
         "SetESPVRegressionType refused the call: \"a\\x0Ab\" names no ESPVR regression type (setting 8.23): " +
             espvrTypes},
        {document, {"SetEDPVRegressionType(\"Cubic\")"},
         "SetEDPVRegressionType refused the call: \"Cubic\" names no EDPVR regression type (setting 8.24): give "
         "\"Linear\" or \"Exponential\""},
        {document, {"SetShowESPointsType(\"Other\")"},
         "SetShowESPointsType refused the call: \"Other\" names no kind of end-systolic points (setting 8.74): give "
         "\"PerBeatESPoints\" or \"TangentFitESPoints\""},

        {document, {"SelectATavrin(3)"}, "", {{"1.58", "3"}}},
        {document, {"SelectATavrin(3)", "SelectATavrin(-1)"}, "", {{"1.58", "-1"}}},
        {document, {"TavrinTableRowSelected(2)"}, "", {{"1.58", "2"}}},
        {document, {"SelectATavrin(2147483647)"},
         "SelectATavrin refused the call: loop 2147483647 names no analysed loop: there are loops 0 to "},
        {document, {"TavrinTableRowSelected(4294967295)"},
         "TavrinTableRowSelected refused the call: row 4294967295 names no row of the Hemodynamics Table: there are "
         "rows 0 to "},

        {document, {"ReselectTavrinAnalyzedRegion", "SetTavrinPressureValueFromSel(1)"}, "", {{"2.5", "mean"}}},
        {document, {"SetTavrinPressureValueFromSel(0)"},
         "SetTavrinPressureValueFromSel refused the call: there is no selection in one record of the pressure channel "
         "to take the point from"},
        {document, {"ReselectTavrinAnalyzedRegion", "SetTavrinConductanceValueFromSel(-7)"},
         "SetTavrinConductanceValueFromSel refused the call: point -7 names no point: 0 is the first point, 1 the "
         "second"},
        {document, {"ReselectTavrinAnalyzedRegion", "SetTavrinPhaseValueFromSel(1)"},
         "SetTavrinPhaseValueFromSel refused the call: the set-up chooses no phase channel to take the point from"},
        {document, {"SetKnownTavrinVolumeValueFromSel(2)"},
         "SetKnownTavrinVolumeValueFromSel refused the call: point 2 names no point: 0 is the first point, 1 the "
         "second"},
        {document, {"AddSelToTavrinCuvetteCalibration"},
         "AddSelToTavrinCuvetteCalibration refused the call: the Cuvette Calibration view is not open: there is no "
         "well table to take the selection into"},
        {document, {"CopyPVTableToDataPad"},
         "CopyPVTableToDataPad refused the call: the Hemodynamics Table is not open: there is no table to copy"},

        {document, {"ToggleTavrinEventMarkers"}, "", {{"1.36", "false"}}},
        {document, {"ToggleTavrinOnlineMode"}, "", {{"1.35", "true"}}, "", false},
        {document, {"AnalyzeTavrinNow", "ReselectTavrinAnalyzedRegion", "ArrangeTavrinViews"}, ""},
        {document, {"ClearTavrinAnalysis"}, "", {{"1.39", "false"}}, "", false},
    };
    // The pressure point a selection of the whole analysed region gives: the mean of the
    // recording's samples, read as kymora reads them. One sample more or fewer at the region's end
    // moves it by at most the samples' span over their count.
    const kymora::Document read = kymora::read_recording(recording);
    const kymora::SampleStore& pressure = read.record(0).channel(0).samples;
    double sum = 0, low = pressure[0], high = pressure[0];
    for (std::size_t i = 0; i < pressure.size(); ++i) {
        sum += pressure[i];
        low = std::min<double>(low, pressure[i]);
        high = std::max<double>(high, pressure[i]);
    }
    const double mean = sum / static_cast<double>(pressure.size());

    for (const auto& c : cases) {
        std::vector<std::string> words = {"macro", c.base};
        words.insert(words.end(), c.calls.begin(), c.calls.end());
        SCOPED_TRACE(c.calls.back() + " on " + std::filesystem::path(c.base).filename().string());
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
        EXPECT_EQ(run.err, c.warning);
        const Outcome listed = kymora({"settings", saved});
        EXPECT_EQ(listed.status, 0) << listed.err;
        for (const auto& [setting, text] : c.held) {
            if (text != "mean") {
                ExpectHeld(listed.out, setting, text);
                continue;
            }
            EXPECT_NEAR(testing::ListedValue(listed.out, setting), mean,
                        (high - low) / static_cast<double>(pressure.size()))
                << setting;
        }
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
