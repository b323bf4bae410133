/*
 * Runs a popup menu from a button gadget and handles the press around it. In plain mode a left
 * press tracks the menu until it closes, so the press begins and ends within one call. In split
 * mode the left button goes to the base button and the right one drops the menu. A release cancels
 * a press that is still held. A separate lookup finds menu resources by language.
 */
#include "controls/ux_menu_gadget.h"

#include "platform/owl/gadget_window.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/resource.h"

namespace VSK {
namespace {

constexpr std::size_t MaxItemText = 512;

}  // namespace

UxMenuGadget::UxMenuGadget(const OWL::TMenu& menu, OWL::TWindow* owner, Gdiplus::Bitmap* image,
                           int themeClass, TStyle style, TType type, bool enabled, TState state,
                           bool sharedGlyph, UINT numChars)
    : UxCustomButtonGadget(GadgetId, image, themeClass, style, type, enabled, state, sharedGlyph,
                           numChars),
      m_popupMenu(std::make_unique<OWL::TPopupMenu>(menu)),
      m_owner(owner)
{
    SetShrinkWrap(true, true);
    std::wstring first = m_popupMenu->GetMenuString(0, MF_BYPOSITION);
    if (first.size() > MaxItemText) first.resize(MaxItemText);
    if (!first.empty()) SetText(first.c_str(), true);
    SetAlign(aCenter);
    // The count follows the text as it now stands and overrides the constructor's `numChars`.
    NumChars = static_cast<UINT>(Text.size());
}

UxMenuGadget::~UxMenuGadget() = default;

void UxMenuGadget::LButtonDown(UINT modifiers, const POINT& point)
{
    if (m_split) {
        UxCustomButtonGadget::LButtonDown(modifiers, point);
        return;
    }
    DropMenu(TPM_VERTICAL, false, point);
}

void UxMenuGadget::LButtonUp(UINT modifiers, const POINT& point)
{
    if (m_split) UxCustomButtonGadget::LButtonUp(modifiers, point);
    if (Pressed) CancelPressed(point, false);
}

void UxMenuGadget::RButtonDown(UINT, const POINT& point)
{
    if (m_split) DropMenu(0, true, point);
}

void UxMenuGadget::RButtonUp(UINT, const POINT& point)
{
    if (Pressed) CancelPressed(point, false);
}

void UxMenuGadget::DropMenu(UINT flags, bool below, const POINT& point)
{
    if (Window == nullptr || Window->GetHandle() == nullptr) return;
    BeginPressed(point);
    const POINT topLeft = Window->ClientToScreen({Bounds.left, Bounds.top});
    const POINT bottomRight = Window->ClientToScreen({Bounds.right, Bounds.bottom});
    const TPMPARAMS params{sizeof(TPMPARAMS), {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}};
    // The call returns once the menu has closed. Without TPM_RETURNCMD its answer tells only
    // whether tracking succeeded; the chosen command goes to the owner window as a message.
    // `params` gives the gadget's screen rectangle as the area to keep uncovered.
    m_lastResult = TrackPopupMenuEx(m_popupMenu->GetHandle(), flags, topLeft.x,
                                    below ? bottomRight.y : topLeft.y,
                                    m_owner != nullptr ? m_owner->GetHandle() : nullptr, &params);
    MSG pending{};
    // The closing click may still be queued for this window. It is looked at without removal
    // first, so a click elsewhere in the window stays queued; one on the gadget is taken out, and
    // GetMessageW need not wait for it.
    if (PeekMessageW(&pending, Window->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) &&
        PtIn({GET_X_LPARAM(pending.lParam), GET_Y_LPARAM(pending.lParam)}))
        GetMessageW(&pending, Window->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN);
    if (Pressed) CancelPressed(point, false);
}

UxButtonMenuGadget::UxButtonMenuGadget(const OWL::TMenu& menu, OWL::TWindow* owner,
                                       Gdiplus::Bitmap* image, int themeClass, TStyle style,
                                       TType type, bool enabled, TState state, bool sharedGlyph,
                                       UINT numChars, const wchar_t* text)
    : UxMenuGadget(menu, owner, image, themeClass, style, type, enabled, state, sharedGlyph,
                   numChars)
{
    if (text != nullptr && *text != L'\0') {
        SetText(text, false);
        Invalidate(true);
    }
    // Height still follows the content; width no longer does.
    SetShrinkWrap(false, true);
}

// Only the holder is deleted: what LoadResource gives belongs to the module and needs no freeing.
void MenuResourceDeleter::operator()(MenuResource* resource) const
{
    resource->handle = nullptr;
    resource->data = nullptr;
    delete resource;
}

MenuResourcePtr FindMenuResource(LPCWSTR name, WORD language, HINSTANCE module)
{
    MenuResourcePtr holder(new MenuResource);
    HRSRC found = FindResourceExW(module, RT_MENU, name, language);
    // FindResourceW takes the name before the type, the reverse of FindResourceExW.
    if (found == nullptr) found = FindResourceW(module, name, RT_MENU);
    if (found != nullptr) {
        holder->handle = LoadResource(module, found);
        holder->data = LockResource(holder->handle);
    }
    return holder;
}

}  // namespace VSK
