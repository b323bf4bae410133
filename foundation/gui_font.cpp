#include "foundation/gui_font.h"

#include "foundation/shell_dlg_font.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"

namespace VSK {

GuiFont::GuiFont(HDC dc, int points, bool bold)
{
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    const HDC target = dc != nullptr ? dc : GetDC(nullptr);
    LOGFONTW made =
        ShellDlgLogFont(target, PointsToFontHeight(target, points), bold, false, false, 0);
    std::copy(std::begin(font.lfFaceName), std::end(font.lfFaceName), made.lfFaceName);
    made.lfPitchAndFamily = font.lfPitchAndFamily;
    m_font = std::make_unique<OWL::TFont>(made);
    const HGDIOBJ previous = SelectObject(target, m_font->GetHandle());
    GetTextMetricsW(target, &m_metrics);
    SelectObject(target, previous);
    if (dc == nullptr) ReleaseDC(nullptr, target);
}

void GetFontCharSize(SIZE& size, HFONT font)
{
    size = {0, 0};
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) return;
    const HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(screen, &metrics) != FALSE)
        size = {metrics.tmAveCharWidth, metrics.tmHeight + metrics.tmExternalLeading};
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
}

}  // namespace VSK
