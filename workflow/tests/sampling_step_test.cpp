// The sampling step as a user meets it in the Workflow view: its instructions by workflow type,
// the host's sampling button over its placeholder, which runs the host's sampler, with the
// host's sampling state in its label and its settings button, the settings command, and its
// "Sampling complete" box, whose refusals (the step done box every calibration pane shares) are
// tried against a model whose check and apply status the test sets.

#include <gtest/gtest.h>

#include <string>

#include "controls/accordion.h"
#include "controls/ux_button_gadget.h"
#include "document/models/setting_reads.h"
#include "foundation/window_text.h"
#include "kymora/calc/calc_document.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/sampler.h"
#include "platform/win32/geometry.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"
#include "settings/vazordraw/sampling_control_pane.h"
#include "workflow/steps/sampling_step.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Sampling = Tavrin::SamplingStep;

class SamplingStepTest : public WorkflowHost {
protected:
    // The sampling pane of a workflow of `type`, whose steps put it at `index`.
    HWND Open(std::int32_t type, int index)
    {
        SetWorkflowType(type);
        OpenView();
        if (!view->GetPane(index).IsExpanded()) ClickHeader(index);
        paneIndex = index;
        pane = Content(index);
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    std::wstring Text(int id) const { return VSK::GetWindowTextString(GetDlgItem(pane, id)); }
    void ClickDone()
    {
        Click(pane, Tavrin::StepDoneBoxId);
        Run();
    }

    HWND pane = nullptr;
    int paneIndex = 0;
};

TEST_F(SamplingStepTest, TellsWhatToRecordForTheWorkflowType)
{
    struct Case {
        std::int32_t type;
        int index;
        std::wstring says;
    };
    const std::wstring saline = L"Be sure to also sample saline bolus data.";
    const std::wstring cuvette = L"Be sure to also sample saline bolus and cuvette well data.";
    for (const Case& c : {Case{1, 3, cuvette}, Case{2, 3, saline}, Case{3, 3, L""}, Case{4, 2, L""},
                          Case{5, 2, L""}, Case{6, 3, L""}}) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        Open(c.type, c.index);
        const std::wstring text = Text(Sampling::Instructions);
        EXPECT_EQ(text.rfind(L"Perform experiment, sampling baseline and occlusion data.", 0), 0u);
        EXPECT_NE(text.find(L"\n\nAdjust detector settings if end-diastole is not being detected while sampling."),
                  std::wstring::npos);
        if (!c.says.empty()) {
            EXPECT_NE(text.find(c.says), std::wstring::npos);
        }
        EXPECT_EQ(text.find(L"Be sure"), c.says.empty() ? std::wstring::npos : text.find(c.says));
        CloseView();
    }
}

TEST_F(SamplingStepTest, ItsHostSamplingButtonRunsTheHostsSamplerAndTheLabelFollows)
{
    // The host's hardware: this document's recording played 10 ticks a period, longer than the
    // test runs the clock.
    const ComPtr<kymora::hostobjects::Sampler> sampler{new kymora::hostobjects::Sampler(*host.Get(), data, 10, 50)};
    host->set_sampler(sampler.Get());
    Open(1, 3);
    const HWND placeholder = GetDlgItem(pane, Sampling::SamplingButton);
    EXPECT_FALSE(IsWindowVisible(placeholder)) << "the host's button lies over it";
    RECT place{};
    GetWindowRect(placeholder, &place);
    MapWindowPoints(nullptr, pane, reinterpret_cast<POINT*>(&place), 2);
    POINT at{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    ClientToScreen(pane, &at);
    const HWND bar = WindowFromPoint(at);
    auto* gadget = dynamic_cast<DuvirEdo::SamplingControlPaneWin*>(OWL::TWindow::FromHandle(bar));
    ASSERT_NE(gadget, nullptr) << "the host's sampling tool bar covers the placeholder";
    RECT covers{};
    GetWindowRect(bar, &covers);
    MapWindowPoints(nullptr, pane, reinterpret_cast<POINT*>(&covers), 2);
    EXPECT_TRUE(EqualRect(&covers, &place));
    // The start/stop button, as a user finds it in the bar.
    const RECT& button = gadget->StartStopButton()->GetBounds();
    POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    MapWindowPoints(bar, pane, &middle, 1);
    EXPECT_EQ(Text(Sampling::SamplingLabel), L"Start sampling:");
    for (const bool sampling : {true, false}) {
        SCOPED_TRACE(sampling);
        Press(pane, middle, middle);
        kymora::hostobjects::application_object()->pump();
        EXPECT_EQ(sampler->running(), sampling);
        EXPECT_EQ(Text(Sampling::SamplingLabel), sampling ? L"Stop sampling:" : L"Start sampling:");
        EXPECT_EQ(Enabled(pane, Tavrin::AdjustDetectorSettingsId), !sampling) << "busy while it samples";
    }
    CloseView();
    host->set_sampler(nullptr);
}

// The done box against a model whose answers the test sets.
class DoneBox : public SamplingStepTest {
protected:
    void SetUp() override
    {
        MakeLockableModels({Sampling::ModelKind});
        SamplingStepTest::SetUp();
        Open(1, 3);
        model = &dynamic_cast<LockableModel<Sampling::ModelKind>&>(ModelOf(Sampling::ModelKind));
    }
    bool Done() { return Tavrin::BoolSetting(model, Sampling::DoneId); }

    LockableModel<Sampling::ModelKind>* model = nullptr;
};

TEST_F(DoneBox, ValuesTheCheckRefusesLeaveTheStepUndoneAndSayWhy)
{
    model->validation = Tavrin::IdStringPair(L"Bad", L"The values fail.");
    const int published = model->publications;
    ClickDone();
    EXPECT_FALSE(Done());
    EXPECT_FALSE(Checked(pane, Tavrin::StepDoneBoxId));
    EXPECT_EQ(controls_test::Balloons(), 1);
    EXPECT_EQ(model->publications, published);
    EXPECT_TRUE(view->GetPane(paneIndex).HasTip()) << "the header shows the model's warning";
}

TEST_F(DoneBox, AStepThatCannotBeAppliedIsStoredDoneThenUndone)
{
    model->apply = Tavrin::IdStringPair(L"Can't", L"Not yet.");
    const int published = model->publications;
    ClickDone();
    EXPECT_FALSE(Done());
    EXPECT_FALSE(Checked(pane, Tavrin::StepDoneBoxId));
    EXPECT_EQ(controls_test::Balloons(), 1);
    EXPECT_EQ(model->publications, published + 2) << "true, then false again";
}

TEST_F(DoneBox, TickingAnAcceptedStepAndUntickingItPublishEachOnceWithoutABalloon)
{
    const int published = model->publications;
    ClickDone();
    EXPECT_TRUE(Done());
    EXPECT_TRUE(Checked(pane, Tavrin::StepDoneBoxId));
    EXPECT_EQ(model->publications, published + 1);
    model->apply = Tavrin::IdStringPair(L"Can't", L"Unticking asks nothing.");
    ClickDone();
    EXPECT_FALSE(Done());
    EXPECT_FALSE(Checked(pane, Tavrin::StepDoneBoxId));
    EXPECT_EQ(model->publications, published + 2);
    EXPECT_EQ(controls_test::Balloons(), 0);
}

}  // namespace
}  // namespace workflow_tests
