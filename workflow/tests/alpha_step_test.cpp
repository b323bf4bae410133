// The alpha calibration step as a user works it in the Workflow view: the quantity chosen, the
// two values typed and the alpha they give.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/window_text.h"
#include "platform/win32/controls.h"
#include "workflow/steps/alpha_step.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Alpha = Tavrin::AlphaDlg;
// Type 1: set-up, pressure, conductance, sampling, cuvette, saline, alpha, analysis.
constexpr int AlphaPane = 6;

// Works the pane through window messages and reads results from both the controls and the model.
// Open has to come first in each test, because pane is null until then and the helpers address
// their controls through it.
class AlphaStep : public WorkflowHost {
protected:
    HWND Open()
    {
        SetWorkflowType(1);
        OpenView();
        // The header is clicked only if the pane is still closed, so Open does not depend on which
        // pane the view starts with.
        if (!view->GetPane(AlphaPane).IsExpanded()) ClickHeader(AlphaPane);
        pane = Content(AlphaPane);
        // An ASSERT would not compile here, since it returns without a value from a function that
        // must give back an HWND.
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    Tavrin::ModelBaseNoTpl& Model() { return ModelOf(Alpha::ModelKind); }
    double Stored(std::int32_t id) { return Tavrin::DoubleSetting(&Model(), id); }
    std::wstring Text(int id) const { return VSK::GetWindowTextString(GetDlgItem(pane, id)); }
    void TypeInto(int id, const std::wstring& text)
    {
        Type(pane, id, text);
        Run();
    }
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a
    // user's choice would cause is sent by hand.
    void ChooseReference(int position)
    {
        SendDlgItemMessageW(pane, Alpha::ReferenceCombo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        SendMessageW(pane, WM_COMMAND, MAKEWPARAM(Alpha::ReferenceCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(pane, Alpha::ReferenceCombo)));
        Run();
    }

    HWND pane = nullptr;
};

TEST_F(AlphaStep, ANewModelAsksForStrokeVolumes)
{
    Open();
    EXPECT_EQ(Items(pane, Alpha::ReferenceCombo), (std::vector<std::wstring>{L"Stroke Volume", L"Cardiac Output"}));
    EXPECT_EQ(Chosen(pane, Alpha::ReferenceCombo), L"Stroke Volume");
    EXPECT_EQ(Text(Alpha::BaseLabel), L"SV[Quillon]:");
    EXPECT_EQ(Text(Alpha::ReferenceLabel), L"SV[Ref]:");
    // The volume channel's unit, as the loop parameters have it.
    EXPECT_EQ(Text(Alpha::BaseUnit), L"\u00B5L");
    EXPECT_EQ(Text(Alpha::BaseEdit), L"");
    EXPECT_EQ(Text(Alpha::ReferenceEdit), L"");
    EXPECT_EQ(Text(Alpha::AlphaText), L"");
}

TEST_F(AlphaStep, AlphaIsTheBaseOverTheReference)
{
    Open();
    TypeInto(Alpha::BaseEdit, L"4");
    TypeInto(Alpha::ReferenceEdit, L"5.0");
    EXPECT_EQ(Stored(Alpha::BaseStrokeVolumeId), 4.0);
    EXPECT_EQ(Stored(Alpha::ReferenceStrokeVolumeId), 5.0);
    // 4 / 5 gives 0.8, which has no exact binary form, hence the tolerance. The quotients 0.5 and
    // 2 in later tests are exact and are compared exactly.
    EXPECT_NEAR(Stored(Alpha::AlphaId), 0.8, 1e-15);
    EXPECT_EQ(Text(Alpha::AlphaText), L"= 0.8");
    EXPECT_EQ(Text(Alpha::ReferenceEdit), L"5.0") << "the edit keeps what was typed";
}

// Results are compared as bits because a NaN is unequal even to itself, and because only the bits
// tell NoValueNaN from InvalidNaN; both show as blank text. A blank base with a reference of "x"
// expects NoValueNaN, as the base comes first, while "4" with "x" expects InvalidNaN.
TEST_F(AlphaStep, BlankAndBadValuesGiveABlankOrBadAlpha)
{
    struct Case {
        const wchar_t* base;
        const wchar_t* reference;
        std::uint64_t alpha;
        const wchar_t* shown;
    };
    // A NaN operand passes its own bits on, the base's first; a reference too small to divide
    // by gives the no-value NaN.
    for (const Case& c : {Case{L"4", L"1e-40", BitsOf(Tavrin::NoValueNaN), L""},
                          Case{L"4", L"", BitsOf(Tavrin::NoValueNaN), L""},
                          Case{L"", L"5", BitsOf(Tavrin::NoValueNaN), L""},
                          Case{L"abc", L"5", BitsOf(Tavrin::InvalidNaN), L""},
                          Case{L"4", L"x", BitsOf(Tavrin::InvalidNaN), L""},
                          Case{L"", L"x", BitsOf(Tavrin::NoValueNaN), L""},
                          Case{L"3", L"6", BitsOf(0.5), L"= 0.5"}}) {
        SCOPED_TRACE(std::wstring(c.base) + L" / " + c.reference);
        // Each case gets a new view, and so a new pane handle, and types both edits again.
        Open();
        TypeInto(Alpha::BaseEdit, c.base);
        TypeInto(Alpha::ReferenceEdit, c.reference);
        EXPECT_EQ(BitsOf(Stored(Alpha::AlphaId)), c.alpha);
        EXPECT_EQ(Text(Alpha::AlphaText), c.shown);
        CloseView();
    }
}

// Each quantity has its own pair of settings behind the same two edits. The 4 typed as a stroke
// volume must survive the 6 typed after the switch, and alpha must come from the cardiac outputs
// alone: 6 / 3 = 2.
TEST_F(AlphaStep, CardiacOutputRelabelsAndTakesItsOwnValues)
{
    Open();
    TypeInto(Alpha::BaseEdit, L"4");
    ChooseReference(1);
    EXPECT_EQ(Tavrin::EnumSetting(&Model(), Alpha::ReferenceId), Alpha::CardiacOutput);
    EXPECT_EQ(Text(Alpha::BaseLabel), L"CO[Quillon]:");
    EXPECT_EQ(Text(Alpha::ReferenceLabel), L"CO[Ref]:");
    EXPECT_EQ(Text(Alpha::ReferenceUnit), L"\u00B5L/min");
    TypeInto(Alpha::BaseEdit, L"6");
    TypeInto(Alpha::ReferenceEdit, L"3");
    EXPECT_EQ(Stored(Alpha::BaseCardiacOutputId), 6.0);
    EXPECT_EQ(Stored(Alpha::BaseStrokeVolumeId), 4.0);
    EXPECT_EQ(Stored(Alpha::AlphaId), 2.0);

    // Going back checks that the choice and the label follow in this direction too, not just on
    // the way to cardiac output.
    ChooseReference(0);
    EXPECT_EQ(Tavrin::EnumSetting(&Model(), Alpha::ReferenceId), Alpha::StrokeVolume);
    EXPECT_EQ(Text(Alpha::BaseLabel), L"SV[Quillon]:");
}

TEST_F(AlphaStep, EmptyingAnEditWithdrawsTheApplication)
{
    Open();
    TypeInto(Alpha::BaseEdit, L"4");
    TypeInto(Alpha::ReferenceEdit, L"5");
    // The flag is set in the model directly, not through the box, so the checked box below shows
    // that the pane follows the model.
    Model().SetBoolSetting(Alpha::AppliedId, true);
    Model().Commit();
    Run();
    EXPECT_EQ(IsDlgButtonChecked(pane, Tavrin::StepDoneBoxId), BST_CHECKED);
    // Blanking one of the two values is enough; the base of 4 is still there when the flag has to
    // fall.
    TypeInto(Alpha::ReferenceEdit, L"");
    EXPECT_FALSE(Tavrin::BoolSetting(&Model(), Alpha::AppliedId));
    EXPECT_EQ(IsDlgButtonChecked(pane, Tavrin::StepDoneBoxId), BST_UNCHECKED);
}

// The first click comes with both edits empty and must leave flag and box clear and raise a
// balloon; the second comes with 4 and 5 typed and must set both.
TEST_F(AlphaStep, TheDoneBoxAppliesAnAlphaAndRefusesNone)
{
    Open();
    Click(pane, Tavrin::StepDoneBoxId);
    Run();
    EXPECT_FALSE(Tavrin::BoolSetting(&Model(), Alpha::AppliedId)) << "no alpha yet";
    EXPECT_EQ(IsDlgButtonChecked(pane, Tavrin::StepDoneBoxId), BST_UNCHECKED);
    EXPECT_GE(controls_test::Balloons(), 1);

    TypeInto(Alpha::BaseEdit, L"4");
    TypeInto(Alpha::ReferenceEdit, L"5");
    // Ticked as a click ticks it; the balloon of the refusal covers the box.
    CheckDlgButton(pane, Tavrin::StepDoneBoxId, BST_CHECKED);
    // CheckDlgButton alters the box without telling the parent, so BN_CLICKED has to be sent
    // separately for the step to act on the tick.
    SendMessageW(pane, WM_COMMAND, MAKEWPARAM(Tavrin::StepDoneBoxId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(pane, Tavrin::StepDoneBoxId)));
    Run();
    EXPECT_TRUE(Tavrin::BoolSetting(&Model(), Alpha::AppliedId));
    EXPECT_EQ(IsDlgButtonChecked(pane, Tavrin::StepDoneBoxId), BST_CHECKED);
}

}  // namespace
}  // namespace workflow_tests
