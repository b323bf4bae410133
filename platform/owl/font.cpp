#include "platform/owl/font.h"

#include <cwchar>

#include "platform/owl/module.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_metrics.h"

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

namespace {

LOGFONTW message_font(int points, bool bold, bool italic)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    if (points > 0) {
        const HDC screen = GetDC(nullptr);
        font.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
    }
    if (bold) font.lfWeight = FW_BOLD;
    if (italic) font.lfItalic = TRUE;
    return font;
}

}  // namespace

TGadgetWindowFont::TGadgetWindowFont(int points, bool bold, bool italic)
    : TFont(message_font(points, bold, italic))
{
}

}  // namespace OWL
