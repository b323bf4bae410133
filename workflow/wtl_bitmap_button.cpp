#include "workflow/wtl_bitmap_button.h"

#include "platform/win32/gdi.h"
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

void DrawCentred(HDC dc, HBITMAP image, const RECT& client)
{
    BITMAP info{};
    if (image == nullptr || GetObjectW(image, sizeof info, &info) == 0) return;
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, image);
    const COLORREF key = GetPixel(source, 0, 0);
    // The image is drawn for 96 dpi: it grows with the screen's resolution, as the button does.
    const int width = MulDiv(info.bmWidth, GetDeviceCaps(dc, LOGPIXELSX), 96);
    const int height = MulDiv(info.bmHeight, GetDeviceCaps(dc, LOGPIXELSY), 96);
    const int x = client.right / 2 - width / 2;
    const int y = client.bottom / 2 - height / 2;
    TransparentBlt(dc, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, key);
    SelectObject(source, previous);
    DeleteDC(source);
}

}  // namespace

CWtlBitmapButton::~CWtlBitmapButton() { Replace(nullptr, nullptr, false); }

void CWtlBitmapButton::Replace(HBITMAP normal, HBITMAP disabled, bool owned)
{
    if (m_owned) {
        if (m_normal != nullptr && m_normal != normal) DeleteObject(m_normal);
        if (m_disabled != nullptr && m_disabled != disabled) DeleteObject(m_disabled);
    }
    m_normal = normal;
    m_disabled = disabled;
    m_owned = owned;
    if (m_hWnd != nullptr) Invalidate();
}

void CWtlBitmapButton::SetBitmaps(HBITMAP normal, HBITMAP disabled) { Replace(normal, disabled, false); }

void CWtlBitmapButton::SetBitmap(Gdiplus::Bitmap& bitmap)
{
    const INT width = static_cast<INT>(bitmap.GetWidth());
    const INT height = static_cast<INT>(bitmap.GetHeight());
    HBITMAP normal = nullptr;
    bitmap.GetHBITMAP(Gdiplus::Color(OpaqueBlack), &normal);
    HBITMAP disabled = nullptr;
    Gdiplus::Bitmap grey(width, height, Gdiplus::PixelFormat32bppRGB);
    {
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
    DefWindowProc();
    RECT client{};
    GetClientRect(&client);
    const HDC dc = ::GetDC(m_hWnd);
    DrawCentred(dc, IsWindowEnabled() != FALSE ? m_normal : m_disabled, client);
    ::ReleaseDC(m_hWnd, dc);
    return 0;
}

}  // namespace WTLControls
