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
// The rho step comes right after the dual-channel pane in the workflow of type 6, so its index is
// one higher.
constexpr int RhoPane = 2;

// Fixture for the rho step. Each test opens the pane for one catheter, works the edits, the
// segment list and the Apply box, and compares the model with what the pane shows. The usual order
// is Open, MakeApplicable, values, ClickApply.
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
    // The step's own model. The set-up model, ModelOf(1), holds the catheter and the workflow
    // switch instead.
    Tavrin::ModelBaseNoTpl& Model() { return ModelOf(Rho::ModelKind); }
    double Stored(std::int32_t id) { return Tavrin::DoubleSetting(&Model(), id); }
    // Applied reads the flag in the model and Checked the box on the pane. Tests look at both, so
    // that a tick the model does not share is noticed.
    bool Applied() { return Tavrin::BoolSetting(&Model(), Rho::AppliedId); }
    // Inside this class the one-argument Text and Checked hide any inherited versions that take a
    // window, and they always read the current pane.
    std::wstring Text(int id) const { return VSK::GetWindowTextString(GetDlgItem(pane, id)); }
    bool Checked() const { return IsDlgButtonChecked(pane, Rho::ApplyBox) == BST_CHECKED; }
    void TypeInto(int id, const std::wstring& text)
    {
        Type(pane, id, text);
        Run();
    }
    void ChooseSegment(int index)
    {
        // Setting the selection raises no notification by itself, so the message that follows
        // plays the user's part. The index counts from 0: 1 chooses segment 2.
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
        // This changes only the workflow switch; the test must still type the values. It is called
        // after Open, which writes to the same set-up model.
        ModelOf(1).SetBoolSetting(34, false);
        ModelOf(1).Commit();
        Run();
    }

    HWND pane = nullptr;
};

// On first opening rho is filled with 1.4 and the length with 0, which is a number and not the
// empty marker. Apply still refuses that 0, as a later test shows.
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

// Values are compared by their bits because a NaN never equals itself, and because the markers for
// unreadable and for empty input are both NaNs that only their bits tell apart.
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
        // Text that cannot be read, such as abc, stays visible as well, although the model holds
        // only a marker for it.
        EXPECT_EQ(Text(c.edit), c.typed) << "the edit keeps what was typed";
    }
}

// Segment 2 of this catheter is 30 mm long: choosing it stores 0.03 metres and index 1, and fills
// the length edit with 30 in its own unit.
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
    // 2 and 6 are the ends of the segmented range, with 1 and 7 just outside it, so a bound that
    // is off by one shows up here.
    for (const std::int32_t catheter : {0, 1, 2, 6, 7}) {
        SCOPED_TRACE("catheter " + std::to_string(catheter));
        Open(catheter);
        const bool segmented = catheter >= 2 && catheter <= 6;
        for (const int id : {Rho::LengthLabel, Rho::LengthEdit, Rho::LengthUnit, Rho::SegmentLabel, Rho::SegmentCombo})
            EXPECT_EQ(Enabled(pane, id), segmented) << "control " << id;
        if (!segmented) {
            // Without segments the list offers bare numbers and no lengths. The combo box is
            // disabled, but a message still reaches it, so the choice is forced here to show that
            // the length stays 0.
            EXPECT_EQ(Items(pane, Rho::SegmentCombo), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
            ChooseSegment(3);
            EXPECT_EQ(Stored(Rho::SegmentLengthId), 0.0);
        }
        CloseView();
    }
}

// Apply sets the model's flag, the tick and the pane's done mark together, and emptying rho
// afterwards clears all three without another click.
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
    // Typing unreadable text raises no balloon by itself, so the one counted at the end comes from
    // the click on Apply.
    ASSERT_EQ(controls_test::Balloons(), 0);
    ClickApply();
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Applied());
    EXPECT_EQ(controls_test::Balloons(), 1);
}

