/*
 * Paints a button's picture centred over the button's default drawing, from a pair of bitmaps, an
 * icon or a GDI+ image. The setters store a source, make it the current mode and invalidate the
 * window if it exists; OnPaint then draws by mode and enabled state. Bitmaps and icons pass
 * through Replace and ReplaceIcon, which release the earlier handles. Changing the mode does not
 * release another mode's handles, which stay until replaced or until destruction.
 */
#include "workflow/wtl_bitmap_button.h"

#include "platform/win32/gdi.h"
#include "platform/win32/icons.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/painting.h"

namespace WTLControls {
namespace {

// Rows are the input's R, G, B, A and 1: each output colour is the input's luminance.
constexpr Gdiplus::ColorMatrix LuminanceMatrix{{{0.299f, 0.299f, 0.299f, 0, 0},
                                                {0.587f, 0.587f, 0.587f, 0, 0},
                                                {0.114f, 0.114f, 0.114f, 0, 0},
                                                {0, 0, 0, 1, 0},
                                                {0, 0, 0, 0, 1}}};
constexpr Gdiplus::ARGB OpaqueBlack = 0xFF000000;
// A disabled icon shows at half its opacity.
constexpr BYTE DisabledIconAlpha = 0x7F;

// The top-left corner of an image of `size` centred in the client rectangle.
POINT CentredOrigin(const RECT& client, LONG width, LONG height)
{
    // Needs a client rectangle, whose left and top are 0. A 32-pixel image in a width of 100
    // starts at 50 - 16 = 34; in a width of 20 it starts at -6 and overhangs both sides.
    return {client.right / 2 - width / 2, client.bottom / 2 - height / 2};
}

void DrawCentred(HDC dc, HBITMAP image, const RECT& client)
{
    BITMAP info{};
    if (image == nullptr || GetObjectW(image, sizeof info, &info) == 0) return;
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, image);
    // The top-left pixel's colour is the transparent one, so every pixel of that colour is left
    // out.
    const COLORREF key = GetPixel(source, 0, 0);
    // The image is drawn for 96 dpi: it grows with the screen's resolution, as the button does.
    const int width = MulDiv(info.bmWidth, GetDeviceCaps(dc, LOGPIXELSX), 96);
    // At 144 dpi a 16-pixel height becomes 24.
    const int height = MulDiv(info.bmHeight, GetDeviceCaps(dc, LOGPIXELSY), 96);
    const POINT at = CentredOrigin(client, width, height);
    TransparentBlt(dc, at.x, at.y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, key);
    SelectObject(source, previous);
    DeleteDC(source);
}

}  // namespace

CWtlBitmapButton::~CWtlBitmapButton()
{
    ReplaceIcon(nullptr);
    Replace(nullptr, nullptr, false);
}

// The old m_owned decides whether the old pair is deleted, so it is read before the new flag is
// stored. A handle passed in again for the same slot is kept.
void CWtlBitmapButton::Replace(HBITMAP normal, HBITMAP disabled, bool owned)
{
    if (m_owned) {
        if (m_normal != nullptr && m_normal != normal) DeleteObject(m_normal);
        if (m_disabled != nullptr && m_disabled != disabled) DeleteObject(m_disabled);
    }
    m_normal = normal;
    m_disabled = disabled;
    m_owned = owned;
    m_mode = Mode::Bitmaps;
    if (m_hWnd != nullptr) Invalidate();
}

void CWtlBitmapButton::ReplaceIcon(HICON icon)
{
    if (m_icon != nullptr && m_icon != icon) DestroyIcon(m_icon);
    m_icon = icon;
}

void CWtlBitmapButton::SetBitmaps(HBITMAP normal, HBITMAP disabled) { Replace(normal, disabled, false); }

// Takes ownership of the icon, which ReplaceIcon later destroys. The size is in device pixels and
// is not scaled for dpi.
void CWtlBitmapButton::SetIcon(HICON icon, SIZE size)
{
    ReplaceIcon(icon);
    m_iconSize = size;
    m_mode = Mode::Icon;
    if (m_hWnd != nullptr) Invalidate();
}

