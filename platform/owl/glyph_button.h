#pragma once

// A push button that draws itself: a frame, the default button's frame, a face with an image
// (its normal, pushed or disabled glyph) beside the window text, and the focus mark, each a
// virtual step a derived button may replace. It takes the mouse and the space bar itself and
// tells its parent BN_CLICKED.

#include <memory>

#include "platform/owl/button.h"
#include "platform/owl/gdi_objects.h"

namespace OWL {

// A bitmap resource whose light grey (192, 192, 192) pixels take the button face's colour.
class TBtnBitmap : public TBitmap {
public:
    TBtnBitmap(HINSTANCE instance, LPCWSTR resource, TColor face = TColor::Sys3dFace);
};

class TGlyphButton : public TButton {
public:
    enum TGlyphType { gtUp, gtDown, gtDisabled };
    // The button's flags, as it keeps them.
    enum {
        biPushed = 0x1,
        biFocus = 0x2,
        biDefault = 0x4,
        biDisabled = 0x8,
        biShowText = 0x10,
        biShowGlyph = 0x20,
        biGtDown = 0x100,
        biGtDisabled = 0x200,
    };

    TGlyphButton(TWindow* parent, int id, const wchar_t* text, int x, int y, int w, int h, int type,
                 bool isDefault = false, TModule* module = nullptr);
    TGlyphButton(TWindow* parent, int resourceId, int type, TModule* module = nullptr);

    // Takes the bitmap as the glyph of `type`.
    void SetGlyph(TBitmap* bitmap, TGlyphType type = gtUp);
    bool IsSet(UINT flag) const { return (m_flags & flag) != 0; }
    void Set(UINT flag, bool on);
    int GetType() const { return m_type; }

protected:
    void SetupWindow() override;
    void Paint(TDC& dc, bool erase, RECT& rect) override;
    // Places the text and the glyph within the face: a text of a measured size (`text` coming
    // in non-empty) and the glyph side by side, centred; else the glyph at the left and the text
    // in the rest.
    virtual void LayoutTextGlyph(const RECT& face, RECT& text, RECT& glyph);
    virtual void PaintFrame(TDC& dc, RECT& rect);
    virtual void PaintDefaultRect(TDC& dc, RECT& rect);
    virtual void PaintFace(TDC& dc, const RECT& rect);
    virtual void PaintFocusRect(TDC& dc, const RECT& face);

    // The button paints itself (Paint), not its class.
    void EvPaint() { TWindow::EvPaint(); }
    bool EvEraseBkgnd(HDC dc);
    void EvSetFocus(HWND previous);
    void EvKillFocus(HWND next);
    UINT EvGetDlgCode(const MSG* message);
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvLButtonDblClk(UINT modifiers, const POINT& point);
    void EvLButtonUp(UINT modifiers, const POINT& point);
    void EvMouseMove(UINT modifiers, const POINT& point);
    void EvKeyDown(UINT key, UINT repeat, UINT flags);
    void EvKeyUp(UINT key, UINT repeat, UINT flags);
    void EvEnable(bool enabled);
    void EvCancelMode();
    LRESULT BmSetState(WPARAM pushed, LPARAM);
    LRESULT BmGetState(WPARAM, LPARAM);
    LRESULT BmSetStyle(WPARAM style, LPARAM redraw);

    TBitmap* Glyph(TGlyphType type) const;

private:
    void Click();

    int m_type;
    UINT m_flags = biShowText;
    bool m_tracking = false;
    std::unique_ptr<TBitmap> m_glyphs[3];

    DECLARE_RESPONSE_TABLE(TGlyphButton);
};

}  // namespace OWL
