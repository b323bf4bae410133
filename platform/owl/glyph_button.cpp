/*
 * Draws and runs a push button whose state lives in the flag bits of m_flags. Mouse, keyboard,
 * focus and button messages change the bits and invalidate the window, and Paint then draws
 * everything from them in the order frame, default rectangle, face and focus mark. A press by
 * mouse or space bar sets biPushed, and a completed one ends in Click, which notifies the parent.
 * The file also loads glyph bitmaps with their grey pixels recoloured to the button face.
 */
#include "platform/owl/glyph_button.h"

#include <algorithm>
#include <vector>

#include "platform/win32/frame_drawing.h"
#include "platform/win32/icons.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/system_colors.h"

namespace OWL {
namespace {

// The bitmap resource with its light grey pixels in the face colour.
HBITMAP face_mapped(HINSTANCE instance, LPCWSTR resource, TColor face)
{
    // Each load gives a bitmap of its own, so its pixels can be changed. A null result goes on to
    // the TGdiObject constructor, which throws.
    const HBITMAP bitmap = LoadBitmapW(instance, resource);
    if (bitmap == nullptr) return nullptr;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    // Only pixels of exactly this grey change; near shades stay as they are.
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            if (GetPixel(dc, x, y) == RGB(192, 192, 192)) SetPixelV(dc, x, y, face.GetValue());
    // The bitmap must leave this context before it can be selected into another, as PaintFace does
    // later.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

}  // namespace

TBtnBitmap::TBtnBitmap(HINSTANCE instance, LPCWSTR resource, TColor face)
    : TBitmap(face_mapped(instance, resource, face), true)
{
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TGlyphButton, TButton)
EV_WM_PAINT,
EV_WM_ERASEBKGND,
EV_WM_SETFOCUS,
EV_WM_KILLFOCUS,
EV_WM_GETDLGCODE,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONDBLCLK,
EV_WM_LBUTTONUP,
EV_WM_MOUSEMOVE,
EV_WM_KEYDOWN,
EV_WM_KEYUP,
EV_WM_ENABLE,
EV_WM_CANCELMODE,
EV_MESSAGE(BM_SETSTATE, BmSetState),
EV_MESSAGE(BM_GETSTATE, BmGetState),
EV_MESSAGE(BM_SETSTYLE, BmSetStyle),
END_RESPONSE_TABLE;
// clang-format on

TGlyphButton::TGlyphButton(TWindow* parent, int id, const wchar_t* text, int x, int y, int w, int h,
                           int type, bool isDefault, TModule* module)
    : TButton(parent, id, text, x, y, w, h, isDefault, module), m_type(type)
{
    // The owner-draw type takes the place of the default-button type in the style bits, so
    // biDefault has to remember it.
    Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    if (isDefault) m_flags |= biDefault;
}

TGlyphButton::TGlyphButton(TWindow* parent, int resourceId, int type, TModule* module)
    : TButton(parent, resourceId, module), m_type(type)
{
}

void TGlyphButton::SetupWindow()
{
    TButton::SetupWindow();
    // Picks up a window created disabled; later changes come through EvEnable.
    Set(biDisabled, !IsWindowEnabled());
}

// Changes the bits only; the caller must invalidate when the look depends on them.
void TGlyphButton::Set(UINT flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }

void TGlyphButton::SetGlyph(TBitmap* bitmap, TGlyphType type)
{
    // Deletes the glyph held before; a null bitmap just clears the slot.
    m_glyphs[type].reset(bitmap);
    // Only the normal glyph turns the image on. A pushed or disabled glyph without it is kept but
    // not drawn, as the layout then leaves no place for it.
    if (type == gtUp) Set(biShowGlyph, bitmap != nullptr);
    if (type == gtDown) Set(biGtDown, bitmap != nullptr);
    if (type == gtDisabled) Set(biGtDisabled, bitmap != nullptr);
    if (GetHandle() != nullptr) Invalidate();
}

TBitmap* TGlyphButton::Glyph(TGlyphType type) const { return m_glyphs[type].get(); }

void TGlyphButton::Paint(TDC& dc, bool, RECT&)
{
    // The whole client area is drawn, whatever part was asked for. PaintFrame shrinks `rect`, so
    // the later steps get only what lies inside: a default button of 75 by 23 has a face of 69 by
    // 17, one pixel a side going to the black frame and two to the push frame.
    RECT rect = GetClientRect();
    PaintFrame(dc, rect);
    PaintDefaultRect(dc, rect);
    PaintFace(dc, rect);
    if (IsSet(biFocus)) PaintFocusRect(dc, rect);
}

void TGlyphButton::PaintFrame(TDC& dc, RECT& rect)
{
    if (IsSet(biDefault)) {
        FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&rect, -1, -1);
    }
    DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (IsSet(biPushed) ? DFCS_PUSHED : 0u));
    InflateRect(&rect, -2, -2);
}

