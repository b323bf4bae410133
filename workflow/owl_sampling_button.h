#pragma once

// The host's sampling start/stop button on a step pane: an OWL window over a placeholder
// control, which makes the host's sampling tool bar a child of the pane on the placeholder's
// rectangle and hides the placeholder. The tool bar follows the placeholder when the pane's
// layout moves it, and calls the pane back with the sampling state after every change of its
// button.

#include <functional>
#include <memory>

#include "platform/com/unknown.h"
#include "platform/owl/window.h"

namespace DuvirEdo {
class SamplingControlPaneWin;
}

namespace Tavrin {

class OwlSamplingButton : public OWL::TWindow {
public:
    // `host` gives the host's sampling commands, state and messages; without it the button
    // stays disabled.
    OwlSamplingButton(HWND placeholder, IUnknown* host, std::function<void(bool sampling)> stateChanged);
    ~OwlSamplingButton() override;
    OwlSamplingButton(const OwlSamplingButton&) = delete;
    OwlSamplingButton& operator=(const OwlSamplingButton&) = delete;

    DuvirEdo::SamplingControlPaneWin* Gadget() const { return m_gadget.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CoverPlaceholder();

    OWL::TWindow m_pane;
    std::unique_ptr<DuvirEdo::SamplingControlPaneWin> m_gadget;
};

}  // namespace Tavrin
