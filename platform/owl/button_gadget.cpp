/*
 * Draws buttons inside a gadget window, follows the mouse over them and sends their commands to
 * that window. A press takes the window's capture, moves update Pressed while it is held, and a
 * release inside the gadget ends in Activate. Pressed is the passing mouse state and State the
 * lasting check state; painting shows a button as down when either says so. SetBounds must run
 * before painting, because it computes the BitmapOrigin that PaintFace draws at. The text form
 * measures and splits its area through GetTextSize and Layout, which sizing and painting share.
 */
#include "platform/owl/button_gadget.h"

#include <algorithm>

#include "platform/owl/gadget_window.h"
#include "platform/owl/glyph_button.h"
#include "platform/owl/ui_parts.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/resource.h"
#include "platform/win32/system_colors.h"

namespace OWL {

namespace {

// Between a glyph and a text beside it or above it.
constexpr LONG GlyphTextGap = 2;

}  // namespace

TButtonGadget::TButtonGadget(TResId glyph, int id, TType type, bool enabled, TState state, bool)
    : TGadget(id, Raised), ResId(glyph), Type(type), State(state)
{
    Enabled = enabled;
    Margins = {2, 2, 2, 2};
}

void TButtonGadget::SetButtonState(TState state)
{
    // The command-enable pass comes through here with states that are often unchanged; returning
    // early avoids needless repaints.
    if (State == state) return;
    State = state;
    Invalidate();
}

TBitmap* TButtonGadget::GetGlyph()
{
    // The attempt counts only once the gadget has a window, since the module comes from there; an
    // earlier call returns null and leaves the later load possible. A missing resource is
    // remembered too, so it is not searched for at each paint.
    if (!m_glyphTried && Window != nullptr) {
        m_glyphTried = true;
        const HINSTANCE instance =
            Window->GetModule() != nullptr ? Window->GetModule()->GetInstance() : nullptr;
        if (static_cast<LPCWSTR>(ResId) != nullptr && FindResourceW(instance, ResId, RT_BITMAP)) {
            m_glyph = std::make_unique<TBtnBitmap>(instance, ResId);
        }
    }
    return m_glyph.get();
}

SIZE TButtonGadget::GetGlyphSize()
{
    const TBitmap* glyph = GetGlyph();
    return glyph != nullptr ? SIZE{glyph->Width(), glyph->Height()} : SIZE{0, 0};
}

void TButtonGadget::CommandEnable()
{
    if (Window == nullptr || Window->GetHandle() == nullptr) return;
    // The enabler lives on the stack and its address travels in the message. That works because
    // SendMessage returns only after handling; a posted message would arrive with a dangling
    // pointer.
    TButtonGadgetEnabler enabler(*this, Window->GetHandle());
    Window->SendMessage(WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&enabler));
}

void TButtonGadget::GetDesiredSize(SIZE& size)
{
    TGadget::GetDesiredSize(size);
    if (const TBitmap* glyph = GetGlyph()) {
        if (ShrinkWrapWidth) size.cx += glyph->Width();
        if (ShrinkWrapHeight) size.cy += glyph->Height();
    }
}

void TButtonGadget::SetBounds(const RECT& bounds)
{
    TGadget::SetBounds(bounds);
    RECT inner;
    GetInnerRect(inner);
    const TBitmap* glyph = GetGlyph();
    const int width = glyph != nullptr ? glyph->Width() : 0;
    const int height = glyph != nullptr ? glyph->Height() : 0;
    // Centres the glyph: with inner from 2 to 26 and a width of 16, (26 - 16 - 2) / 2 + 2 = 6,
    // which leaves 4 pixels on either side.
    BitmapOrigin = {(inner.right - width - inner.left) / 2 + inner.left,
                    (inner.bottom - height - inner.top) / 2 + inner.top};
}

void TButtonGadget::Paint(TDC& dc)
{
    PaintBorder(dc);
    RECT inner;
    GetInnerRect(inner);
    PaintFace(dc, inner);
}

void TButtonGadget::PaintBorder(TDC& dc)
{
    const bool down = Pressed || State == Down;
    // With the lowest flat style bit set, a raised button shows its border only under the mouse,
    // which is why MouseEnter and MouseLeave repaint.
    if (!down && !MouseOver && (TGadgetWindow::GetFlatStyle() & 1) != 0) return;
    TUIBorder(Bounds, down ? TUIBorder::ButtonDn : TUIBorder::ButtonUp).Paint(dc);
}

