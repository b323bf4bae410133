#include "tableview/printer_font.h"

#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"

namespace TVF_Grid {

int ScreenPixelsPerInch(int index)
{
    const HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : 96;
}

HFONT PrinterFont(HFONT screenFont, HDC printer)
{
    LOGFONTW font{};
    GetObjectW(screenFont, sizeof font, &font);
    // Scaled from the screen's rounded pixels, as the columns' widths are: a title fits its
    // printed column as it fits its column on the screen.
    const auto scaled = [printer](LONG value, int index) {
        return static_cast<LONG>(value * (static_cast<double>(GetDeviceCaps(printer, index)) /
                                          ScreenPixelsPerInch(index)));
    };
    font.lfHeight = scaled(font.lfHeight, LOGPIXELSY);
    font.lfWidth = scaled(font.lfWidth, LOGPIXELSX);
    return CreateFontIndirectW(&font);
}

}  // namespace TVF_Grid
