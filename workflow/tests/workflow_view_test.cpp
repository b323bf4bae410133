// The Workflow view driven as a user drives it: its panes by workflow type, a header click and
// the current step, a change of type, the header states, scrolling, the close glyph, the check
// box and help, and how it paints.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "document/workflow_names.h"
#include "foundation/window_text.h"
#include "host/host_getters.h"
#include "kymora/hostobjects/application_object.h"
#include "platform/owl/button.h"
#include "platform/win32/controls.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Tavrin::WorkflowView;

// Collects the dialogs at any depth below a window, since EnumChildWindows visits grandchildren
// too. The tests use it to find step panes left over in the layout.
std::vector<HWND> Dialogs(HWND under)
{
    std::vector<HWND> found;
    EnumChildWindows(
        under,
        [](HWND child, LPARAM data) -> BOOL {
            // Sixteen characters hold the dialog class name with its end; a longer name is cut to
            // fifteen and still compares unequal.
            wchar_t name[16] = {};
            GetClassNameW(child, name, 16);
            if (std::wstring(name) == L"#32770") reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Gives the child's rectangle in the parent's client coordinates: the window rectangle is in
// screen coordinates, and its two corners are mapped as two points.
RECT RectIn(HWND child, HWND parent)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class WorkflowViewTest : public WorkflowHost {};

// The type is set while no view is open, so each case checks the panes built at the view's
// creation, not a rebuild.
TEST_F(WorkflowViewTest, ShowsOnePaneForEachStepOfTheType)
{
    struct Case {
        std::int32_t type;
        int panes;
    };
    // Type 0 is the workflow off; 9 is no type.
    for (const Case c : {Case{0, 1}, Case{1, 8}, Case{2, 7}, Case{3, 5}, Case{4, 4}, Case{5, 7}, Case{6, 7},
                         Case{9, 1}}) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        SetWorkflowType(c.type);
        OpenView();
        ASSERT_EQ(view->GetPaneCount(), c.panes);
        for (int index = 0; index < c.panes; ++index) {
            const HWND pane = view->GetPane(index).m_hWnd;
            // The identifiers have to follow the pane order, because the view subtracts
            // FirstPaneId from a notification's identifier to find the step.
            EXPECT_EQ(GetDlgCtrlID(pane), WorkflowView::FirstPaneId + index);
            EXPECT_EQ(VSK::GetWindowTextString(pane),
                      document->GetWorkflowNames().GetStepTitle(index).CStr());
        }
        // The next case starts from a new view with no pane to keep.
        CloseView();
    }
}

// In type 6 the pane at index 2 belongs to step 13 and the one at index 0 to step 1. The test goes
// from one to the other and back, and checks the window, the header and the view model at each
// stop.
TEST_F(WorkflowViewTest, AHeaderClickMakesItsStepPaneCollapsesTheOthersAndMakesItsStepCurrent)
{
    SetWorkflowType(6);
    OpenView();
    ClickHeader(2);
    // The handle is kept to check later that the window itself is destroyed, not merely let go by
    // its pane.
    const HWND rho = Content(2);
    ASSERT_NE(rho, nullptr);
    EXPECT_EQ(GetParent(rho), view->GetPane(2).m_hWnd);
    EXPECT_EQ(CurrentStep(), 13);
    // GetDlgCtrlID gives 0 for a null window, so getting the number back proves that the control
    // exists.
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(rho, 1266)), 1266);

    ClickHeader(0);
    EXPECT_TRUE(view->GetPane(0).IsExpanded());
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(Content(0), 1070)), 1070) << "the set-up pane";
    EXPECT_FALSE(view->GetPane(2).IsExpanded());
    EXPECT_EQ(Content(2), nullptr);
    EXPECT_FALSE(IsWindow(rho));
    EXPECT_EQ(CurrentStep(), 1);

    // Every expansion makes its step pane anew.
    ClickHeader(2);
    ASSERT_NE(Content(2), nullptr);
    EXPECT_TRUE(IsWindow(Content(2)));
    // A single dialog under the layout shows that neither the first step pane nor the set-up pane
    // was left behind.
    EXPECT_EQ(Dialogs(view->GetLayout().GetHandle()).size(), 1u);
}

