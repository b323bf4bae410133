#pragma once

// A push button of a step pane that shows an image, centred, over what the button itself
// paints. The image is one of three kinds:
// - bitmaps: its normal image while enabled, its disabled one while disabled, each drawn with
//   the colour of its top-left pixel left transparent. They are either given (the button leaves
//   them to their owner) or made by the button from a GDI+ bitmap: the bitmap as it is, and a
//   grey of its luminance (0.299 R + 0.587 G + 0.114 B) for the disabled look, which the
//   button owns;
// - an icon, which the button owns: drawn as it is, and at half its opacity while disabled;
// - a GDI+ image, left to its owner: drawn as it is, and in the grey of its luminance while
//   disabled.

#include "platform/atl/window_impl.h"
#include "platform/win32/gdiplus.h"

namespace WTLControls {

class CWtlBitmapButton : public ATL::CWindowImpl<CWtlBitmapButton> {
public:
    CWtlBitmapButton() = default;
    CWtlBitmapButton(const CWtlBitmapButton&) = delete;
    CWtlBitmapButton& operator=(const CWtlBitmapButton&) = delete;
    ~CWtlBitmapButton() override;

    // Images owned elsewhere; an image the button made and holds no more is deleted.
    void SetBitmaps(HBITMAP normal, HBITMAP disabled);
    // The normal and grey images made from `bitmap`; the images held before are let go as above.
    void SetBitmap(Gdiplus::Bitmap& bitmap);
    // The icon, shown `size` large; the icon held before is destroyed.
    void SetIcon(HICON icon, SIZE size);
    // The image, which must outlive the button or the next image it is given.
    void SetImage(Gdiplus::Image* image);

    HBITMAP GetNormalBitmap() const { return m_normal; }
    HBITMAP GetDisabledBitmap() const { return m_disabled; }

    BEGIN_MSG_MAP(CWtlBitmapButton)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

private:
    enum class Mode { Bitmaps, Icon, Image };

    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    void Replace(HBITMAP normal, HBITMAP disabled, bool owned);
    void ReplaceIcon(HICON icon);
    void PaintIcon(HDC dc, const RECT& client, bool enabled) const;
    void PaintImage(HDC dc, const RECT& client, bool enabled) const;

    Mode m_mode = Mode::Bitmaps;
    HBITMAP m_normal = nullptr;
    HBITMAP m_disabled = nullptr;
    bool m_owned = false;
    HICON m_icon = nullptr;
    SIZE m_iconSize{};
    Gdiplus::Image* m_image = nullptr;
};

}  // namespace WTLControls
