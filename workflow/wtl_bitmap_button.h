#pragma once

// A push button of a step pane that shows an image, centred, over what the button itself
// paints: its normal image while enabled, its disabled one while disabled, each drawn with the
// colour of its top-left pixel left transparent. The images are either given (the button leaves
// them to their owner) or made by the button from a GDI+ bitmap: the bitmap as it is, and a grey
// of its luminance (0.299 R + 0.587 G + 0.114 B) for the disabled look, which the button owns.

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

    HBITMAP GetNormalBitmap() const { return m_normal; }
    HBITMAP GetDisabledBitmap() const { return m_disabled; }

    BEGIN_MSG_MAP(CWtlBitmapButton)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    void Replace(HBITMAP normal, HBITMAP disabled, bool owned);

    HBITMAP m_normal = nullptr;
    HBITMAP m_disabled = nullptr;
    bool m_owned = false;
};

}  // namespace WTLControls
