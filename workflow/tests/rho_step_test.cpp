// The rho calibration step as a user works it in the Workflow view of the large-animal
// dual-channel workflow: its first fill, typed values and their units, the catheter's segments,
// and applying the calibration.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "workflow/steps/duo_rho_calibration_step.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Rho = Tavrin::DuoRhoCalibrationStep;
constexpr int RhoPane = 2;

class RhoStep : public WorkflowHost {
protected:
    // The step pane of a large-animal workflow with catheter `catheter`.
    HWND Open(std::int32_t catheter = 7)
    {
        ModelOf(1).SetEnumSetting(92, catheter);
        SetWorkflowType(6);
        OpenView();
        // The view opens the current step's pane itself.
        if (!view->GetPane(RhoPane).IsExpanded()) ClickHeader(RhoPane);
        pane = Content(RhoPane);
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    Tavrin::ModelBaseNoTpl& Model() { return ModelOf(Rho::ModelKind); }
    double Stored(std::int32_t id) { return Tavrin::DoubleSetting(&Model(), id); }
    bool Applied() { return Tavrin::BoolSetting(&Model(), Rho::AppliedId); }
    std::wstring Text(int id) const { return VSK::GetWindowTextString(GetDlgItem(pane, id)); }
    bool Checked() const { return IsDlgButtonChecked(pane, Rho::ApplyBox) == BST_CHECKED; }
    void TypeInto(int id, const std::wstring& text)
    {
        Type(pane, id, text);
        Run();
    }
    void ChooseSegment(int index)
    {
        SendDlgItemMessageW(pane, Rho::SegmentCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(pane, WM_COMMAND, MAKEWPARAM(Rho::SegmentCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(pane, Rho::SegmentCombo)));
        Run();
    }
    void ClickApply()
    {
        Click(pane, Rho::ApplyBox);
        Run();
    }
    // Values the model accepts and applies with the workflow off.
    void MakeApplicable()
    {
        ModelOf(1).SetBoolSetting(34, false);
        ModelOf(1).Commit();
        Run();
    }

    HWND pane = nullptr;
};

TEST_F(RhoStep, OpensWithTheDefaultRhoAndNoSegmentLength)
{
    Open();
    EXPECT_EQ(Text(Rho::RhoEdit), L"1.4");
    EXPECT_EQ(Text(Rho::LengthEdit), L"0");
    EXPECT_EQ(Stored(Rho::RhoId), 1.4);
    EXPECT_EQ(Stored(Rho::SegmentLengthId), 0.0);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(Text(Rho::CatheterCaption), L"&Catheter (Manual)");
}

TEST_F(RhoStep, StoresTypedValuesInTheirUnitsAndKeepsBothKindsOfEmptyValue)
{
    Open(3);
    struct Case {
        int edit;
        std::wstring typed;
        std::int32_t id;
        std::uint64_t stored;
    };
    // Rho is stored as typed, the length typed in millimetres in metres.
    for (const Case& c : {Case{Rho::LengthEdit, L"50", Rho::SegmentLengthId, BitsOf(0.05)},
                          Case{Rho::RhoEdit, L"2.5", Rho::RhoId, BitsOf(2.5)},
                          Case{Rho::LengthEdit, L"abc", Rho::SegmentLengthId, BitsOf(Tavrin::InvalidNaN)},
                          Case{Rho::LengthEdit, L"", Rho::SegmentLengthId, BitsOf(Tavrin::NoValueNaN)},
                          Case{Rho::RhoEdit, L"", Rho::RhoId, BitsOf(Tavrin::NoValueNaN)}}) {
        SCOPED_TRACE(c.typed);
        TypeInto(c.edit, c.typed);
        EXPECT_EQ(BitsOf(Stored(c.id)), c.stored);
        EXPECT_EQ(Text(c.edit), c.typed) << "the edit keeps what was typed";
    }
}

TEST_F(RhoStep, ASegmentOfTheCatheterGivesItsLength)
{
    Open(3);
    EXPECT_EQ(Items(pane, Rho::SegmentCombo),
              (std::vector<std::wstring>{L"Segment 1 20mm", L"Segment 2 30mm", L"Segment 3 40mm", L"Segment 4 50mm"}));
    EXPECT_EQ(Text(Rho::CatheterCaption), L"&Catheter (Ventri-Cath 2, 20-50mm)");
    ChooseSegment(1);
    EXPECT_EQ(Stored(Rho::SegmentLengthId), 0.03);
    EXPECT_EQ(Tavrin::EnumSetting(&Model(), Rho::SegmentId), 1);
    EXPECT_EQ(Text(Rho::LengthEdit), L"30");
    EXPECT_EQ(Chosen(pane, Rho::SegmentCombo), L"Segment 2 30mm");
}

TEST_F(RhoStep, CathetersWithoutSegmentsDisableThemAndTakeNoSegmentLength)
{
    for (const std::int32_t catheter : {0, 1, 2, 6, 7}) {
        SCOPED_TRACE("catheter " + std::to_string(catheter));
        Open(catheter);
        const bool segmented = catheter >= 2 && catheter <= 6;
        for (const int id : {Rho::LengthLabel, Rho::LengthEdit, Rho::LengthUnit, Rho::SegmentLabel, Rho::SegmentCombo})
            EXPECT_EQ(Enabled(pane, id), segmented) << "control " << id;
        if (!segmented) {
            EXPECT_EQ(Items(pane, Rho::SegmentCombo), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
            ChooseSegment(3);
            EXPECT_EQ(Stored(Rho::SegmentLengthId), 0.0);
        }
        CloseView();
    }
}

TEST_F(RhoStep, AppliesWhenTheModelAcceptsAndAnEmptiedRhoWithdrawsIt)
{
    Open(3);
    MakeApplicable();
    TypeInto(Rho::LengthEdit, L"40");
    ClickApply();
    EXPECT_TRUE(Applied());
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(view->GetPane(RhoPane).IsDone());

    TypeInto(Rho::RhoEdit, L"");
    EXPECT_FALSE(Applied());
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(view->GetPane(RhoPane).IsDone());
}

TEST_F(RhoStep, TickingWithValuesTheCheckRefusesShowsWhyAndLeavesItUnticked)
{
    Open();
    MakeApplicable();
    TypeInto(Rho::RhoEdit, L"abc");
    ASSERT_EQ(controls_test::Balloons(), 0);
    ClickApply();
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Applied());
    EXPECT_EQ(controls_test::Balloons(), 1);
}

TEST_F(RhoStep, TickingWhileTheSetUpIsIncompleteIsUndoneAndTold)
{
    Open();
    ModelOf(1).SetIntSetting(1, Tavrin::NoChannel);
    ModelOf(1).Commit();
    ASSERT_NE(ModelOf(1).GetStatus().code, 0) << "the set-up lacks its pressure channel";
    ClickApply();
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Applied());
    EXPECT_EQ(controls_test::Balloons(), 1);
}

}  // namespace
}  // namespace workflow_tests
