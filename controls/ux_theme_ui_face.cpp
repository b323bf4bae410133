/*
 * Draws a button's face into a device context by its kind and state. An image face is placed,
 * clipped to the face rectangle and handed to GDI+, where the disabled state adds a colour matrix;
 * a text face goes through DrawText or the class library's etched text. The face keeps plain
 * pointers to its image or text, so these must outlive it.
 */
#include "controls/ux_theme_ui_face.h"

#include <cmath>
#include <vector>

#include "platform/win32/gdi_text.h"

namespace VSKControls {

// GDI+ multiplies the row {R, G, B, A, 1} by this matrix, so the last row adds the 0.4 and alpha
// passes unchanged. With a about 0.223 and c about 0.246, black gives (0.4, 0.4, 0.4) and a grey
// of 0.5 about (0.73, 0.73, 0.77); white goes over 1 and is clamped.
Gdiplus::ColorMatrix DisabledImageMatrix()
{
    const double degree = std::acos(-1.0) / 180;
    const auto a = static_cast<Gdiplus::REAL>(std::cos(45 * degree) * std::cos(38 * degree) * 0.4);
    const auto c = static_cast<Gdiplus::REAL>(std::sin(38 * degree) * 0.4);
    return {{{a, a, c, 0, 0},
             {a, a, c, 0, 0},
             {a, a, c, 0, 0},
             {0, 0, 0, 1, 0},
             {0.4f, 0.4f, 0.4f, 0, 1}}};
}

Gdiplus::Status DrawFaceImage(HDC dc, Gdiplus::Bitmap& image, const RECT& destination,
                              bool disabled)
{
    Gdiplus::Graphics graphics(dc);
    Gdiplus::ImageAttributes attributes;
    if (image.GetPixelFormat() != Gdiplus::PixelFormat32bppPARGB) {
        const Gdiplus::ColorMap lightGrey{Gdiplus::Color(0xFFC0C0C0), Gdiplus::Color(0x00000000)};
        attributes.SetRemapTable(1, &lightGrey);
    }
    if (disabled) {
        const Gdiplus::ColorMatrix matrix = DisabledImageMatrix();
        attributes.SetColorMatrix(&matrix);
    }
    const INT width = destination.right - destination.left;
    const INT height = destination.bottom - destination.top;
    // Source and destination have the same size, so a clipped image is cropped, not shrunk.
    return graphics.DrawImage(&image, Gdiplus::Rect{destination.left, destination.top, width, height},
                              0, 0, width, height, Gdiplus::UnitPixel, &attributes);
}

std::unique_ptr<Gdiplus::Bitmap> BitmapFromHBitmap(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) return nullptr;
    BITMAPINFO header{};
    // The negative height asks for the rows from the top down.
    header.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB,
                        0, 0, 0, 0, 0};
    std::vector<DWORD> pixels(static_cast<std::size_t>(info.bmWidth) * info.bmHeight);
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &header,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A partial read counts as a failure.
    if (rows != info.bmHeight) return nullptr;
    auto copy = std::make_unique<Gdiplus::Bitmap>(info.bmWidth, info.bmHeight, info.bmWidth * 4,
                                                  Gdiplus::PixelFormat32bppRGB,
                                                  reinterpret_cast<BYTE*>(pixels.data()));
    if (copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return copy;
}

}  // namespace VSKControls

UxThemeUIFace::UxThemeUIFace(const RECT& face, Gdiplus::Bitmap* image, const RECT& imageSize,
                             POINT offset)
    : m_kind(ImageFace), m_face(face), m_image(image), m_imageSize(imageSize), m_offset(offset)
{
}

UxThemeUIFace::UxThemeUIFace(const RECT& face, const wchar_t* text, UINT format)
    : m_kind(TextFace), m_face(face), m_text(text), m_format(format)
{
}

void UxThemeUIFace::Paint(HDC dc, OWL::TUIFace::TState state) const
{
    if (state == OWL::TUIFace::Indeterminate) return;
    const bool disabled = state == OWL::TUIFace::Disabled;
    if (m_kind == ImageFace) {
        PaintImage(dc, disabled);
        return;
    }
    if (m_text == nullptr) return;
    if (disabled) {
        OWL::TDC target(dc);
        OWL::TUIFace::DrawTextEtched(target, m_face, m_text, m_format);
        return;
    }
    RECT rect = m_face;
    // The device context is the caller's, so its background mode is put back after the text.
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, m_text, -1, &rect, m_format);
    SetBkMode(dc, mode);
}

void UxThemeUIFace::PaintImage(HDC dc, bool disabled) const
{
    if (m_image == nullptr) return;
    RECT placed = m_imageSize;
    OffsetRect(&placed, m_face.left + m_offset.x, m_face.top + m_offset.y);
    RECT destination{};
    // A 32 by 32 image without offset in the face {10, 10, 30, 30} is placed at {10, 10, 42, 42};
    // the common part is the face, so 20 by 20 pixels are drawn. With no common part nothing is
    // drawn.
    if (IntersectRect(&destination, &placed, &m_face) == FALSE) return;
    VSKControls::DrawFaceImage(dc, *m_image, destination, disabled);
}