void TButtonGadget::PaintFace(TDC& dc, const RECT&)
{
    const TBitmap* glyph = GetGlyph();
    if (glyph == nullptr || State == Indeterminate) return;
    // Moving the glyph one pixel right and down makes the button look pushed in.
    const int shift = Pressed || State == Down ? 1 : 0;
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, glyph->GetHandle());
    BitBlt(dc, BitmapOrigin.x + shift, BitmapOrigin.y + shift, glyph->Width(), glyph->Height(),
           memory, 0, 0, SRCCOPY);
    // The glyph must be out of the memory DC before that is deleted, as GDI cannot select a bitmap
    // into two DCs or delete a selected one.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void TButtonGadget::MouseEnter(UINT, const POINT&)
{
    MouseOver = true;
    Invalidate();
}

void TButtonGadget::MouseLeave(UINT, const POINT&)
{
    MouseOver = false;
    Invalidate();
}

void TButtonGadget::MouseMove(UINT, const POINT& point)
{
    // Only the gadget holding the capture tracks moves: dragging off the button raises it, and
    // dragging back presses it again.
    if (Window == nullptr || Window->GetCapture() != this) return;
    const bool inside = PtIn(point);
    if (inside != Pressed) {
        Pressed = inside;
        Invalidate();
    }
}

void TButtonGadget::LButtonDown(UINT, const POINT& point)
{
    // Without a press there is no capture, so the matching LButtonUp of a disabled gadget does
    // nothing either.
    if (!Enabled) return;
    BeginPressed(point);
}

void TButtonGadget::LButtonUp(UINT, const POINT& point)
{
    if (Window == nullptr || Window->GetCapture() != this) return;
    // Must be read before CancelPressed, which resets Pressed.
    const bool clicked = Pressed && PtIn(point);
    CancelPressed(point, clicked);
    // The command goes out last, when the capture is released and the button is already raised, so
    // its handler starts from a settled state.
    if (clicked) Activate(point);
}

void TButtonGadget::BeginPressed(const POINT&)
{
    Pressed = true;
    if (Window != nullptr) Window->GadgetSetCapture(*this);
    Invalidate();
}

void TButtonGadget::CancelPressed(const POINT&, bool)
{
    Pressed = false;
    if (Window != nullptr) Window->GadgetReleaseCapture(*this);
    Invalidate();
}

void TButtonGadget::Activate(const POINT&)
{
    // A non-exclusive button toggles, with Indeterminate going to Down. An exclusive one goes down
    // and stays down when clicked again; raising its neighbours is not done here. The state
    // changes before the command is sent, so the handler sees the new one.
    if (Type == NonExclusive) SetButtonState(State == Down ? Up : Down);
    if (Type == Exclusive) SetButtonState(Down);
    if (Window != nullptr && Window->GetHandle() != nullptr)
        Window->HandleMessage(WM_COMMAND, MAKEWPARAM(Id, 0), 0);
}

TButtonGadgetEnabler::TButtonGadgetEnabler(TButtonGadget& gadget, HWND receiver)
    : TCommandEnabler(static_cast<UINT>(gadget.GetId()), receiver), m_gadget(gadget)
{
}

void TButtonGadgetEnabler::Enable(bool enable)
{
    TCommandEnabler::Enable(enable);
    m_gadget.SetEnabled(enable);
}

void TButtonGadgetEnabler::SetCheck(int state)
{
    if (m_gadget.IsIgnoreCommandEnableSetCheck()) return;
    // The cast is direct, so state must be 0, 1 or 2, the values of Up, Down and Indeterminate.
    m_gadget.SetButtonState(static_cast<TButtonGadget::TState>(state));
}

TButtonTextGadget::TButtonTextGadget(int id, TResId glyph, TStyle style, TType type, bool enabled,
                                     TState state, bool sharedGlyph, UINT numChars)
    : TButtonGadget(glyph, id, type, enabled, state, sharedGlyph), NumChars(numChars), Style(style)
{
}

void TButtonTextGadget::SetText(const wchar_t* text, bool repaint)
{
    Text = text != nullptr ? text : L"";
    if (repaint) Invalidate();
}

