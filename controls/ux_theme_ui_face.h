#pragma once

// The button gadgets' faces drawn with GDI+: an image placed within a face rectangle and drawn
// unscaled, plainly or, disabled, as a pale bluish grey; and a text face drawn plainly or
// etched. An image that is not premultiplied loses its opaque light grey (192, 192, 192), the
// colour such images leave for the background.

#include <memory>

#include "platform/owl/ui_parts.h"
#include "platform/win32/gdiplus.h"

class UxThemeUIFace {
public:
    enum Kind { TextFace = 0, ImageFace = 1 };

    // An image face: `image` (not owned) of `imageSize` {0, 0, w, h}, its top-left at the face's
    // top-left moved by `offset`.
    UxThemeUIFace(const RECT& face, Gdiplus::Bitmap* image, const RECT& imageSize, POINT offset);
    // A text face drawn with DrawText's `format`.
    UxThemeUIFace(const RECT& face, const wchar_t* text, UINT format);

    // Normal, Down and Default draw plainly, Disabled grey (an image) or etched (a text),
    // Indeterminate nothing.
    void Paint(HDC dc, OWL::TUIFace::TState state) const;

private:
    void PaintImage(HDC dc, bool disabled) const;

    Kind m_kind;
    RECT m_face;
    const wchar_t* m_text = nullptr;
    UINT m_format = 0;
    Gdiplus::Bitmap* m_image = nullptr;
    RECT m_imageSize{};
    POINT m_offset{};
};

namespace VSKControls {

// The disabled images' colour matrix: each of R, G and B gives a, a and c of the output's R, G
// and B, over a grey of 0.4: a = cos 45° x cos 38° x 0.4, c = sin 38° x 0.4.
Gdiplus::ColorMatrix DisabledImageMatrix();

// `image` drawn unscaled from its top-left into `destination`; with `disabled` through the
// disabled matrix. Not premultiplied, its opaque light grey is left out.
Gdiplus::Status DrawFaceImage(HDC dc, Gdiplus::Bitmap& image, const RECT& destination,
                              bool disabled);

// A GDI+ copy of a GDI bitmap's pixels (32-bit, not premultiplied); null when it cannot be read.
std::unique_ptr<Gdiplus::Bitmap> BitmapFromHBitmap(HBITMAP bitmap);

}  // namespace VSKControls
