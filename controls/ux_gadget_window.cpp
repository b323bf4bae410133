/*
 * Keeps a visual style handle and the mouse tracking state for a window of gadgets. The theme
 * handle is taken in the constructor, replaced when the theme changes and given back in the
 * destructor. The tracking flag links the two mouse handlers: a move asks Windows for one leave
 * message, and the leave clears the flag so that the next move asks again.
 */
#include "controls/ux_gadget_window.h"

#include "controls/ux_button_gadget.h"
#include "foundation/linking_utils.h"
#include "foundation/system_version.h"
#include "platform/win32/cursor.h"
#include "platform/win32/input.h"

namespace VSKControls {

// clang-format off
DEFINE_RESPONSE_TABLE1(UxGadgetWindow, OWL::TGadgetWindow)
EV_MESSAGE(WM_THEMECHANGED, EvThemeChanged),
EV_WM_MOUSEMOVE,
EV_WM_MOUSELEAVE,
END_RESPONSE_TABLE;

// Answering the erase message with true tells Windows that the background is done, so the default
// erase does not run before the gadgets paint.
DEFINE_RESPONSE_TABLE1(UxNoEraseGadgetWindow, UxBorderlessGadgetWindow)
EV_WM_ERASEBKGND,
END_RESPONSE_TABLE;
// clang-format on

UxGadgetWindow::UxGadgetWindow(OWL::TWindow* parent, OWL::TFont* font)
    : OWL::TGadgetWindow(parent, Horizontal, font)
{
    // There is no window yet: the theme opens for none.
    if (VSK::IsWindowsXPOrLater())
        m_theme = VSKLinkingUtils::UxThemeDLL::Instance().OpenThemeData(nullptr, L"BUTTON");
}

UxGadgetWindow::~UxGadgetWindow() { CloseTheme(); }

// The null test and the reset let this run again, as when the destructor follows a theme change
// that opened no theme.
void UxGadgetWindow::CloseTheme()
{
    if (m_theme == nullptr) return;
    VSKLinkingUtils::UxThemeDLL::Instance().CloseThemeData(m_theme);
    m_theme = nullptr;
}

LRESULT UxGadgetWindow::EvThemeChanged(WPARAM, LPARAM)
{
    CloseTheme();
    if (VSK::IsWindowsXPOrLater())
        m_theme = VSKLinkingUtils::UxThemeDLL::Instance().OpenThemeData(
            GetHandle(), m_themeClass == ButtonThemeClass ? L"BUTTON" : L"TOOLBAR");
    LayoutSession();
    return m_theme != nullptr ? TRUE : FALSE;
}

// The gadgets of this class library take points in the window's client coordinates.
void UxGadgetWindow::EvMouseMove(UINT modifiers, const POINT& point)
{
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), 0};
        m_tracking = TrackMouseEvent(&track) != FALSE;
    }
    if (auto* gadget = dynamic_cast<UxSizableButtonGadget*>(GadgetFromPoint(point))) {
        gadget->MouseEnter(modifiers, point);
        Invalidate(true);
    }
    OWL::TGadgetWindow::EvMouseMove(modifiers, point);
}

void UxGadgetWindow::EvMouseLeave()
{
    if (auto* gadget = dynamic_cast<UxSizableButtonGadget*>(AtMouse())) {
        // WM_MOUSELEAVE carries no position, so the cursor's is read and brought to client
        // coordinates.
        POINT point{};
        GetCursorPos(&point);
        gadget->MouseLeave(0, ScreenToClient(point));
    }
    m_tracking = false;
}

UxBorderlessGadgetWindow::UxBorderlessGadgetWindow(OWL::TWindow* parent, OWL::TFont* font)
    : UxGadgetWindow(parent, font)
{
    // The style goes into Attr before the window exists, so that creation uses it.
    Attr.Style = (Attr.Style & ~WS_BORDER) | WS_CHILD;
}

UxNoEraseGadgetWindow::UxNoEraseGadgetWindow(OWL::TWindow* parent, OWL::TFont* font)
    : UxBorderlessGadgetWindow(parent, font)
{
}

}  // namespace VSKControls
