/*
 * Builds the zoom bar from gadgets and turns its commands into calls on the data pane, which holds
 * the zoom state. Button commands arrive through the response table, while the drop-down's preset
 * ids are caught in EvCommand and EvCommandEnable before the base class sees them. The enable
 * handlers ask the pane what is possible and refresh the tooltips. SetupWindow must have run
 * before the bar can report its height, since the ratio gadget is measured there.
 */
#include "settings/vazordraw/zoom_control_win.h"

#include <cwchar>
#include <memory>

#include "controls/ux_button_gadget.h"
#include "controls/ux_menu_gadget.h"
#include "foundation/module_instance.h"
#include "platform/win32/gdi_text.h"
#include "settings/vazordraw/data_pane.h"
#include "settings/vazordraw/zoom_ratios.h"
#include "views/module_text.h"

namespace VazorDraw {
namespace {

// Sent to the parent window with a stage in wParam: 0 and then 1 on a press, 1 again on release.
constexpr UINT VazorBarPressed = WM_USER + 1;

// The tooltip texts of the bar's commands.
const wchar_t* Tooltip(UINT id)
{
    switch (id) {
    case ZoomControlWin::CompressId:
        return Tavrin::ModuleText(26007).CStr();
    case ZoomControlWin::ExpandId:
        return Tavrin::ModuleText(26006).CStr();
    case ZoomControlWin::ShowLatestToggleId:
        return Tavrin::ModuleText(26009).CStr();
    case ZoomControlWin::FitTracesId:
        return Tavrin::ModuleText(26011).CStr();
    // ShowLatestId ends up here.
    default:
        return Tavrin::ModuleText(26014).CStr();
    }
}

UxSizableButtonGadget* ImageButton(int id)
{
    // One number serves as both the command id and the resource id of the image, so the two must
    // be changed together.
    return new UxSizableButtonGadget(id, OWL::TResId(id), OWL::TButtonGadget::Command);
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ZoomControlWin, VSKControls::UxNoEraseGadgetWindow)
EV_WM_SIZE,
EV_COMMAND(109, CmCompress),
EV_COMMAND_ENABLE(109, CeCompress),
EV_COMMAND(103, CmExpand),
EV_COMMAND_ENABLE(103, CeExpand),
EV_COMMAND(102, CmToggleShowLatest),
EV_COMMAND_ENABLE(102, CeToggleShowLatest),
EV_COMMAND(2149, CmShowLatestNow),
EV_COMMAND_ENABLE(2149, CeShowLatestNow),
EV_COMMAND(213, CmFitTraces),
EV_COMMAND_ENABLE(213, CeFitTraces),
EV_COMMAND_ENABLE(214, CeRatio),
EV_WM_INITMENUPOPUP,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
END_RESPONSE_TABLE;
// clang-format on

ZoomControlWin::ZoomControlWin(OWL::TWindow* parent, DataPane& owner, ULONG style)
    : VSKControls::UxNoEraseGadgetWindow(parent), m_owner(owner), m_ownerWindow(parent)
{
    // Set here because the style is read when the window is created, which comes after
    // construction.
    if ((style & ClipSiblings) != 0) Attr.Style |= WS_CLIPSIBLINGS;
    m_compress = ImageButton(CompressId);
    const OWL::TMenu menu(VSK::ModuleInstance(), L"XCOMPRESSEXPAND");
    m_ratio = new VSK::UxButtonMenuGadget(menu, this, nullptr, UxSizableButtonGadget::ButtonThemeClass,
                                          OWL::TButtonTextGadget::sText, OWL::TButtonGadget::Command, true,
                                          OWL::TButtonGadget::Up, false, 8, L"");
    // CeRatio hands its tooltip to the enabler as text; without this setting that text would take
    // the place of the ratio.
    m_ratio->SetKeepsOwnText(true);
    m_expand = ImageButton(ExpandId);
    // The order of insertion is the order on the bar: compress, ratio, expand, then the optional
    // buttons.
    for (OWL::TGadget* gadget : {static_cast<OWL::TGadget*>(m_compress), static_cast<OWL::TGadget*>(m_ratio),
                                 static_cast<OWL::TGadget*>(m_expand)})
        Insert(*gadget);
    // Without their style bits these pointers stay null, so code that uses m_showLatest has to
    // test it first.
    if ((style & WithShowLatest) != 0) Insert(*(m_showLatest = ImageButton(ShowLatestId)));
    if ((style & WithFitTraces) != 0) Insert(*(m_fitTraces = ImageButton(FitTracesId)));
}

void ZoomControlWin::SetupWindow()
{
    // Comes first because the measuring below needs the window's handle.
    VSKControls::UxNoEraseGadgetWindow::SetupWindow();
    // The ratio keeps the width of its widest text, measured as the window draws it.
    const wchar_t* widest = L" 5000:1 ";
    const HDC dc = GetDC(GetHandle());
    const HGDIOBJ previous = SelectObject(dc, GetFont().GetHandle());
    SIZE text{};
    GetTextExtentPoint32W(dc, widest, static_cast<int>(std::wcslen(widest)), &text);
    // The old font goes back before the DC is released, as GDI requires of selected objects.
    SelectObject(dc, previous);
    ReleaseDC(GetHandle(), dc);
    // With shrink-wrap on, the base gadget reports only its margins and borders, which are added
    // to the text size. The qualified call passes over the menu gadget's own measure. Shrink-wrap
    // is then turned off so that the gadget keeps the bounds set here instead of following its
    // current text.
    m_ratio->SetShrinkWrap(true, true);
    SIZE frame{};
    m_ratio->OWL::TGadget::GetDesiredSize(frame);
    m_ratio->SetShrinkWrap(false, false);
    m_ratioHeight = text.cy + frame.cy;
    m_ratio->SetBounds({0, 0, text.cx + frame.cx, m_ratioHeight});
    // Lays the bar out again, now that the ratio gadget has its final size.
    LayoutSession();
}

void ZoomControlWin::MoveWindow(const RECT& rect)
{
    // Before the window exists the call is dropped, not remembered, so the caller must position
    // the bar again after creation.
    if (!IsWindow()) return;
    ShowWindow(IsRectEmpty(&rect) ? SW_HIDE : SW_SHOW);
    // The last argument suppresses the repaint; a caller that needs one asks for it through
    // Invalidate.
    OWL::TWindow::MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, false);
}

bool ZoomControlWin::IsEnabled() const { return IsWindow() && IsWindowEnabled(); }

void ZoomControlWin::Enable(bool enable)
{
    if (IsWindow()) EnableWindow(enable);
}

VSK::String ZoomControlWin::FormatRatio(LONGLONG numerator, LONGLONG denominator) const
{
    // The qualification selects the free function; without it this method would call itself.
    return VazorDraw::FormatRatio(numerator, denominator);
}

void ZoomControlWin::ShowRatio(const VSK::Rational& ratio)
{
    SetRatioText(FormatRatio(ratio.Numerator(), ratio.Denominator()));
}

void ZoomControlWin::GetDesiredSize(SIZE* size) const
{
    if (size == nullptr) return;
    // The cast is needed because OWL's method is not const. Its width is kept and only the height
    // is replaced below, which gives 0 until SetupWindow has run.
    const_cast<ZoomControlWin*>(this)->OWL::TGadgetWindow::GetDesiredSize(*size);
    // The ratio's height as set up: the bar's layout may have given the gadget another.
    size->cy = m_ratioHeight;
}

void ZoomControlWin::SetRatioText(const VSK::String& text)
{
    m_ratio->SetText(text.CStr(), false);
    m_ratio->Invalidate();
}

void ZoomControlWin::SetFitTracesTooltip(const VSK::String& text) { FitTracesTooltip = text.CStr(); }

void ZoomControlWin::SetShowLatestState(bool state)
{
    // State 3 is shown only while the pane shows the latest data and the caller passes false;
    // otherwise the button returns to 0.
    if (m_showLatest != nullptr) m_showLatest->SetHoverState(m_owner.ShowsLatest() && !state ? 3 : 0);
}

VSK::Rational ZoomControlWin::RatioForCommand(UINT id) const
{
    return PresetRatio(id).value_or(VSK::Rational(0));
}

void ZoomControlWin::Invalidate() { OWL::TWindow::Invalidate(true); }

LRESULT ZoomControlWin::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    // A null control means the command came from a menu rather than a child control. Other
    // commands go on to the response table.
    if (control == nullptr && id >= FirstPresetCommand && id < PresetCommandEnd) {
        m_owner.ApplyPreset(id);
        return 0;
    }
    return VSKControls::UxNoEraseGadgetWindow::EvCommand(id, control, notifyCode);
}

