#pragma once

// A borderless pale-yellow window of word-wrapped text beside a point of the screen, kept inside
// the work area of its monitor, that takes no mouse input: the push buttons' tooltip. Its owner
// deletes it.

#include "foundation/wide_string.h"
#include "platform/owl/font.h"
#include "platform/owl/window.h"

namespace VSK {

// The popup's background, (255, 255, 225).
extern const COLORREF PopupBackground;

class Popup : public OWL::TWindow {
public:
    // At `point` + (2, 2) on the screen, 5 pixels wider and 2 higher than the text wrapped at
    // 300 pixels; made at once, and shown without activation while the host application is
    // visible.
    Popup(OWL::TWindow* parent, POINT point, const String& text);

    bool Create() override;

protected:
    // Moved left to stay 10 pixels inside the work area's right, and above the point when it
    // would pass the bottom.
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;

private:
    String m_text;
    OWL::TGadgetWindowFont m_font;
    POINT m_anchor;
};

}  // namespace VSK
