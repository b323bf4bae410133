/*
 * Turns clicks on two small button bars into calls on the preview pane that owns the data. The
 * response tables route each button's command id to a Cm method, which passes it on to the pane,
 * while the matching Ce methods refresh the button's enabled state and tooltip from the pane's
 * sampler, the button states and the enabled mask. The button ids double as the pane's own state
 * and layout values, so the two sets must stay equal. Presses and releases of the mouse are also
 * reported to the parent window.
 */
#include "settings/vazordraw/preview_control_win.h"

#include "controls/ux_button_gadget.h"
#include "settings/vazordraw/preview_data_pane.h"
#include "views/module_text.h"

namespace {

constexpr UINT VazorBarPressed = WM_USER + 1;
// The hardware named where sampling is not available.
constexpr const wchar_t* HardwareName = L"Tessabox";

// A borderless gap between button groups.
class GapGadget : public OWL::TGadget {
public:
    explicit GapGadget(int id) : OWL::TGadget(id) {}
    void GetDesiredSize(SIZE& size) override { size = {6, 6}; }
};

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(FixedGadgetWindow, OWL::TGadgetWindow)
EV_WM_ERASEBKGND,
END_RESPONSE_TABLE;
// clang-format on

FixedGadgetWindow::FixedGadgetWindow(OWL::TWindow* parent, TTileDirection direction, OWL::TFont* font)
    : OWL::TGadgetWindow(parent, direction, font)
{
}

bool FixedGadgetWindow::EvEraseBkgnd(HDC dc)
{
    return DefaultProcessing(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
}

namespace VazorDraw {

PreviewBarBase::PreviewBarBase(OWL::TWindow* parent, PreviewDataPane* owner, TTileDirection direction)
    : FixedGadgetWindow(parent, direction), Owner(owner)
{
}

void PreviewBarBase::EvLButtonDown(UINT modifiers, const POINT& point)
{
    // SendMessage returns only after the parent has handled the notice, so the parent knows of the
    // press before the gadget window acts on it. The release below keeps the same order.
    if (OWL::TWindow* parent = GetParent(); parent != nullptr && parent->IsWindow())
        parent->SendMessage(VazorBarPressed, 0, 0);
    OWL::TGadgetWindow::EvLButtonDown(modifiers, point);
}

void PreviewBarBase::EvLButtonUp(UINT modifiers, const POINT& point)
{
    if (OWL::TWindow* parent = GetParent(); parent != nullptr && parent->IsWindow())
        parent->SendMessage(VazorBarPressed, 1, 0);
    OWL::TGadgetWindow::EvLButtonUp(modifiers, point);
}

UxSizableButtonGadget* PreviewBarBase::AddButton(int id, int glyph, bool exclusive)
{
    auto* button = new UxSizableButtonGadget(id, OWL::TResId(glyph),
                                             exclusive ? OWL::TButtonGadget::Exclusive : OWL::TButtonGadget::NonExclusive);
    // The gadget window owns what is inserted and deletes it, so the pointer returned is only
    // borrowed.
    Insert(*button);
    return button;
}

void PreviewBarBase::MoveWindow(const RECT& rect)
{
    // Edges become a position and a size: left 10 and right 110 give a width of 100. The last
    // argument asks for no repaint.
    OWL::TWindow::MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, false);
}

bool PreviewBarBase::IsEnabled() const { return IsWindow() && IsWindowEnabled(); }

void PreviewBarBase::GetDesiredSize(SIZE* size) const
{
    // The OWL method is not const, hence the cast; the qualified name calls the base version
    // directly.
    if (size != nullptr) const_cast<PreviewBarBase*>(this)->OWL::TGadgetWindow::GetDesiredSize(*size);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(PreviewControlWin, FixedGadgetWindow)
EV_COMMAND(100, CmVazorView),
EV_COMMAND_ENABLE(100, CeVazorView),
EV_COMMAND(101, CmStart),
EV_COMMAND_ENABLE(101, CeStart),
EV_COMMAND(102, CmPause),
EV_COMMAND_ENABLE(102, CePause),
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
END_RESPONSE_TABLE;
// clang-format on

PreviewControlWin::PreviewControlWin(OWL::TWindow* parent, PreviewDataPane* owner, ULONG style)
    : PreviewBarBase(parent, owner, Horizontal)
{
    // The button starts down to match the pane, whose sampling state starts as the vazor view.
    if ((style & WithoutVazorView) == 0)
        AddButton(VazorViewId, 106, true)->SetButtonState(OWL::TButtonGadget::Down);
    AddButton(StartId, 107, true);
    AddButton(PauseId, 108, true);
}

UxSizableButtonGadget* PreviewControlWin::Button(int id) const
{
    // Null when the bar was made without that button, so callers test the result.
    return dynamic_cast<UxSizableButtonGadget*>(GadgetWithId(id));
}

void PreviewControlWin::Enable(bool enable)
{
    // The buttons take the state even before the window exists; only the window's own part is
    // skipped then.
    for (int id : {VazorViewId, StartId, PauseId})
        if (UxSizableButtonGadget* button = Button(id)) button->SetEnabled(enable);
    if (IsWindow()) EnableWindow(enable);
}

// Takes the same path as a click on the vazor view button, so the pane changes its state and tells
// its observers. It works without that button too.
void PreviewControlWin::Reset() { Command(VazorViewId); }

void PreviewControlWin::Command(int id)
{
    // Radio-like: the button of the state asked for is the one down.
    for (int button : {VazorViewId, StartId, PauseId})
        if (UxSizableButtonGadget* gadget = Button(button))
            gadget->SetButtonState(button == id ? OWL::TButtonGadget::Down : OWL::TButtonGadget::Up);
    // The id goes to the pane unchanged as the sampling state asked for.
    if (Owner != nullptr) Owner->SamplingCommand(id);
}

void PreviewControlWin::CeVazorView(OWL::TCommandEnabler& enabler)
{
    enabler.Enable(true);
    SetTooltip(enabler, Tavrin::ModuleText(26003).CStr());
}

void PreviewControlWin::CeStart(OWL::TCommandEnabler& enabler)
{
    if (Owner == nullptr) return;
    if (Owner->GetSampler() == nullptr) {
        enabler.Enable(false);
        // Without a sampler the tooltip names the hardware instead of describing the command.
        SetTooltip(enabler, Tavrin::ModuleTextWith(26010, HardwareName).CStr());
    } else {
        enabler.Enable(true);
        SetTooltip(enabler, Tavrin::ModuleText(26004).CStr());
    }
}

void PreviewControlWin::CePause(OWL::TCommandEnabler& enabler)
{
    if (Owner == nullptr) return;
    const UxSizableButtonGadget* view = Button(VazorViewId);
    // A bar made without the vazor view button counts it as up; otherwise its pause button could
    // never be enabled.
    const bool viewUp = view == nullptr || view->GetButtonState() == OWL::TButtonGadget::Up;
    enabler.Enable(Owner->GetSampler() != nullptr && viewUp);
    SetTooltip(enabler, Tavrin::ModuleText(26005).CStr());
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TraceControlWin, FixedGadgetWindow)
EV_COMMAND(2, CmStack),
EV_COMMAND_ENABLE(2, CeStack),
EV_COMMAND(4, CmOverlay),
EV_COMMAND_ENABLE(4, CeOverlay),
EV_COMMAND(8, CmSourceOnly),
EV_COMMAND_ENABLE(8, CeSourceOnly),
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
END_RESPONSE_TABLE;
// clang-format on

TraceControlWin::TraceControlWin(OWL::TWindow* parent, PreviewDataPane* owner, ULONG enabledMask)
    : PreviewBarBase(parent, owner, Vertical), EnabledMask(enabledMask)
{
    AddButton(StackId, 209, true);
    // Overlay starts down, in step with LastLayout being 0. The source-only button is not
    // exclusive, so it switches on and off independently of the other two.
    AddButton(OverlayId, 210, true)->SetButtonState(OWL::TButtonGadget::Down);
    Insert(*new GapGadget(30000));
    AddButton(SourceOnlyId, 211, false);
}

void TraceControlWin::SetupWindow()
{
    FixedGadgetWindow::SetupWindow();
    // Applies the mask given to the constructor, once the base class has set the window up.
    EnableButtons(EnabledMask);
}

UxSizableButtonGadget* TraceControlWin::Button(int id) const
{
    return dynamic_cast<UxSizableButtonGadget*>(GadgetWithId(id));
}

void TraceControlWin::Enable(bool enable)
{
    // Only the window changes here; the buttons keep the states that the mask gave them.
    if (IsWindow()) EnableWindow(enable);
}

void TraceControlWin::EnableButtons(ULONG mask)
{
    // Kept because the Ce methods test it again whenever they run; without this they would undo
    // the states set below.
    EnabledMask = mask;
    // Each id is its own mask bit: mask 6 enables stack (2) and overlay (4) and disables source
    // only (8).
    for (int id : {StackId, OverlayId, SourceOnlyId})
        if (UxSizableButtonGadget* button = Button(id)) button->SetEnabled((mask & static_cast<ULONG>(id)) != 0);
}

bool TraceControlWin::SourceOnlyUp() const
{
    const UxSizableButtonGadget* button = Button(SourceOnlyId);
    return button == nullptr || button->GetButtonState() == OWL::TButtonGadget::Up;
}

void TraceControlWin::CmStack()
{
    if (Owner != nullptr) Owner->SetTraceLayout(StackId, 0);
    // Remembered so that CmSourceOnly can return to this layout when its button comes up.
    LastLayout = 1;
}

void TraceControlWin::CmOverlay()
{
    if (Owner != nullptr) Owner->SetTraceLayout(OverlayId, 0);
    LastLayout = 0;
}

void TraceControlWin::CmSourceOnly()
{
    if (Owner == nullptr) return;
    // The button has already changed when the command arrives, so down means that the source trace
    // alone was just asked for.
    if (!SourceOnlyUp()) {
        Owner->SetTraceLayout(SourceOnlyId, 1);
        return;
    }
    Owner->SetTraceLayout(SourceOnlyId, 2);
    // After stack, source only on and source only off, the pane receives (2, 0), (8, 1), (8, 2)
    // and again (2, 0). All traces are back before the layout is applied and the lanes are scaled.
    LastLayout == 1 ? CmStack() : CmOverlay();
}

void TraceControlWin::CeStack(OWL::TCommandEnabler& enabler)
{
    // Stack and overlay are blocked while the source trace is shown alone.
    enabler.Enable(SourceOnlyUp() && (EnabledMask & StackId) != 0);
    SetTooltip(enabler, Tavrin::ModuleText(26000).CStr());
}

void TraceControlWin::CeOverlay(OWL::TCommandEnabler& enabler)
{
    enabler.Enable(SourceOnlyUp() && (EnabledMask & OverlayId) != 0);
    SetTooltip(enabler, Tavrin::ModuleText(26001).CStr());
}

void TraceControlWin::CeSourceOnly(OWL::TCommandEnabler& enabler)
{
    // Depends on the mask alone, so that the button can be released again while it is down.
    enabler.Enable((EnabledMask & SourceOnlyId) != 0);
    SetTooltip(enabler, Tavrin::ModuleText(26002).CStr());
}

}  // namespace VazorDraw