// The current step is stored while no view is open, so it is the building of the panes that has to
// find and expand the matching one.
TEST_F(WorkflowViewTest, OpensThePaneOfTheCurrentStepAndNoneWhenTheTypeLacksIt)
{
    SetWorkflowType(6);
    ViewModel().SetEnumSetting(WorkflowView::CurrentStepId, 13);
    ViewModel().Commit();
    OpenView();
    EXPECT_TRUE(view->GetPane(2).IsExpanded());
    EXPECT_NE(Content(2), nullptr);
    CloseView();

    // Step 9 (volume) is no step of type 6.
    ViewModel().SetEnumSetting(WorkflowView::CurrentStepId, 9);
    ViewModel().Commit();
    OpenView();
    for (int index = 0; index < view->GetPaneCount(); ++index) EXPECT_FALSE(view->GetPane(index).IsExpanded());
}

// The second click asks for a new step pane while the old one is still in place. The view then
// destroys the new one, so the first handle must still be the content and the only dialog.
TEST_F(WorkflowViewTest, AnExpansionDuringACollapseLeavesNoStrayStepPane)
{
    SetWorkflowType(6);
    OpenView();
    ClickHeader(2);
    const HWND first = Content(2);
    ASSERT_NE(first, nullptr);
    // Collapse, and expand again before the collapse has run its course (two clicks apart, so
    // that they make no double click).
    VSKControls::Accordion& pane = view->GetPane(2);
    // The clicks fall at one third and two thirds of the header's width: 100 and 200 for a width
    // of 300.
    for (const int third : {1, 2}) {
        RECT client{};
        GetClientRect(pane.m_hWnd, &client);
        POINT header{client.right * third / 3, pane.GetHeaderHeight() / 2};
        ClientToScreen(pane.m_hWnd, &header);
        standin::click(standin::MouseButton::left, header.x, header.y);
        // Only the loop runs here, not Run, so the clock stands still and the collapse remains
        // unfinished at the second click.
        kymora::hostobjects::application_object()->pump();
    }
    Run();
    EXPECT_TRUE(pane.IsExpanded());
    EXPECT_EQ(Content(2), first);
    EXPECT_EQ(Dialogs(view->GetLayout().GetHandle()), std::vector<HWND>{first});
}

