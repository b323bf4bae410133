/*
 * A memory DC with a 32-bit bitmap selected into it serves as the page: it starts white, and
 * captions, pictures and outlines are drawn on it in call order, later ones covering earlier ones.
 * Pictures with alpha are blended through a temporary bitmap and DC, and scaled ones pass through
 * a second sheet first. The bitmap can be read at any time as an image.
 */
#include "examples/gallery/sheet.h"

#include <cwchar>

#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/geometry.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/painting.h"

namespace gallery {
namespace {

// A top-down 32-bit bitmap whose pixels the caller fills.
HBITMAP PixelBitmap(int width, int height, void** bits)
{
    BITMAPINFO info{};
    // The negative height puts the first row at the top, so pixel i of an image maps to pixel i
    // here.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

Sheet::Sheet(int width, int height, HDC like)
{
    void* bits = nullptr;
    m_bitmap = PixelBitmap(width, height, &bits);
    m_dc = CreateCompatibleDC(like);
    // The DC's first bitmap is kept because the destructor must select it back: GDI does not
    // delete a bitmap that is still selected into a DC.
    m_previous = SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(m_dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(m_dc, TRANSPARENT);
}

Sheet::~Sheet()
{
    SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

int CaptionRoom()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // At 144 DPI this gives 20 * 144 / 96 = 30 pixels.
    return MulDiv(CaptionHeight, dpi, 96);
}

void Sheet::Caption(int x, int y, const wchar_t* text)
{
    const int length = static_cast<int>(std::wcslen(text));
    TextOutW(m_dc, x, y, text, length);
    SIZE size{};
    GetTextExtentPoint32W(m_dc, text, length, &size);
    m_captions.push_back({x, y, x + size.cx, y + size.cy});
}

void Sheet::Paste(const standin::Image& image, int x, int y)
{
    if (image.width == 0 || image.height == 0) return;
    void* bits = nullptr;
    const HBITMAP source = PixelBitmap(image.width, image.height, &bits);
    // Premultiplied, as AlphaBlend takes a source's own alpha.
    auto* out = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        const std::uint32_t a = p >> 24;
        // The shift binds last, after the division. For 0x80FF0000, a is 128 and red becomes 255 *
        // 128 / 255 = 128, giving 0x80800000.
        const auto scaled = [&](int shift) { return ((p >> shift) & 0xFF) * a / 255 << shift; };
        out[i] = (a << 24) | scaled(16) | scaled(8) | scaled(0);
    }
    const HDC dc = CreateCompatibleDC(m_dc);
    const HGDIOBJ previous = SelectObject(dc, source);
    AlphaBlend(m_dc, x, y, image.width, image.height, dc, 0, 0, image.width, image.height,
               {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(source);
}

void Sheet::PasteScaled(const standin::Image& image, const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (image.width == width && image.height == height) {
        Paste(image, area.left, area.top);
        return;
    }
    // StretchBlt ignores alpha, so the picture is first blended onto a white sheet of its own
    // size; its transparent parts therefore come out white, not as the page beneath.
    Sheet full(image.width, image.height);
    full.Paste(image, 0, 0);
    SetStretchBltMode(m_dc, HALFTONE);
    StretchBlt(m_dc, area.left, area.top, width, height, full.Context(), 0, 0, image.width,
               image.height, SRCCOPY);
}

void Sheet::Outline(const RECT& rect, COLORREF colour)
{
    // FrameRect draws its one-pixel border inside the rectangle it gets, so growing that by one on
    // each side leaves the pixels of `rect` untouched.
    const RECT frame{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
    const HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(m_dc, &frame, brush);
    DeleteObject(brush);
}

int Sheet::CaptionWidth(const wchar_t* text)
{
    const HDC dc = GetDC(nullptr);
    // The same font as the constructor selects, measured on the screen's DC because callers need
    // the width before they can size a sheet.
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

standin::Image Sheet::Picture() const { return standin::bitmap_image(m_bitmap); }

}  // namespace gallery