// Only the pointer is kept, so the image must outlive its use here. Null draws nothing over the
// button.
void CWtlBitmapButton::SetImage(Gdiplus::Image* image)
{
    m_image = image;
    m_mode = Mode::Image;
    if (m_hWnd != nullptr) Invalidate();
}

void CWtlBitmapButton::PaintIcon(HDC dc, const RECT& client, bool enabled) const
{
    if (m_icon == nullptr || m_iconSize.cx <= 0 || m_iconSize.cy <= 0) return;
    const POINT at = CentredOrigin(client, m_iconSize.cx, m_iconSize.cy);
    if (enabled) {
        DrawIconEx(dc, at.x, at.y, m_icon, m_iconSize.cx, m_iconSize.cy, 0, nullptr, DI_NORMAL);
        return;
    }
    // Drawn on nothing first, so that the blend takes the icon's own transparency.
    BITMAPINFO info{};
    // The negative height makes the rows run top-down.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), m_iconSize.cx, -m_iconSize.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (canvas == nullptr) return;
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, canvas);
    DrawIconEx(memory, 0, 0, m_icon, m_iconSize.cx, m_iconSize.cy, 0, nullptr, DI_NORMAL);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, DisabledIconAlpha, AC_SRC_ALPHA};
    AlphaBlend(dc, at.x, at.y, m_iconSize.cx, m_iconSize.cy, memory, 0, 0, m_iconSize.cx, m_iconSize.cy, blend);
    // A bitmap cannot be deleted while selected into a device context, so the canvas is taken out
    // first.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(canvas);
}

void CWtlBitmapButton::PaintImage(HDC dc, const RECT& client, bool enabled) const
{
    if (m_image == nullptr) return;
    const auto width = static_cast<INT>(m_image->GetWidth());
    const auto height = static_cast<INT>(m_image->GetHeight());
    const POINT at = CentredOrigin(client, width, height);
    Gdiplus::Graphics graphics(dc);
    Gdiplus::ImageAttributes grey;
    // Pure red, 255, becomes 0.299 * 255, about 76, in all three channels; alpha is unchanged.
    grey.SetColorMatrix(&LuminanceMatrix);
    graphics.DrawImage(m_image, Gdiplus::Rect{at.x, at.y, width, height}, 0, 0, width, height, Gdiplus::UnitPixel,
                       enabled ? nullptr : &grey);
}

// Makes both state bitmaps at once, so the source is not needed after the call. GetHBITMAP hands
// its handles to the caller, hence the owned flag passed to Replace.
void CWtlBitmapButton::SetBitmap(Gdiplus::Bitmap& bitmap)
{
    const INT width = static_cast<INT>(bitmap.GetWidth());
    const INT height = static_cast<INT>(bitmap.GetHeight());
    HBITMAP normal = nullptr;
    bitmap.GetHBITMAP(Gdiplus::Color(OpaqueBlack), &normal);
    HBITMAP disabled = nullptr;
    Gdiplus::Bitmap grey(width, height, Gdiplus::PixelFormat32bppRGB);
    {
        // The inner scope ends the drawing before the grey bitmap is read.
        Gdiplus::Graphics graphics(&grey);
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorMatrix(&LuminanceMatrix);
        graphics.DrawImage(&bitmap, Gdiplus::Rect{0, 0, width, height}, 0, 0, width, height,
                           Gdiplus::UnitPixel, &attributes);
    }
    grey.GetHBITMAP(Gdiplus::Color(OpaqueBlack), &disabled);
    Replace(normal, disabled, true);
}

LRESULT CWtlBitmapButton::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    // The default painting comes first, or it would cover the picture. It also validates the
    // update region, so the picture is drawn through GetDC, which is not clipped to that region.
    DefWindowProc();
    RECT client{};
    GetClientRect(&client);
    const HDC dc = ::GetDC(m_hWnd);
    const bool enabled = IsWindowEnabled() != FALSE;
    switch (m_mode) {
    case Mode::Bitmaps: DrawCentred(dc, enabled ? m_normal : m_disabled, client); break;
    case Mode::Icon: PaintIcon(dc, client, enabled); break;
    case Mode::Image: PaintImage(dc, client, enabled); break;
    }
    ::ReleaseDC(m_hWnd, dc);
    return 0;
}

}  // namespace WTLControls
