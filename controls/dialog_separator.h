#pragma once

// A dialog static that draws its caption followed by a horizontal line to its right edge, in
// the colours of the "BUTTON" theme's group box when visual styles are on.

#include "platform/owl/static.h"

namespace VSKControls {

class DialogSeparator : public OWL::TStatic {
public:
    // The line without visual styles.
    static constexpr COLORREF ClassicLineColor = 0xCCCCCC;

    DialogSeparator(OWL::TWindow* parent, int resourceId);

protected:
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvPaint();

    DECLARE_RESPONSE_TABLE(DialogSeparator);
};

}  // namespace VSKControls
