#include "tableview/snap_gadget_window.h"

#include <memory>

#include "controls/gdiplus_bitmap_resource.h"
#include "controls/ux_button_gadget.h"
#include "foundation/linking_utils.h"

namespace TVF_Grid {

// clang-format off
DEFINE_RESPONSE_TABLE1(SnapGadgetWindowBase, VSKControls::UxBorderlessGadgetWindow)
EV_WM_ERASEBKGND,
EV_COMMAND_ENABLE(1006, CeFollowLatest),
END_RESPONSE_TABLE;
// clang-format on

SnapGadgetWindowBase::SnapGadgetWindowBase(OWL::TWindow* parent)
    : VSKControls::UxBorderlessGadgetWindow(parent)
{
}

void SnapGadgetWindowBase::SetupWindow()
{
    // The gadget starts GDI+, which the image needs.
    auto button = std::make_unique<UxCustomButtonGadget>(
        1006, nullptr, UxSizableButtonGadget::ButtonThemeClass, OWL::TButtonTextGadget::sBitmap,
        OWL::TButtonGadget::NonExclusive, true, OWL::TButtonGadget::Up, false, 0);
    std::unique_ptr<Gdiplus::Bitmap> image = LoadPngResourceCopy(ImageResource);
    m_image = image.get();
    Gdiplus::Bitmap* previous = nullptr;
    button->SetImage(previous, 0, image.release());
    button->SetShrinkWrap(true, true);
    button->Margins = {1, 2, 3, 4};
    button->Borders = {3, 3, 3, 3};
    m_button = button.get();
    Insert(*button.release());
    VSKControls::UxBorderlessGadgetWindow::SetupWindow();
}

void SnapGadgetWindowBase::LayoutSession()
{
    VSKControls::UxBorderlessGadgetWindow::LayoutSession();
    // The grid gives the strip its scroll bar's width, less than the button's with its borders
    // and margins: the button is centred across the strip, so that its image shows whole rather
    // than cut at the strip's right edge.
    if (m_button == nullptr || GetHandle() == nullptr) return;
    const RECT client = GetClientRect();
    const RECT bounds = m_button->GetBounds();
    const int width = bounds.right - bounds.left;
    if (width <= client.right) return;
    const int left = (client.right - width) / 2;
    m_button->SetBounds({left, bounds.top, left + width, bounds.bottom});
}

void SnapGadgetWindowBase::SetToggle(bool pressed)
{
    if (m_button != nullptr)
        m_button->SetButtonState(pressed ? OWL::TButtonGadget::Down : OWL::TButtonGadget::Up);
}

bool SnapGadgetWindowBase::EvEraseBkgnd(HDC dc)
{
    VSKLinkingUtils::UxThemeDLL::Instance().DrawThemeParentBackground(GetHandle(), dc, nullptr);
    return true;
}

void SnapGadgetWindowBase::CeFollowLatest(OWL::TCommandEnabler& enabler)
{
    enabler.Enable(true);
    enabler.SetText(L"Toggle 'always show latest row when sampling'");
}

}  // namespace TVF_Grid
