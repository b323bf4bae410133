#pragma once

// The small borderless strip a grid shows under its vertical scroll bar: one toggle button
// with a PNG image, command 1006, whose state is the grid's follow-latest setting.

#include "controls/ux_gadget_window.h"
#include "platform/win32/gdiplus.h"

class UxCustomButtonGadget;

namespace TVF_Grid {

class SnapGadgetWindowBase : public VSKControls::UxBorderlessGadgetWindow {
public:
    static constexpr int ImageResource = 1005;

    explicit SnapGadgetWindowBase(OWL::TWindow* parent);

    UxCustomButtonGadget* Button() const { return m_button; }
    // The button's image; none when the PNG could not be loaded.
    Gdiplus::Bitmap* Image() const { return m_image; }
    // The pressed look, without a command.
    void SetToggle(bool pressed);

protected:
    void SetupWindow() override;
    void LayoutSession() override;
    bool EvEraseBkgnd(HDC dc);
    void CeFollowLatest(OWL::TCommandEnabler& enabler);

private:
    // Both belong to the window once set up: the image to the button, the button to the
    // window's gadget list, which deletes them in that order.
    Gdiplus::Bitmap* m_image = nullptr;
    UxCustomButtonGadget* m_button = nullptr;

    DECLARE_RESPONSE_TABLE(SnapGadgetWindowBase);
};

}  // namespace TVF_Grid
