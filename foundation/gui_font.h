#pragma once

#include <memory>

#include "platform/owl/font.h"
#include "platform/win32/gdi.h"

namespace VSK {

// A font in the face of the default GUI font (the stock DEFAULT_GUI_FONT), its height from a
// point size on a DC (the screen's when none), weight 700 or 400, charset 1, with the text
// metrics it has on that DC.
class GuiFont {
public:
    GuiFont(HDC dc, int points, bool bold);

    const OWL::TFont& Font() const { return *m_font; }
    const TEXTMETRICW& Metrics() const { return m_metrics; }

private:
    std::unique_ptr<OWL::TFont> m_font;
    TEXTMETRICW m_metrics{};
};

// The font's average character width and line height (tmHeight + tmExternalLeading) on the
// screen; zeros without a screen DC.
void GetFontCharSize(SIZE& size, HFONT font);

}  // namespace VSK