// A length of 0, where the step starts, would make every volume 0: Apply refuses it as it
// refuses a blank value, with or without segments on the catheter. A length stored for a
// catheter whose segment controls are off is taken.
TEST_F(RhoStep, AppliesOnlyWithASegmentLengthWhateverTheCatheter)
{
    // How the length gets into the model: not at all, stored before the pane opens, chosen as a
    // segment, or typed.
    enum class Length { none, stored, chosen, typed, typedZero };
    const std::wstring noLength = L"Choose a catheter segment, or enter its length, before applying Rho calibration.";
    const struct {
        const char* what;
        std::int32_t catheter;
        Length length;
        bool applies;
    } cases[] = {
        {"no segments, no length", 7, Length::none, false},
        {"no segments, a stored length", 7, Length::stored, true},
        {"segments, none chosen", 3, Length::none, false},
        {"segments, segment 2 chosen", 3, Length::chosen, true},
        {"segments, 30 mm typed", 3, Length::typed, true},
        {"segments, 0 typed", 3, Length::typedZero, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets what the case before left behind. It must come before Open, so that the step
        // starts from this length and unapplied.
        Model().SetDoubleSetting(Rho::SegmentLengthId, c.length == Length::stored ? 0.03 : 0.0);
        Model().SetBoolSetting(Rho::AppliedId, false);
        Model().Commit();
        Open(c.catheter);
        MakeApplicable();
        if (c.length == Length::chosen) ChooseSegment(1);
        if (c.length == Length::typed) TypeInto(Rho::LengthEdit, L"30");
        if (c.length == Length::typedZero) TypeInto(Rho::LengthEdit, L"0");
        // Balloons are counted against this starting number, since an earlier case may have left
        // some: a refusal adds exactly one and a success none.
        const int balloons = controls_test::Balloons();
        ClickApply();
        EXPECT_EQ(Applied(), c.applies);
        EXPECT_EQ(Checked(), c.applies);
        EXPECT_EQ(controls_test::Balloons(), balloons + (c.applies ? 0 : 1));
        if (c.applies) {
            // The three ways that succeed all mean the same length: 0.03 m stored, segment 2 of 30
            // mm, or 30 typed.
            EXPECT_EQ(Stored(Rho::SegmentLengthId), 0.03);
        } else {
            const Tavrin::IdStringPair status = Model().GetStatus();
            EXPECT_EQ(std::wstring(status.title.CStr()), L"Can't Apply Calibration");
            EXPECT_EQ(std::wstring(status.message.CStr()), noLength);
        }
        CloseView();
    }
}

// A segment length or a rho that no catheter or blood has is refused when applying, with the
// range in the units the step shows; a length of 0 typed over an applied one withdraws it.
TEST_F(RhoStep, RefusesLengthsAndRhosNoCatheterOrBloodHas)
{
    const std::wstring length = L"The segment length must lie between 0.5 mm and 200 mm (0.0005 m and 0.2 m).";
    const std::wstring rho = L"Rho must lie between 0.3 and 10 ohm-m.";
    const struct {
        int edit;
        std::wstring typed;
        // The cases sit on and just beyond the limits, which are themselves allowed: 200 mm
        // applies and 200.1 does not, and a rho of 0.3 applies where 0.29 does not.
        std::wstring said;  // empty: applied
    } cases[] = {
        {Rho::LengthEdit, L"5000", length}, {Rho::LengthEdit, L"200.1", length}, {Rho::LengthEdit, L"0.4", length},
        {Rho::LengthEdit, L"-30", length},  {Rho::LengthEdit, L"200", L""},      {Rho::LengthEdit, L"0.5", L""},
        {Rho::RhoEdit, L"0", rho},          {Rho::RhoEdit, L"0.29", rho},        {Rho::RhoEdit, L"10.5", rho},
        {Rho::RhoEdit, L"0.3", L""},        {Rho::RhoEdit, L"10", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Open(3);
        MakeApplicable();
        // Both fields first get good values, so that a refusal can come only from the value under
        // test and not from what the previous case left.
        TypeInto(Rho::LengthEdit, L"30");
        TypeInto(Rho::RhoEdit, L"1.4");
        TypeInto(c.edit, c.typed);
        ClickApply();
        EXPECT_EQ(Applied(), c.said.empty());
        EXPECT_EQ(Checked(), c.said.empty());
        const Tavrin::IdStringPair status = Model().GetValidationStatus();
        EXPECT_EQ(std::wstring(status.message.CStr()), c.said);
        if (c.said.empty()) {
            EXPECT_EQ(std::wstring(status.title.CStr()), L"");
            // Run in every case that applied, including those that tested rho, so a zero length
            // withdraws the calibration whichever field was last at its limit.
            TypeInto(Rho::LengthEdit, L"0");
            EXPECT_FALSE(Applied()) << "a length of 0 withdraws the calibration";
            EXPECT_FALSE(Checked());
        } else {
            EXPECT_EQ(std::wstring(status.title.CStr()), L"Out of Range");
        }
        CloseView();
    }
}

// The workflow stays switched on here, and the pressure channel is taken away after the pane has
// opened. The click on Apply then fails because of the set-up and not because of the step's own
// values.
TEST_F(RhoStep, TickingWhileTheSetUpIsIncompleteIsUndoneAndTold)
{
    Open();
    ModelOf(1).SetIntSetting(1, Tavrin::NoChannel);
    ModelOf(1).Commit();
    // Confirms that the set-up model itself reports the problem, so that the refusal below has the
    // intended cause.
    ASSERT_NE(ModelOf(1).GetStatus().code, 0) << "the set-up lacks its pressure channel";
    ClickApply();
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Applied());
    EXPECT_EQ(controls_test::Balloons(), 1);
}

}  // namespace
}  // namespace workflow_tests
