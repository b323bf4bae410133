#pragma once

#include <string>

#include "platform/owl/color.h"
#include "platform/owl/font.h"
#include "platform/owl/window.h"

// A static text control: a child window (WS_CHILD | WS_VISIBLE, WS_GROUP cleared) drawing one
// line with its font (a shared gadget-window font when none is given), text and background
// colours (black on white when monochrome). TA_CENTER centres it horizontally; a vertical
// alignment of 6 centres the font's height; the offsets follow every size change. Painting is
// one opaque ExtTextOut clipped to the client area, the background colour filling it. The left button's presses and releases and the
// mouse's moves over it go on to the parent, at the same place in the parent's client area, so
// that a label does not keep them from what it labels.
class StaticText : public OWL::TWindow {
public:
    StaticText(OWL::TWindow* parent, int id, const wchar_t* text, int x, int y, int width,
               int height, OWL::TFont* font = nullptr, OWL::TColor textColor = OWL::TColor::Black,
               OWL::TColor backgroundColor = OWL::TColor::Sys3dFace, UINT horizontal = TA_LEFT,
               UINT vertical = 0, bool monochrome = false);

    // Replaces the text and repaints it.
    void SetText(const wchar_t* text);
    const std::wstring& GetText() const { return m_text; }
    POINT TextOrigin() const { return m_origin; }

protected:
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvMouseMove(UINT modifiers, const POINT& point);
    void EvLButtonUp(UINT modifiers, const POINT& point);

private:
    void PlaceText(const SIZE& client);
    void ToParent(UINT message, UINT modifiers, const POINT& point) const;
    HFONT FontHandle() const;

    std::wstring m_text;
    OWL::TFont* m_font;
    OWL::TColor m_textColor;
    OWL::TColor m_backgroundColor;
    UINT m_horizontal;
    UINT m_vertical;
    POINT m_origin{0, 0};

    DECLARE_RESPONSE_TABLE(StaticText);
};
