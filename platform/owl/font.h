#pragma once

// The class library's fonts: owns an HFONT made from a LOGFONT, or wraps one.

#include "platform/win32/gdi.h"

namespace OWL {

class TFont {
public:
    // Throws TXOwl when the font cannot be made.
    explicit TFont(const LOGFONTW& font);
    TFont(const wchar_t* face, int height, int width = 0, int escapement = 0, int orientation = 0,
          int weight = FW_NORMAL, BYTE pitchAndFamily = DEFAULT_PITCH, BYTE italic = 0,
          BYTE underline = 0, BYTE strikeout = 0, BYTE charSet = DEFAULT_CHARSET,
          BYTE outputPrecision = 0, BYTE clipPrecision = 0, BYTE quality = 0);
    // Wraps a font; `autoDelete` hands it over.
    TFont(HFONT font, bool autoDelete);
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    ~TFont();

    HFONT GetHandle() const { return m_font; }
    operator HFONT() const { return m_font; }
    LOGFONTW GetObject() const;

private:
    HFONT m_font;
    bool m_autoDelete = true;
};

// The font of gadget windows: the system's message font, at `points` when given (0 keeps its
// size), bold or italic when asked.
class TGadgetWindowFont : public TFont {
public:
    explicit TGadgetWindowFont(int points = 0, bool bold = false, bool italic = false);
};

}  // namespace OWL