void ZoomControlWin::EvCommandEnable(OWL::TCommandEnabler& enabler)
{
    const UINT id = enabler.GetId();
    if (id >= FirstPresetCommand && id < PresetCommandEnd) {
        enabler.SetCheck(m_owner.PresetChecked(id) ? OWL::TCommandEnabler::Checked : OWL::TCommandEnabler::Unchecked);
        // Marked as handled because the response table has no entry for the preset ids.
        enabler.SetHandled();
        return;
    }
    VSKControls::UxNoEraseGadgetWindow::EvCommandEnable(enabler);
}

void ZoomControlWin::EvSize(UINT sizeType, const SIZE& size)
{
    VSKControls::UxNoEraseGadgetWindow::EvSize(sizeType, size);
}

void ZoomControlWin::EvInitMenuPopup(HMENU menu, UINT, bool)
{
    // The pane fills the menu as it opens, with ids from the range that EvCommand and
    // EvCommandEnable recognise.
    m_owner.BuildPresetMenu(menu, FirstPresetCommand, PresetCommandEnd);
}

void ZoomControlWin::TellParent(WPARAM stage) const
{
    // SendMessage returns only once the parent has dealt with the stage, so the mouse handlers can
    // rely on that before they go on.
    if (OWL::TWindow* parent = GetParent(); parent != nullptr && parent->IsWindow())
        parent->SendMessage(VazorBarPressed, stage, 0);
}

