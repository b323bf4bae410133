#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "document/kept_settings.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "document/tests/analysis_document.h"
#include "document/tests/settings_records.h"
#include "document/workflow_names.h"
#include "foundation/marker_nan.h"
#include "host/command_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "host/tests/recording_enabler.h"
#include "platform/com/error_info.h"

namespace document_tests {
namespace {


// A document over a short recording, with the channels of `kymora analyze` and nothing analysed.
class DocumentCommands : public AnalysisDocument {
protected:
    DocumentCommands()
    {
        Open(SimulatedRecording({2.0}));
        SetUp();
    }

    std::int32_t Enum(std::int32_t kind, std::int32_t id) { return Tavrin::EnumSetting(&ModelOf(kind), id, -99); }
    double Double(std::int32_t kind, std::int32_t id) { return Tavrin::DoubleSetting(&ModelOf(kind), id); }
    bool Bool(std::int32_t kind, std::int32_t id) { return Tavrin::BoolSetting(&ModelOf(kind), id); }
    void SwitchWorkflowOff()
    {
        ModelOf(Tavrin::SetupKind).SetBoolSetting(34, false);
        ModelOf(Tavrin::SetupKind).Commit();
        ASSERT_FALSE(Bool(Tavrin::SetupKind, 34));
    }
};

// The keyword macros: matched in any case over the whole word. A text that is no keyword (a
// prefix of one included) is refused, naming the keywords, and the loop view keeps its settings.
TEST_F(DocumentCommands, RegressionKeywordsSetTheLoopViewsRelations)
{
    struct Case {
        const char* call;
        std::function<HRESULT(Tavrin::TavrinDocument&)> run;
        std::int32_t id;
        std::int32_t expected;
        std::int32_t points;  // setting 74 after the call
        std::wstring refusal = {};
    };
    using D = Tavrin::TavrinDocument;
    const std::wstring espvr =
        L"names no ESPVR regression type (setting 8.23): give \"Linear\", \"Quadratic\", \"Perpendicular\" or "
        L"\"Tangent\"";
    const Case cases[] = {
        {"ESPVR tangent", [](D& d) { return d.SetESPVRegressionType(VSK::String(L"tangent")); }, 23, 3, 1},
        {"ESPVR Tan", [](D& d) { return d.SetESPVRegressionType(VSK::String(L"Tan")); }, 23, 3, 1, L"\"Tan\" " + espvr},
        {"ESPVR PERPENDICULAR", [](D& d) { return d.SetESPVRegressionType(VSK::String(L"PERPENDICULAR")); }, 23, 2, 0},
        {"ESPVR Linear", [](D& d) { return d.SetESPVRegressionType(VSK::String(L"Linear")); }, 23, 0, 0},
        {"points TangentFitESPoints", [](D& d) { return d.SetShowESPointsType(VSK::String(L"tangentfitespoints")); }, 23,
         0, 1},
        {"points unknown", [](D& d) { return d.SetShowESPointsType(VSK::String(L"TangentFit")); }, 23, 0, 1,
         L"\"TangentFit\" names no kind of end-systolic points (setting 8.74): give \"PerBeatESPoints\" or \"TangentFitESPoints\""},
        {"EDPVR Exponential", [](D& d) { return d.SetEDPVRegressionType(VSK::String(L"Exponential")); }, 24, 1, 1},
        {"EDPVR Exp", [](D& d) { return d.SetEDPVRegressionType(VSK::String(L"Exp")); }, 24, 1, 1,
         L"\"Exp\" names no EDPVR regression type (setting 8.24): give \"Linear\" or \"Exponential\""},
        {"EDPVR linear", [](D& d) { return d.SetEDPVRegressionType(VSK::String(L"linear")); }, 24, 0, 1},
        // A refusal quotes control characters escaped, so that it stays one line.
        {"ESPVR line break", [](D& d) { return d.SetESPVRegressionType(VSK::String(L"a\nb")); }, 23, 0, 1,
         L"\"a\\x0Ab\" " + espvr},
        {"EDPVR escape", [](D& d) { return d.SetEDPVRegressionType(VSK::String(L"\x1B[2J")); }, 24, 0, 1,
         L"\"\\x1B[2J\" names no EDPVR regression type (setting 8.24): give \"Linear\" or \"Exponential\""},
        {"points carriage return", [](D& d) { return d.SetShowESPointsType(VSK::String(L"Tangent\r")); }, 24, 0, 1,
         L"\"Tangent\\x0D\" names no kind of end-systolic points (setting 8.74): give \"PerBeatESPoints\" or "
         L"\"TangentFitESPoints\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.run(*document.Get()), c.refusal.empty() ? S_OK : E_INVALIDARG);
        EXPECT_EQ(ErrorInfoText(), c.refusal);
        EXPECT_EQ(Enum(Tavrin::LoopViewKind, c.id), c.expected);
        EXPECT_EQ(Enum(Tavrin::LoopViewKind, 74), c.points);
    }
    document->ShowESPVRegression(true);
    document->ShowEDPVRegression(false);
    EXPECT_TRUE(Bool(Tavrin::LoopViewKind, 21));
    EXPECT_FALSE(Bool(Tavrin::LoopViewKind, 22));
}

// The cuvette macro takes µL per conductance unit and µL; the model keeps litres. Outside the
// workflow no step waits for another.
TEST_F(DocumentCommands, CalibrationMacrosSwitchTheVolumeCalibrations)
{
    SwitchWorkflowOff();
    EXPECT_EQ(document->ApplyTavrinCuvetteCalibration(2.0, 5.0), S_OK);
    EXPECT_TRUE(Bool(Tavrin::CuvetteKind, 17));
    EXPECT_NEAR(Double(Tavrin::CuvetteKind, 15), 2e-6, 1e-20);
    EXPECT_NEAR(Double(Tavrin::CuvetteKind, 16), 5e-6, 1e-20);
    document->DisableTavrinCuvetteCalibration();
    EXPECT_FALSE(Bool(Tavrin::CuvetteKind, 17));
    EXPECT_NEAR(Double(Tavrin::CuvetteKind, 15), 2e-6, 1e-20) << "disabling keeps the values";

    document->ApplyTavrinSalineCalibration(0.25);
    EXPECT_TRUE(Bool(Tavrin::SalineKind, 19));
    EXPECT_EQ(Double(Tavrin::SalineKind, 18), 0.25);
    document->DisableTavrinSalineCalibration();
    EXPECT_FALSE(Bool(Tavrin::SalineKind, 19));
}

// A calibration macro over values its calibration cannot apply (a line or a parallel
// conductance that is no number, which a host's message may carry) is refused, leaving an error
// object that names the applied flag and why; the model keeps what it held and stays as it was.
TEST_F(DocumentCommands, ACalibrationMacroOverValuesThatCannotApplyIsRefusedSayingWhy)
{
    SwitchWorkflowOff();
    const double missing = Tavrin::NoValueNaN;
    struct Case {
        const char* what;
        std::function<HRESULT(Tavrin::TavrinDocument&)> call;
        std::int32_t kind;
        std::int32_t flag;
        const wchar_t* said;
    };
    using D = Tavrin::TavrinDocument;
    const Case cases[] = {
        {"cuvette, no slope", [&](D& d) { return d.ApplyTavrinCuvetteCalibration(missing, 5.0); }, Tavrin::CuvetteKind,
         17, L"setting 5.17 may not hold true: Can't Apply Calibration: Fill in all the cuvette calibration boxes before "
             L"applying."},
        {"cuvette, no intercept", [&](D& d) { return d.ApplyTavrinCuvetteCalibration(2.0, missing); },
         Tavrin::CuvetteKind, 17,
         L"setting 5.17 may not hold true: Can't Apply Calibration: Fill in all the cuvette calibration boxes before "
         L"applying."},
        {"saline, no parallel conductance", [&](D& d) { return d.ApplyTavrinSalineCalibration(missing); },
         Tavrin::SalineKind, 19,
         L"setting 6.19 may not hold true: Can't Apply Calibration: Enter a value for parallel conductance before "
         L"applying."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ModelRecord(ModelOf(c.kind), false);
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.call(*document.Get()), E_FAIL);
        EXPECT_EQ(ErrorInfoText(), c.said);
        EXPECT_FALSE(Bool(c.kind, c.flag));
        EXPECT_EQ(ModelRecord(ModelOf(c.kind), false), before) << "nothing stored";
    }
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(document->ApplyTavrinSalineCalibration(0.25), S_OK);
    EXPECT_TRUE(Bool(Tavrin::SalineKind, 19));
    EXPECT_EQ(ErrorInfoText(), L"") << "no reason is left for a call that was taken";
}

// What a command asks of a model is compared with what the model holds once it is done: a
// setting not held as asked (an applied flag the document took back) refuses the command, naming
// it, what it holds and the model's status; the others, a blank among them, are kept.
TEST_F(DocumentCommands, ASettingTheModelDidNotKeepRefusesTheCommandSayingWhy)
{
    Tavrin::ModelBaseNoTpl& cuvette = ModelOf(Tavrin::CuvetteKind);
    const auto asked = Tavrin::AskedOf(cuvette, [](Tavrin::ModelBaseNoTpl& model) {
        model.SetBoolSetting(17, true);
        model.SetDoubleSetting(15, 2e-6);
        model.SetDoubleSetting(16, Tavrin::NoValueNaN);
    });
    // As the document leaves it while the conductance step before it is not complete.
    cuvette.SetDoubleSetting(15, 2e-6);
    cuvette.SetDoubleSetting(16, Tavrin::NoValueNaN);
    cuvette.Commit();
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(Tavrin::RefusedNotKept(cuvette, asked, {15, 16}), std::nullopt);
    EXPECT_EQ(ErrorInfoText(), L"");
    EXPECT_EQ(Tavrin::RefusedNotKept(cuvette, asked, {15, 17, 16}), E_FAIL);
    EXPECT_EQ(ErrorInfoText(), L"setting 5.17 was not kept (it holds false): Can't Apply Calibration: Complete the "
                               L"conductance calibration step before applying cuvette calibration.");

    EXPECT_EQ(Tavrin::StoreAndCommit(cuvette, [](Tavrin::ModelBaseNoTpl& model) { model.SetDoubleSetting(15, 3e-6); },
                                     {15}),
              S_OK);
    EXPECT_EQ(Double(Tavrin::CuvetteKind, 15), 3e-6);
}

// A point is taken from a selection in one record of its step's channel, into the first (0) or
// the second (1) point; without one, or for another point, the command is refused saying so, as
// a selection taken into a cuvette view that is not open and a table copied without its window.
TEST_F(DocumentCommands, WhatACommandCannotTakeFromTheHostIsRefusedSayingWhy)
{
    using D = Tavrin::TavrinDocument;
    const struct {
        const char* what;
        std::function<HRESULT(D&)> call;
        HRESULT code;
        const wchar_t* said;
    } cases[] = {
        {"point 2", [](D& d) { return d.CapturePressurePoint(2); }, E_INVALIDARG,
         L"point 2 names no point: 0 is the first point, 1 the second"},
        {"point -1", [](D& d) { return d.CaptureVolumeFromLoops(-1); }, E_INVALIDARG,
         L"point -1 names no point: 0 is the first point, 1 the second"},
        {"no selection", [](D& d) { return d.CaptureVolumePoint(0); }, E_FAIL,
         L"there is no selection in one record of the volume channel to take the point from"},
        {"no phase channel", [](D& d) { return d.CapturePhasePoint(1); }, E_FAIL,
         L"the set-up chooses no phase channel to take the point from"},
        {"no cuvette view", [](D& d) { return d.TakeCuvetteSelection(); }, E_FAIL,
         L"the Cuvette Calibration view is not open: there is no well table to take the selection into"},
        {"no table", [](D& d) { return d.ShowTableView(); }, E_FAIL,
         L"the Hemodynamics Table is not open: there is no table to copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(c.call(*document.Get()), c.code);
        EXPECT_EQ(ErrorInfoText(), c.said);
    }
}

// A model change runs only while the host is not busy with the document, and is announced to
// the host as document message 33 with the word 8 when the setter says it changed something.
TEST_F(DocumentCommands, AModelSetterWaitsWhileTheHostIsBusyAndIsAnnouncedWithTheWord8)
{
    SwitchWorkflowOff();
    struct Setter {
        int calls = 0;
        bool answer = true;
        bool Set(double)
        {
            ++calls;
            return answer;
        }
    } setter;
    ULONG changed = 0;
    MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::DocumentChanged>::GetMsgId(&changed);
    using Heard = std::vector<std::pair<ULONG, ULONG>>;
    const DocumentNotifications told(*document.Get(), {changed});

    document->ApplyModelSetter(&Setter::Set, &setter, 1.0);
    EXPECT_EQ(setter.calls, 1);
    EXPECT_EQ(told.heard, (Heard{{changed, 8}}));

    host->set_busy(true);
    document->ApplyModelSetter(&Setter::Set, &setter, 1.0);
    EXPECT_EQ(setter.calls, 1) << "not called while busy";
    EXPECT_EQ(told.heard.size(), 1u) << "nothing announced";
    EXPECT_EQ(document->ApplyTavrinCuvetteCalibration(2.0, 5.0), S_OK) << "the macro is still handled";
    EXPECT_FALSE(Bool(Tavrin::CuvetteKind, 17));

    host->set_busy(false);
    setter.answer = false;
    document->ApplyModelSetter(&Setter::Set, &setter, 1.0);
    EXPECT_EQ(setter.calls, 2);
    EXPECT_EQ(told.heard.size(), 1u) << "a setter that changed nothing is not announced";
    EXPECT_EQ(document->ApplyTavrinCuvetteCalibration(2.0, 5.0), S_OK);
    EXPECT_TRUE(Bool(Tavrin::CuvetteKind, 17));
}

// The loops the user left out stay out across a model setter, one that answers false too: a
// setter may have the loops read anew, all included.
TEST_F(DocumentCommands, LoopsLeftOutStayOutAcrossAModelSetter)
{
    Attach();
    Tavrin::TavrinData& loops = document->LoopData();
    ASSERT_GE(loops.CountedLoops(), 5) << "the recording is analysed";
    loops.SetLoopState(1, Tavrin::LoopExcluded);
    loops.SetLoopState(3, Tavrin::LoopExcluded);
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "the setter answers true" : "the setter answers false");
        struct Setter {
            Tavrin::TavrinData& loops;
            bool answer;
            bool Set()
            {
                loops.ApplyExclusionSet({});
                return answer;
            }
        } setter{loops, answer};
        document->ApplyModelSetter(&Setter::Set, &setter);
        EXPECT_EQ(loops.GetExcludedLoops(), (Tavrin::IdSet{1, 3}));
    }
}

// The recording's document as the host builds its menu: each command item's enabler answers
// for the document's state.
using Enabler = host_tests::RecordingEnabler;

TEST_F(DocumentCommands, EnablersFollowTheDocumentsState)
{
    Enabler enabler;
    document->EnableClearOrReselect(enabler);
    EXPECT_TRUE(enabler.enabled) << "a region is set";
    document->ClearTavrinAnalysis();
    document->EnableClearOrReselect(enabler);
    EXPECT_FALSE(enabler.enabled) << "the analysis cleared";
    EXPECT_FALSE(Bool(Tavrin::SetupKind, 39));
    document->EnableWorkflow(enabler);
    EXPECT_TRUE(enabler.enabled) << "the workflow is on";
    SwitchWorkflowOff();
    document->EnableWorkflow(enabler);
    EXPECT_FALSE(enabler.enabled) << "the workflow is off";
    document->EnableAnalyze(enabler);
    EXPECT_TRUE(enabler.enabled);
    EXPECT_EQ(enabler.text, L"&Analyze Channel");

    document->AnalyzeTavrinNow();
    document->EnableClearOrReselect(enabler);
    EXPECT_TRUE(enabler.enabled) << "analysed";
    document->EnableOnlineMode(enabler);
    EXPECT_TRUE(enabler.enabled);
    EXPECT_FALSE(enabler.checked);
    document->ToggleTavrinOnlineMode();
    document->EnableOnlineMode(enabler);
    EXPECT_TRUE(enabler.checked);
    EXPECT_TRUE(Bool(Tavrin::SetupKind, 35));
}

// While the workflow is on, the set-up's pressure and volume channels carry display flag 8;
// off, no channel does.
TEST_F(DocumentCommands, TheWorkflowMarksTheSetUpsChannels)
{
    const auto marked = [&](std::size_t channel) { return (data->channel(channel).flags() & 8) != 0; };
    document->RefreshChannelMarks();
    EXPECT_TRUE(marked(0));
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    SwitchWorkflowOff();
    for (std::size_t channel = 0; channel < 3; ++channel) EXPECT_FALSE(marked(channel)) << channel;
}

TEST(WorkflowSteps, StepsOfEachTypeByIndexAndNumber)
{
    using Tavrin::WorkflowNames;
    struct Case {
        std::int32_t type;
        std::int32_t index;
        unsigned title;  // 0: no step
        std::int32_t kind;
    };
    const Case cases[] = {
        {1, 7, 438, 7},   // the eighth step of type 1 is Analyze
        {1, 0, 430, 1},   {4, 3, 438, 7}, {4, 4, 0, 0}, {9, 0, 430, 1},
        {9, 1, 0, 0},     {6, 2, 482, 19},
        {2, -5, 430, 1},  // a negative index reads the default step, never before the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << ", " << c.index);
        const Tavrin::WorkflowStep* step = WorkflowNames::GetStep(c.type, c.index);
        if (c.title == 0) {
            EXPECT_EQ(step, nullptr);
            continue;
        }
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->titleId, c.title);
        EXPECT_EQ(step->modelKind, c.kind);
    }
    EXPECT_EQ(std::wstring(WorkflowNames::GetStep(9, 0)->imageName), L"pv_workflows");
    const Tavrin::WorkflowStep* volume = WorkflowNames::FindStepByNumber(2, 9);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->titleId, 439u);
    EXPECT_EQ(volume->modelKind, 11);
    EXPECT_EQ(WorkflowNames::FindStepByNumber(4, 5), nullptr);
}

}  // namespace
}  // namespace document_tests
