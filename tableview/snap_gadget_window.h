#pragma once

// The small borderless strip a grid shows under its vertical scroll bar: one toggle button
// with a PNG image, command 1006, whose state is the grid's follow-latest setting.

#include <memory>

#include "platform/owl/button_gadget.h"
#include "platform/owl/gadget_window.h"
#include "platform/win32/gdiplus.h"

namespace TVF_Grid {

// The PNG resource of the module as a premultiplied 32-bit bitmap; null when it is missing.
std::unique_ptr<Gdiplus::Bitmap> LoadPngResourceCopy(HINSTANCE module, int id);

// A toggle button that shows a GDI+ image.
class ImageToggleGadget final : public OWL::TButtonGadget {
public:
    ImageToggleGadget(int command, int glyph);
    // Not owned; none leaves the button without an image.
    void SetImage(Gdiplus::Bitmap* image) { m_image = image; }
    Gdiplus::Bitmap* Image() const { return m_image; }
    void GetDesiredSize(SIZE& size) override;

protected:
    void PaintFace(OWL::TDC& dc, const RECT& rect) override;

private:
    Gdiplus::Bitmap* m_image = nullptr;
};

class SnapGadgetWindowBase : public OWL::TGadgetWindow {
public:
    static constexpr int ImageResource = 1005;

    explicit SnapGadgetWindowBase(OWL::TWindow* parent);
    ~SnapGadgetWindowBase() override;

    ImageToggleGadget* Button() const { return m_button; }
    // The pressed look, without a command.
    void SetToggle(bool pressed);

protected:
    void SetupWindow() override;
    bool EvEraseBkgnd(HDC dc);
    void CeFollowLatest(OWL::TCommandEnabler& enabler);

private:
    ULONG_PTR m_gdiplus = 0;
    std::unique_ptr<Gdiplus::Bitmap> m_image;
    ImageToggleGadget* m_button = nullptr;  // the window owns it once inserted

    DECLARE_RESPONSE_TABLE(SnapGadgetWindowBase);
};

}  // namespace TVF_Grid
