#include "platform/owl/font.h"

#include <cwchar>

#include "platform/owl/module.h"
#include "platform/win32/gdi_text.h"

namespace OWL {

TFont::TFont(const LOGFONTW& font) : m_font(CreateFontIndirectW(&font))
{
    if (m_font == nullptr) throw TXOwl("cannot make the font");
}

TFont::TFont(const wchar_t* face, int height, int width, int escapement, int orientation,
             int weight, BYTE pitchAndFamily, BYTE italic, BYTE underline, BYTE strikeout,
             BYTE charSet, BYTE outputPrecision, BYTE clipPrecision, BYTE quality)
    : m_font(CreateFontW(height, width, escapement, orientation, weight, italic, underline,
                         strikeout, charSet, outputPrecision, clipPrecision, quality,
                         pitchAndFamily, face))
{
    if (m_font == nullptr) throw TXOwl("cannot make the font");
}

TFont::TFont(HFONT font, bool autoDelete) : m_font(font), m_autoDelete(autoDelete) {}

TFont::~TFont()
{
    if (m_autoDelete && m_font != nullptr) DeleteObject(m_font);
}

LOGFONTW TFont::GetObject() const
{
    LOGFONTW font{};
    GetObjectW(m_font, sizeof font, &font);
    return font;
}

}  // namespace OWL
