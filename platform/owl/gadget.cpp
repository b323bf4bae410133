/*
 * Implements the base gadget: it keeps bounds, borders and margins, works out the size it wants,
 * and draws its own border. It has no window handle of its own, so every repaint goes through the
 * gadget window that holds it and covers only the gadget's bounds. The mouse handlers do nothing
 * here; derived gadgets override those they need.
 */
#include "platform/owl/gadget.h"

#include "platform/owl/gadget_window.h"
#include "platform/owl/ui_parts.h"
#include "platform/win32/painting.h"

namespace OWL {

TGadget::TGadget(int id, TBorderStyle style) : BorderStyle(style), Id(id)
{
    // Plain, Raised and Recessed take one pixel a side and Embossed two, so an Embossed gadget
    // without margins wants 4 by 4.
    const int width = style == None ? 0 : style == Embossed ? 2 : 1;
    Borders = {width, width, width, width};
}

void TGadget::SetBounds(const RECT& bounds)
{
    if (EqualRect(&bounds, &Bounds) != FALSE) return;
    // Invalidate works on the current Bounds, so it runs once for the place being left and again
    // for the new one.
    Invalidate();
    Bounds = bounds;
    Invalidate();
}

void TGadget::SetEnabled(bool enabled)
{
    if (Enabled == enabled) return;
    Enabled = enabled;
    Invalidate();
}

void TGadget::SetShrinkWrap(bool width, bool height)
{
    // Only the flags change here; the new size shows at the next layout of the window.
    ShrinkWrapWidth = width;
    ShrinkWrapHeight = height;
}

void TGadget::GetInnerRect(RECT& rect) const
{
    // With a left edge at 10, a border of 1 and a margin of 3, the inner left edge is 14.
    rect = {Bounds.left + Borders.Left + Margins.Left, Bounds.top + Borders.Top + Margins.Top,
            Bounds.right - Borders.Right - Margins.Right,
            Bounds.bottom - Borders.Bottom - Margins.Bottom};
}

void TGadget::Invalidate(bool erase) const
{
    // A gadget may be changed before it has a window, or before that window has a handle; there is
    // nothing to repaint then.
    if (Window != nullptr && Window->GetHandle() != nullptr && IsRectEmpty(&Bounds) == FALSE)
        ::InvalidateRect(Window->GetHandle(), &Bounds, erase ? TRUE : FALSE);
}

void TGadget::Update() const
{
    if (Window != nullptr && Window->GetHandle() != nullptr) ::UpdateWindow(Window->GetHandle());
}

void TGadget::GetDesiredSize(SIZE& size)
{
    size.cx = ShrinkWrapWidth ? Borders.Left + Borders.Right + Margins.Left + Margins.Right
                              : Bounds.right - Bounds.left;
    size.cy = ShrinkWrapHeight ? Borders.Top + Borders.Bottom + Margins.Top + Margins.Bottom
                               : Bounds.bottom - Bounds.top;
}

void TGadget::Paint(TDC& dc) { PaintBorder(dc); }

void TGadget::PaintBorder(TDC& dc)
{
    // Indexed by BorderStyle, so the entries must keep the order of TBorderStyle, and a new style
    // needs an entry here.
    static constexpr TUIBorder::TStyle styles[] = {TUIBorder::None, TUIBorder::Plain,
                                                   TUIBorder::Raised, TUIBorder::Recessed,
                                                   TUIBorder::Embossed};
    TUIBorder(Bounds, styles[BorderStyle]).Paint(dc);
}

void TGadget::MouseEnter(UINT, const POINT&) {}

void TGadget::MouseMove(UINT, const POINT&) {}

void TGadget::MouseLeave(UINT, const POINT&) {}

void TGadget::LButtonDown(UINT, const POINT&) {}

void TGadget::LButtonUp(UINT, const POINT&) {}

void TGadget::RButtonDown(UINT, const POINT&) {}

void TGadget::RButtonUp(UINT, const POINT&) {}

}  // namespace OWL
