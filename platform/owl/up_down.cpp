/*
 * Wraps the up-down control's messages as methods and links the control to its buddy once both
 * windows exist.
 */
#include "platform/owl/up_down.h"

namespace OWL {

TUpDown::TUpDown(TWindow* parent, int id, int x, int y, int w, int h, TWindow* buddy,
                 TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module), m_buddy(buddy)
{
    // UDS_SETBUDDYINT makes the control write its position into the buddy's text; UDS_ALIGNRIGHT
    // puts it at the buddy's right edge.
    Attr.Style = (Attr.Style & ~WS_TABSTOP) | UDS_SETBUDDYINT | UDS_ALIGNRIGHT;
}

TUpDown::TUpDown(TWindow* parent, int resourceId, TWindow* buddy, TModule* module)
    : TControl(parent, resourceId, module), m_buddy(buddy)
{
}

void TUpDown::SetupWindow()
{
    TControl::SetupWindow();
    // A buddy constructed after this control may have no window yet, and then stays unlinked until
    // SetBuddy is called.
    if (m_buddy != nullptr && m_buddy->GetHandle() != nullptr) SetBuddy(m_buddy->GetHandle());
}

void TUpDown::GetRange(int& lower, int& upper) const
{
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

int TUpDown::SetPos(int position) const
{
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, position));
}

HWND TUpDown::SetBuddy(HWND buddy) const
{
    return reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy)));
}

}  // namespace OWL