HFONT TButtonTextGadget::GetFontHandle() const
{
    // Measuring and drawing both take the font from here, so the text is drawn in the font its
    // size was computed with.
    if (Font != nullptr) return Font->GetHandle();
    if (Window != nullptr) return Window->GetFont().GetHandle();
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TButtonTextGadget::GetTextSize(SIZE& size)
{
    // Sizes may be needed outside painting, so the text is measured on the screen DC.
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, GetFontHandle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(dc, Text.c_str(), static_cast<int>(Text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // NumChars sets a minimum width: with 4 characters of average width 6, a text 15 pixels wide
    // still takes 24.
    size.cx = std::max<LONG>(extent.cx, static_cast<LONG>(NumChars) * metrics.tmAveCharWidth);
    size.cy = metrics.tmHeight;
}

void TButtonTextGadget::GetDesiredSize(SIZE& size)
{
    if ((Style & sBitmap) != 0)
        TButtonGadget::GetDesiredSize(size);
    else
        TGadget::GetDesiredSize(size);
    AddTextDesiredSize(size);
}

void TButtonTextGadget::AddTextDesiredSize(SIZE& size)
{
    if ((Style & sText) == 0) return;
    SIZE text{};
    GetTextSize(text);
    SIZE border{};
    // size already includes the borders, so they are fetched separately to compare the text's full
    // extent with it.
    TGadget::GetDesiredSize(border);
    // The layout leaves this gap between the glyph and the text.
    const LONG gap = Style == sBitmapText ? GlyphTextGap : 0;
    if (LayoutStyle == lTextLeft || LayoutStyle == lTextRight) {
        // With borders of 8 in all, a 16 by 16 glyph and a 30 by 13 text, size comes in as 24 by
        // 24; beside the glyph it becomes 24 + 30 + 2 = 56 wide and max(24, 13 + 8) = 24 high.
        if (ShrinkWrapWidth) size.cx += text.cx + gap;
        if (ShrinkWrapHeight) size.cy = std::max(size.cy, text.cy + border.cy);
    } else {
        if (ShrinkWrapWidth) size.cx = std::max(size.cx, text.cx + border.cx);
        // The gap counts only for text on top, because Layout puts a text at the bottom directly
        // under the glyph.
        if (ShrinkWrapHeight) size.cy += text.cy + (LayoutStyle == lTextTop ? gap : 0);
    }
}

void TButtonTextGadget::Layout(const RECT& source, RECT& text, RECT& glyph)
{
    if (Style == sBitmap) {
        glyph = source;
        text = {};
        return;
    }
    if (Style == sText) {
        text = source;
        glyph = {};
        return;
    }
    SIZE textSize{};
    GetTextSize(textSize);
    const int imageWidth = GetGlyphSize().cx;
    const auto [l, t, r, b] = source;
    switch (LayoutStyle) {
        case lTextLeft:
            text = {l, t, l + textSize.cx, b};
            glyph = {l + textSize.cx + GlyphTextGap, t, r, b};
            break;
        case lTextTop:
            text = {l, t, r, t + textSize.cy};
            glyph = {l, t + textSize.cy + GlyphTextGap, r, b + GlyphTextGap};
            break;
        case lTextRight:
            // The glyph takes just its own width and the text the rest: in a source from 0 to 60
            // with a 16 pixel glyph, the text runs from 18 to 60.
            glyph = {l, t, l + imageWidth, b};
            text = {glyph.right + GlyphTextGap, t, r, b};
            break;
        default:
            text = {l, b - textSize.cy, r, b};
            glyph = {l, t, r, b - textSize.cy};
            break;
    }
}

void TButtonTextGadget::SetBounds(const RECT& bounds)
{
    TButtonGadget::SetBounds(bounds);
    // The base has centred the glyph in the whole inner area, which suits a glyph alone; beside a
    // text it must be centred again in its own part.
    if (Style != sBitmapText) return;
    RECT inner, text, glyph;
    GetInnerRect(inner);
    Layout(inner, text, glyph);
    const TBitmap* image = GetGlyph();
    const int width = image != nullptr ? image->Width() : 0;
    const int height = image != nullptr ? image->Height() : 0;
    BitmapOrigin = {(glyph.right - width - glyph.left) / 2 + glyph.left,
                    (glyph.bottom - height - glyph.top) / 2 + glyph.top};
}

void TButtonTextGadget::Paint(TDC& dc)
{
    PaintBorder(dc);
    RECT inner, text, glyph;
    GetInnerRect(inner);
    // The text's rectangle is worked out anew at each paint, while the glyph keeps the origin from
    // SetBounds and PaintFace ignores the rectangle passed to it.
    Layout(inner, text, glyph);
    if ((Style & sText) != 0) PaintText(dc, text, Text.c_str());
    if ((Style & sBitmap) != 0) PaintFace(dc, glyph);
}

void TButtonTextGadget::PaintText(TDC& dc, const RECT& rect, const wchar_t* text)
{
    static constexpr UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // Align indexes the table, so its order must match TAlign.
    const UINT format = DT_END_ELLIPSIS | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | aligns[Align];
    const HGDIOBJ previous = SelectObject(dc, GetFontHandle());
    const COLORREF color = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TUIFace face(rect, text, format);
    // Disabled wins over down, so a checked but disabled button still shows its text as disabled.
    face.Paint(dc, !Enabled                   ? TUIFace::Disabled
                   : Pressed || State == Down ? TUIFace::Down
                                              : TUIFace::Normal);
    SetTextColor(dc, color);
    SelectObject(dc, previous);
}

}  // namespace OWL
