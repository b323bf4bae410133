// The analysis step as a user works it: the analysis type it shows and stores.

#include <gtest/gtest.h>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"
#include "workflow/steps/analyse_step.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Analyse = Tavrin::AnalyseStep;
// The large-animal workflow's last pane.
constexpr int AnalysisPane = 6;

class AnalyseStepTest : public WorkflowHost {
protected:
    void SetUp() override
    {
        WorkflowHost::SetUp();
        SetWorkflowType(2);
        OpenView();
        ClickHeader(AnalysisPane);
        pane = Content(AnalysisPane);
        ASSERT_NE(pane, nullptr);
    }
    std::int32_t Stored() { return Tavrin::EnumSetting(&ModelOf(Analyse::ModelKind), Analyse::AnalysisTypeId, -2); }

    HWND pane = nullptr;
};

TEST_F(AnalyseStepTest, ANewModelShowsBaselineAndOcclusionIsStoredAsOne)
{
    EXPECT_EQ(Items(pane, Analyse::TypeCombo), (std::vector<std::wstring>{L"Baseline", L"Occlusion"}));
    EXPECT_EQ(Chosen(pane, Analyse::TypeCombo), L"Baseline");
    EXPECT_EQ(Stored(), 0);
    Choose(pane, Analyse::TypeCombo, 1);
    Run();
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(Chosen(pane, Analyse::TypeCombo), L"Occlusion");
}

TEST_F(AnalyseStepTest, AStoredValueOtherThanTheTwoShowsNoChoice)
{
    ModelOf(Analyse::ModelKind).SetEnumSetting(Analyse::AnalysisTypeId, -1);
    ModelOf(Analyse::ModelKind).Commit();
    Run();
    EXPECT_EQ(SendDlgItemMessageW(pane, Analyse::TypeCombo, CB_GETCURSEL, 0, 0), -1);
}

}  // namespace
}  // namespace workflow_tests