// Goes from type 1 to 2 and back, that is from 8 panes to 7 to 8. The first pane must keep its
// window each time, while the other windows are replaced.
TEST_F(WorkflowViewTest, AChangeOfTypeKeepsTheSetUpPaneAndRebuildsTheOthersOnce)
{
    SetWorkflowType(1);
    OpenView();
    const HWND setupPane = view->GetPane(0).m_hWnd;
    std::vector<HWND> before;
    for (int index = 1; index < view->GetPaneCount(); ++index) before.push_back(view->GetPane(index).m_hWnd);

    for (const std::int32_t type : {2, 1}) {
        SCOPED_TRACE("to type " + std::to_string(type));
        SetWorkflowType(type);
        ASSERT_EQ(view->GetPaneCount(), WorkflowView::StepCount(type));
        EXPECT_EQ(view->GetPane(0).m_hWnd, setupPane);
        // The panes of the previous type must be gone as windows, not only from the view's list.
        for (const HWND gone : before) EXPECT_FALSE(IsWindow(gone));
        // The layout holds the new panes and nothing else.
        int children = 0;
        // GetWindow walks direct children only, so windows inside a pane do not count. A pane
        // built twice or not destroyed would raise the number.
        for (HWND child = GetWindow(view->GetLayout().GetHandle(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            ++children;
        EXPECT_EQ(children, view->GetPaneCount());
        // The panes just built are the ones that have to be gone after the next change.
        before.clear();
        for (int index = 1; index < view->GetPaneCount(); ++index) {
            EXPECT_EQ(VSK::GetWindowTextString(view->GetPane(index).m_hWnd),
                      document->GetWorkflowNames().GetStepTitle(index).CStr());
            before.push_back(view->GetPane(index).m_hWnd);
        }
    }
}

// Whether the view watches the model: the host's event manager refuses to attach them again.
bool Observes(WorkflowView& view, Tavrin::Model& model)
{
    IMOXEventManager* events = MOX::GetEventManager();
    const HRESULT attached = events->Attach(&model, view.Proxy());
    // S_OK means the view was not attached until this call, so the trial attachment is taken back
    // and the question leaves nothing changed.
    if (attached == S_OK) events->Detach(&model, view.Proxy());
    return attached == S_FALSE;
}

// However often the type changed before, the view watches the set-up and the models of the
// steps it shows, and no model of a step it showed before.
TEST_F(WorkflowViewTest, ObservesTheModelsOfTheStepsShownAfterEveryChangeOfType)
{
    // Every model kind that a step of any type uses, and the set-up's kind 1. Each of them is
    // asked about after each change, so a forgotten detachment shows as well as a missing
    // attachment.
    std::set<std::int32_t> kinds{1};
    for (std::int32_t type = 1; type <= 6; ++type)
        for (int index = 0; index < WorkflowView::StepCount(type); ++index)
            kinds.insert(Tavrin::WorkflowNames::GetStep(type, index)->modelKind);
    SetWorkflowType(1);
    OpenView();
    // The order visits every type, shrinks and grows the list of panes, and returns to types 2 and
    // 1 after others were shown.
    for (const std::int32_t type : {2, 3, 6, 4, 5, 2, 1}) {
        SCOPED_TRACE("type " + std::to_string(type));
        SetWorkflowType(type);
        // Kind 1 is expected for every type, because the view watches the set-up whether or not a
        // step uses it.
        std::set<std::int32_t> shown{1};
        for (int index = 0; index < view->GetPaneCount(); ++index)
            shown.insert(Tavrin::WorkflowNames::GetStep(type, index)->modelKind);
        for (const std::int32_t kind : kinds) EXPECT_EQ(Observes(*view, ModelOf(kind)), shown.count(kind) != 0) << kind;
    }
}

// Checks the two marks of a header apart: the tick, which follows the model's status code, and the
// tip, which comes with a failed check and goes once the check passes.
TEST_F(WorkflowViewTest, EachHeaderTicksWhenItsStepsModelAppliesAndShowsItsModelsWarning)
{
    SetWorkflowType(6);
    ModelOf(4).SetBoolSetting(14, true);
    ModelOf(4).Commit();
    OpenView();
    for (int index = 0; index < view->GetPaneCount(); ++index) {
        const Tavrin::WorkflowStep* step = Tavrin::WorkflowNames::GetStep(6, index);
        // A status code of 0 is what the view takes for done, so the expectation is read from the
        // same model as the tick.
        EXPECT_EQ(view->GetPane(index).IsDone(), document->GetModel(step->modelKind)->GetStatus().code == 0)
            << "pane " << index;
    }
    // Fixed expectations beside the loop: one header with a tick and one without, so that a status
    // equal for all panes cannot pass.
    EXPECT_TRUE(view->GetPane(3).IsDone());
    EXPECT_FALSE(view->GetPane(2).IsDone());

    // A rho that is not a number: the rho model's check fails, and its header says so.
    ModelOf(19).SetDoubleSetting(90, 1.0);
    ModelOf(19).Commit();
    ModelOf(4).SetBoolSetting(14, false);
    ModelOf(4).Commit();
    // Turning setting 14 off again takes the tick away while the view is open, by the model's
    // publication alone.
    EXPECT_FALSE(view->GetPane(3).IsDone());
    ClickHeader(2);
    SetFocus(GetDlgItem(Content(2), 1266));
    // Selects the whole text, so that the typed letter replaces the number instead of joining it.
    SendDlgItemMessageW(Content(2), 1266, EM_SETSEL, 0, -1);
    standin::type_text(L"x");
    Run();
    EXPECT_TRUE(view->GetPane(2).HasTip());
    // Removes the letter before a digit is typed, which leaves the plain number 2 and a check that
    // passes.
    standin::press_key(VK_BACK);
    standin::type_text(L"2");
    Run();
    EXPECT_FALSE(view->GetPane(2).HasTip());
}

// Makes the view model lockable. The kind is chosen before the base set-up, because that is where
// the document is opened.
class LockedStep : public WorkflowHost {
protected:
    void SetUp() override
    {
        MakeLockableModels({Tavrin::WorkflowView::ViewModelKind});
        WorkflowHost::SetUp();
    }
};

// The lock stops the new step number, not the expansion: the step pane is still made, and the view
// still commits the model.
TEST_F(LockedStep, ALockedCurrentStepStaysWhileThePaneIsStillMadeAndTheModelPublished)
{
    SetWorkflowType(6);
    // The cast to a reference throws if the document made its own model, so the test cannot go on
    // with the wrong one.
    auto& model = dynamic_cast<LockableModel<9>&>(ViewModel());
    // Written straight to the field, so that step 4 is in place before the lock is set.
    model.step = 4;
    model.locked = {WorkflowView::CurrentStepId};
    OpenView();
    // Counted after opening, which may commit too, so that only the click's commits are compared.
    const int commits = model.commits;
    ClickHeader(2);
    EXPECT_NE(Content(2), nullptr);
    EXPECT_EQ(model.step, 4);
    EXPECT_GT(model.commits, commits);
}

// A view 150 high is too short for the eight panes of type 1, which gives the scroll bar a range
// to move in.
TEST_F(WorkflowViewTest, ScrollsByItsCodesWithinTheContent)
{
    SetWorkflowType(1);
    OpenView(340, 150);
    OWL::TLayoutWindow& layout = view->GetLayout();
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(layout.GetHandle(), SB_VERT, &info);
    const int page = static_cast<int>(info.nPage);
    // The furthest position: the content's height less one page, the limit to which Scroll clamps.
    const int end = info.nMax - page;
    // With end above page, position 1 + page is still within the range, as the paging cases below
    // need.
    ASSERT_GT(end, page) << "the content is longer than two pages";
    const auto position = [&] { return GetScrollPos(layout.GetHandle(), SB_VERT); };

    // The panes move with the content, and stay there when the layout is made again.
    EXPECT_EQ(RectIn(view->GetPane(0).m_hWnd, layout.GetHandle()).top, WorkflowView::Margin);
    SendMessageW(layout.GetHandle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    Run();
    EXPECT_EQ(position(), page);
    EXPECT_EQ(RectIn(view->GetPane(0).m_hWnd, layout.GetHandle()).top, WorkflowView::Margin - page);
    // An expansion lays the panes out again; the first one must still be placed by the scroll
    // position and not jump back to the top.
    ClickHeader(1);
    EXPECT_EQ(RectIn(view->GetPane(0).m_hWnd, layout.GetHandle()).top, WorkflowView::Margin - position());

    struct Case {
        UINT code;
        int from;
        int to;
    };
    // The cases cover plain steps, both limits and the codes that move nothing: a line up at 0
    // stays at 0, a page down from end - 1 stops at end, and SB_ENDSCROLL leaves 7 as it is.
    for (const Case c : {Case{SB_LINEDOWN, 0, 1}, Case{SB_LINEUP, 0, 0}, Case{SB_PAGEDOWN, 1, 1 + page},
                         Case{SB_PAGEUP, 1 + page, 1}, Case{SB_LINEDOWN, end, end}, Case{SB_PAGEDOWN, end - 1, end},
                         Case{SB_THUMBPOSITION, 5, 5}, Case{SB_TOP, end, 0}, Case{SB_ENDSCROLL, 7, 7}}) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " from " + std::to_string(c.from));
        // Moves only the scroll bar and not the panes, so the cases compare positions and no
        // rectangles.
        SetScrollPos(layout.GetHandle(), SB_VERT, c.from, FALSE);
        view->GetLayout().Scroll(c.code);
        EXPECT_EQ(position(), c.to);
    }
}

// With one pane in a view 700 high, the content less the page is negative, and the limit becomes
// 0. Each code must then leave both the position and the pane where they are.
TEST_F(WorkflowViewTest, ContentShorterThanThePageDoesNotScroll)
{
    SetWorkflowType(0);
    OpenView(340, 700);
    OWL::TLayoutWindow& layout = view->GetLayout();
    for (const UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_PAGEUP, SB_LINEUP}) {
        view->GetLayout().Scroll(code);
        EXPECT_EQ(GetScrollPos(layout.GetHandle(), SB_VERT), 0) << "code " << code;
    }
    EXPECT_EQ(RectIn(view->GetPane(0).m_hWnd, layout.GetHandle()).top, WorkflowView::Margin);
}

// The frame's WM_CLOSE, counted and kept from closing it.
int frameCloses = 0;
// The frame's own procedure, kept while CountingFrame stands in for it, both to pass messages on
// and to put it back.
WNDPROC frameProcedure = nullptr;

// Swallows WM_CLOSE, so that the frame and the view live through all three presses; every other
// message goes on to the frame's own procedure.
LRESULT CountingFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        ++frameCloses;
        return 0;
    }
    return CallWindowProcW(frameProcedure, window, message, wParam, lParam);
}

