#pragma once

// A dialog static (control 1002 of its dialog) that shows a bitmap on the 3-D face colour,
// leaving out the bitmap's colour at its top-left pixel. It takes the bitmap's size, or places
// the bitmap at its bottom, centre or top-left.

#include <memory>

#include "platform/owl/gdi_objects.h"
#include "platform/owl/static.h"

namespace VSKControls {

class BitmapWindow : public OWL::TStatic {
public:
    static constexpr int ControlId = 1002;
    enum Placement { Bottom = 1, Centre = 2, TopLeft = 3, BitmapSize = 4 };

    // The bitmap is taken over.
    BitmapWindow(OWL::TWindow* parent, OWL::TBitmap* bitmap);

    void SetPlacement(Placement placement) { m_placement = placement; }

protected:
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvPaint();

private:
    Placement m_placement = BitmapSize;
    std::unique_ptr<OWL::TBitmap> m_bitmap;
    POINT m_source{};
    RECT m_destination{};

    DECLARE_RESPONSE_TABLE(BitmapWindow);
};

}  // namespace VSKControls