void TGlyphButton::PaintDefaultRect(TDC&, RECT&) {}

void TGlyphButton::LayoutTextGlyph(const RECT& face, RECT& text, RECT& glyph)
{
    // The place is measured from the normal glyph whatever the state, so the content does not jump
    // when another glyph is shown.
    const TBitmap* image = IsSet(biShowGlyph) ? Glyph(gtUp) : nullptr;
    const int width = image != nullptr ? image->Width() : 0;
    const int height = image != nullptr ? image->Height() : 0;
    const int textWidth = text.right - text.left;
    const int textHeight = text.bottom - text.top;
    // `text` works both ways: its size coming in chooses the layout. PaintFace passes an empty
    // one, so this branch serves overrides that measure the text first.
    if (textWidth > 0 && textHeight > 0) {
        // A measured text and the glyph side by side, centred together on the face.
        const int gap = width > 0 ? 2 : 0;
        // On a face from 0 to 100 with a glyph 16 wide and a text 40 wide, the group takes 58 with
        // its gap; the glyph starts at 21 and the text runs from 39 to 79, leaving 21 on either
        // side.
        const int left = (face.left + face.right - (width + gap + textWidth)) / 2;
        const int glyphTop = (face.top + face.bottom - height) / 2;
        glyph = width > 0 ? RECT{left, glyphTop, left + width, glyphTop + height} : RECT{};
        const int textLeft = left + width + gap;
        const int textTop = (face.top + face.bottom - textHeight) / 2;
        text = {textLeft, textTop, textLeft + textWidth, textTop + textHeight};
        return;
    }
    text = face;
    glyph = {};
    if (image == nullptr) return;
    // With no text to show, the glyph is centred. Otherwise it sits 2 from the left edge and the
    // text takes what remains: on a face from 0 to 100, a glyph 16 wide runs from 2 to 18 and the
    // text begins at 20.
    const bool alone = !IsSet(biShowText) || GetWindowText().empty();
    const int left = alone ? (face.left + face.right - width) / 2 : face.left + 2;
    const int top = (face.top + face.bottom - height) / 2;
    glyph = {left, top, left + width, top + height};
    if (!alone) text.left = glyph.right + 2;
}