TEST_F(WorkflowViewTest, TheCloseGlyphClosesTheFrameOnlyWhenPressedAndReleasedOnIt)
{
    OpenView();
    const HWND frame = site->window();
    frameProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingFrame)));
    frameCloses = 0;
    const RECT glyph = view->GetGlyphRect();
    const POINT inside{(glyph.left + glyph.right) / 2, (glyph.top + glyph.bottom) / 2};
    // Twenty pixels left of the glyph at the same height, so still in the view's top band.
    const POINT outside{glyph.left - 20, inside.y};
    Press(view->GetHandle(), inside, outside);
    EXPECT_EQ(frameCloses, 0);
    // The capture must be given back although the button was released off the glyph.
    EXPECT_EQ(GetCapture(), nullptr);
    // A press outside takes no capture, so the release on the glyph does not count.
    Press(view->GetHandle(), outside, inside);
    EXPECT_EQ(frameCloses, 0);
    Press(view->GetHandle(), inside, inside);
    EXPECT_EQ(frameCloses, 1);
    // Puts the frame's own procedure back before TearDown closes the view.
    SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProcedure));
}

TEST_F(WorkflowViewTest, HelpAsksTheHostForTheCurrentStepsTopic)
{
    SetWorkflowType(6);
    OpenView();
    const auto helpAsked = [&] {
        const HWND help = GetDlgItem(view->GetHandle(), WorkflowView::HelpButtonId);
        RECT client{};
        GetClientRect(help, &client);
        const POINT centre{client.right / 2, client.bottom / 2};
        Press(help, centre, centre);
        // Away from the button, and later than a double click.
        standin::mouse_move(0, 0);
        standin::advance_clock(1000);
        Run();
        // The application object records what it was asked to show; the last entry belongs to this
        // click.
        return kymora::hostobjects::application_object()->shown().back();
    };
    ClickHeader(2);
    EXPECT_EQ(helpAsked(), L"help: pv_rho_large (TavrinHelp)");
    // With step 0 current, the help falls back to the general topic instead of that of the pane
    // still open.
    ViewModel().SetEnumSetting(WorkflowView::CurrentStepId, 0);
    ViewModel().Commit();
    EXPECT_EQ(helpAsked(), L"help: pv_workflows (TavrinHelp)");
}

