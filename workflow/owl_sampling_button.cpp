/*
 * Places the host's sampling tool bar over a placeholder control and keeps it there by watching
 * the placeholder's own window messages.
 */
#include "workflow/owl_sampling_button.h"

#include "platform/win32/window.h"
#include "platform/win32/window_position.h"
#include "settings/vazordraw/sampling_control_pane.h"

namespace Tavrin {

OwlSamplingButton::OwlSamplingButton(HWND placeholder, IUnknown* host, std::function<void(bool)> stateChanged)
    : OWL::TWindow(static_cast<OWL::TWindow*>(nullptr)), m_pane(::GetParent(placeholder), nullptr)
{
    m_gadget = std::make_unique<DuvirEdo::SamplingControlPaneWin>(&m_pane, host);
    m_gadget->Create();
    AdoptControlWindow(placeholder);
    // Needs both the tool bar's window and the adopted placeholder, so it follows both steps.
    CoverPlaceholder();
    ::ShowWindow(placeholder, SW_HIDE);
    // Set last, so that the button's first state does not call back into a pane still starting.
    m_gadget->StateChanged = std::move(stateChanged);
}

// The tool bar holds a pointer to m_pane and has to go first.
OwlSamplingButton::~OwlSamplingButton() { m_gadget.reset(); }

void OwlSamplingButton::CoverPlaceholder()
{
    RECT place{};
    ::GetWindowRect(GetHandle(), &place);
    // A null source window means screen coordinates; the rectangle is mapped as two points.
    MapWindowPoints(nullptr, m_pane.GetHandle(), reinterpret_cast<POINT*>(&place), 2);
    m_gadget->MoveWindow(place);
}

LRESULT OwlSamplingButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OWL::TWindow::WindowProc(message, wParam, lParam);
    if (message == WM_WINDOWPOSCHANGED && m_gadget) CoverPlaceholder();
    return result;
}

}  // namespace Tavrin