void TGlyphButton::PaintFace(TDC& dc, const RECT& rect)
{
    RECT text{}, glyph{};
    LayoutTextGlyph(rect, text, glyph);
    // A pushed button draws its glyph and text one pixel down and to the right.
    const int shift = IsSet(biPushed) ? 1 : 0;
    TGlyphType type = gtUp;
    // Pushed goes before disabled, and a state without a glyph of its own falls back to the normal
    // one.
    if (IsSet(biPushed) && IsSet(biGtDown))
        type = gtDown;
    else if (IsSet(biDisabled) && IsSet(biGtDisabled))
        type = gtDisabled;
    if (const TBitmap* image = Glyph(type); image != nullptr && IsRectEmpty(&glyph) == FALSE) {
        const HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(memory, image->GetHandle());
        BitBlt(dc, glyph.left + shift, glyph.top + shift, glyph.right - glyph.left,
               glyph.bottom - glyph.top, memory, 0, 0, SRCCOPY);
        // The glyph must be deselected before the context goes, leaving it free to be selected at
        // the next paint.
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    if (!IsSet(biShowText)) return;
    const std::wstring label = GetWindowText();
    OffsetRect(&text, shift, shift);
    // A window that was never given a font returns null, and the stock GUI font stands in; it is a
    // stock object and needs no deleting.
    const HFONT font = GetWindowFont();
    const HGDIOBJ previous =
        SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsSet(biDisabled) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // DT_VCENTER works only together with DT_SINGLELINE. As DT_NOPREFIX is not given, an ampersand
    // in the label underlines the next character.
    DrawTextW(dc, label.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, previous);
}

void TGlyphButton::PaintFocusRect(TDC& dc, const RECT& face)
{
    RECT focus = face;
    InflateRect(&focus, -1, -1);
    // The focus mark is drawn by XOR, so a second drawing in the same place would remove it; here
    // it goes once onto a freshly painted face.
    DrawFocusRect(dc, &focus);
}

// Claims the erasing as done, since PaintFrame covers the whole client area; erasing first would
// only flicker.
bool TGlyphButton::EvEraseBkgnd(HDC) { return true; }

void TGlyphButton::EvSetFocus(HWND)
{
    Set(biFocus, true);
    Invalidate();
}

void TGlyphButton::EvKillFocus(HWND)
{
    Set(biFocus, false);
    // A space-bar press ends here without a click, since the key's release will go to another
    // window. A mouse press goes on, as the capture governs it.
    if (IsSet(biPushed) && !m_tracking) Set(biPushed, false);
    Invalidate();
}

UINT TGlyphButton::EvGetDlgCode(const MSG*)
{
    // Dialogs use this answer to find the default button and to move that role as the focus moves.
    // The style bits say owner-draw, so the flag has to answer.
    return static_cast<UINT>(DLGC_BUTTON |
                             (IsSet(biDefault) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON));
}

void TGlyphButton::EvLButtonDown(UINT, const POINT&)
{
    SetFocus();
    // With the capture the button sees moves and the release even outside its own area.
    SetCapture();
    m_tracking = true;
    Set(biPushed, true);
    Invalidate();
}

void TGlyphButton::EvLButtonDblClk(UINT modifiers, const POINT& point)
{
    // The second press of a double click must start a press too, or quick clicks would be lost.
    EvLButtonDown(modifiers, point);
}

void TGlyphButton::EvMouseMove(UINT, const POINT& point)
{
    // A derived button may end the press itself, releasing the mouse without this button's
    // release: the press lasts only while the button holds the mouse.
    if (!m_tracking || ::GetCapture() != GetHandle()) return;
    const RECT client = GetClientRect();
    // Sliding off the button lets it up and sliding back pushes it again; it repaints only when
    // that changes.
    const bool inside = PtInRect(&client, point) != FALSE;
    if (inside != IsSet(biPushed)) {
        Set(biPushed, inside);
        Invalidate();
    }
}

void TGlyphButton::EvLButtonUp(UINT, const POINT& point)
{
    if (!m_tracking) return;
    m_tracking = false;
    ReleaseCapture();
    const RECT client = GetClientRect();
    // Only a release inside the button clicks. Click runs while biPushed is still set, whereas
    // EvKeyUp clears the flag first.
    if (PtInRect(&client, point) != FALSE) Click();
    Set(biPushed, false);
    Invalidate();
}

void TGlyphButton::EvKeyDown(UINT key, UINT, UINT)
{
    // Holding the key down repeats this message; the test on biPushed lets only the first one
    // through.
    if (key == VK_SPACE && !IsSet(biPushed)) {
        Set(biPushed, true);
        Invalidate();
    }
}

void TGlyphButton::EvKeyUp(UINT key, UINT, UINT)
{
    // If the press was cancelled meanwhile, by loss of focus for instance, biPushed is clear and
    // the release does not click.
    if (key != VK_SPACE || !IsSet(biPushed)) return;
    Set(biPushed, false);
    Invalidate();
    Click();
}

void TGlyphButton::EvEnable(bool enabled)
{
    Set(biDisabled, !enabled);
    Invalidate();
}

void TGlyphButton::EvCancelMode()
{
    // Windows asks for the mouse back, for example when a dialog opens. The press is dropped
    // without a click, and with m_tracking clear a later button release is ignored.
    if (m_tracking) ReleaseCapture();
    m_tracking = false;
    Set(biPushed, false);
    Invalidate();
}

LRESULT TGlyphButton::BmSetState(WPARAM pushed, LPARAM)
{
    // Changes only the look: it neither takes the mouse nor clicks.
    Set(biPushed, pushed != 0);
    Invalidate();
    return 0;
}

LRESULT TGlyphButton::BmGetState(WPARAM, LPARAM)
{
    return (IsSet(biPushed) ? BST_PUSHED : 0) | (IsSet(biFocus) ? BST_FOCUS : 0);
}

LRESULT TGlyphButton::BmSetStyle(WPARAM style, LPARAM redraw)
{
    // Only the flag records the new style. The window's own style bits are left alone, so the
    // button remains owner-draw.
    Set(biDefault, (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    if (redraw != 0) Invalidate();
    return 0;
}

// The one way out to the parent, shared by the mouse and the space bar.
void TGlyphButton::Click() { NotifyParent(BN_CLICKED); }

}  // namespace OWL