// Tests both directions: a click on the box changes the setting, and a change of the setting moves
// the check mark.
TEST_F(WorkflowViewTest, TheCheckBoxFollowsAndSetsAutomaticTiling)
{
    OpenView();
    OWL::TCheckBox& box = view->GetTileViewsBox();
    EXPECT_EQ(box.IsChecked(), Tavrin::BoolSetting(&ViewModel(), WorkflowView::TileViewsId));
    const bool before = box.IsChecked();
    RECT client{};
    GetClientRect(box.GetHandle(), &client);
    // Near the left edge at half height, where the check mark's square stands.
    const POINT centre{8, client.bottom / 2};
    Press(box.GetHandle(), centre, centre);
    EXPECT_EQ(Tavrin::BoolSetting(&ViewModel(), WorkflowView::TileViewsId), !before);
    ViewModel().SetBoolSetting(WorkflowView::TileViewsId, before);
    ViewModel().Commit();
    EXPECT_EQ(box.IsChecked(), before);
}

// Reads single pixels in column 5, at 96 and 144 dots per inch. The rows are derived from the
// view's own band height, so the test holds for whatever font is measured.
TEST_F(WorkflowViewTest, PaintsItsBandsAndLinesAtTheComputedRows)
{
    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        OpenView(340, 500, dpi);
        const standin::Image image = standin::window_image(view->GetHandle());
        const int band = view->GetBandHeight();
        ASSERT_GT(band, 0);
        const int x = 5;
        EXPECT_EQ(image.color(x, band / 2), WorkflowView::BandColour);
        // The upper line is the last row of its band and the lower line the first row of its band,
        // so both lie next to the panes.
        EXPECT_EQ(image.color(x, band - 1), WorkflowView::BandLineColour);
        EXPECT_EQ(image.color(x, image.height - band), WorkflowView::BandLineColour);
        EXPECT_EQ(image.color(x, image.height - 2), WorkflowView::BandColour);
        EXPECT_EQ(image.color(x, band + 3), 0xFFFFFFu);
        CloseView();
    }
}

}  // namespace
}  // namespace workflow_tests