void ZoomControlWin::EvLButtonDown(UINT modifiers, const POINT& point)
{
    // Both stages reach the parent before the gadgets see the press.
    TellParent(0);
    TellParent(1);
    VSKControls::UxNoEraseGadgetWindow::EvLButtonDown(modifiers, point);
}

void ZoomControlWin::EvLButtonUp(UINT modifiers, const POINT& point)
{
    // Focus goes back to the pane's window before the base class handles the release.
    if (m_ownerWindow != nullptr && m_ownerWindow->IsWindow()) m_ownerWindow->SetFocus();
    TellParent(1);
    VSKControls::UxNoEraseGadgetWindow::EvLButtonUp(modifiers, point);
}

void ZoomControlWin::CmCompress() { m_owner.ZoomStep(false); }

void ZoomControlWin::CmExpand() { m_owner.ZoomStep(true); }

void ZoomControlWin::CmToggleShowLatest()
{
    // The state before the click decides: a raised button turns the mode on, a pressed one turns
    // it off. Without the button the command can only turn it on.
    const bool up = m_showLatest == nullptr || m_showLatest->GetButtonState() == OWL::TButtonGadget::Up;
    m_owner.SetShowLatest(up, true);
}

void ZoomControlWin::CmShowLatestNow() { m_owner.ShowLatestNow(); }

void ZoomControlWin::CmFitTraces() { m_owner.FitAllTraces(0); }

void ZoomControlWin::CeCompress(OWL::TCommandEnabler& enabler)
{
    // CanDo takes 1 for expand, 2 for compress, 3 for the ratio list and 4 for fitting the traces.
    enabler.Enable(m_owner.CanDo(2));
    SetTooltip(enabler, Tooltip(CompressId));
}

void ZoomControlWin::CeExpand(OWL::TCommandEnabler& enabler)
{
    const bool can = m_owner.CanDo(1);
    enabler.Enable(can);
    SetTooltip(enabler, Tooltip(ExpandId));
    // The gadget is set directly as well as through the enabler, with the same answer for both.
    m_expand->SetEnabled(can);
}

void ZoomControlWin::CeRatio(OWL::TCommandEnabler& enabler)
{
    enabler.Enable(m_owner.CanDo(3));
    // The gadget keeps the ratio as its text.
    SetTooltip(enabler, Tavrin::ModuleText(26008).CStr());
}

void ZoomControlWin::CeFitTraces(OWL::TCommandEnabler& enabler)
{
    enabler.Enable(m_owner.CanDo(4));
    // A text given through SetFitTracesTooltip wins over the standard one.
    SetTooltip(enabler, FitTracesTooltip.empty() ? Tooltip(FitTracesId) : FitTracesTooltip.c_str());
}

void ZoomControlWin::CeToggleShowLatest(OWL::TCommandEnabler& enabler)
{
    enabler.Enable(true);
    SetTooltip(enabler, Tooltip(ShowLatestToggleId));
}

void ZoomControlWin::CeShowLatestNow(OWL::TCommandEnabler& enabler)
{
    enabler.Enable(true);
    SetTooltip(enabler, Tooltip(ShowLatestId));
}

}  // namespace VazorDraw
