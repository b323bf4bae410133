#pragma once

// Button gadgets: a button with a glyph (a bitmap resource of the gadget window's module, its
// light grey taking the face colour), pressed by the mouse and sending its command id to the
// gadget window when released over it; and its form with a text beside, above, right of or
// below the glyph. The command-enable pass asks the window's table (EV_COMMAND_ENABLE) whether
// the command is enabled and, for exclusive and non-exclusive buttons, whether it is checked.

#include <memory>
#include <string>

#include "platform/owl/command_enabler.h"
#include "platform/owl/font.h"
#include "platform/owl/gadget.h"
#include "platform/owl/gdi_objects.h"
#include "platform/owl/window.h"

namespace OWL {

class TButtonGadget : public TGadget {
public:
    enum TType { Command, Exclusive, NonExclusive, RepeatCmd };
    enum TState { Up, Down, Indeterminate };

    TButtonGadget(TResId glyph, int id, TType type = Command, bool enabled = false,
                  TState state = Up, bool sharedGlyph = false);

    TState GetButtonState() const { return State; }
    void SetButtonState(TState state);
    TType GetButtonType() const { return Type; }
    bool IsPressed() const { return Pressed; }
    // A gadget that keeps its check state whatever the command-enable pass says.
    bool IsIgnoreCommandEnableSetCheck() const { return IgnoreCommandEnableSetCheck; }
    void SetIgnoreCommandEnableSetCheck(bool ignore) { IgnoreCommandEnableSetCheck = ignore; }

    void CommandEnable() override;
    void GetDesiredSize(SIZE& size) override;
    void SetBounds(const RECT& bounds) override;
    void Paint(TDC& dc) override;
    void PaintBorder(TDC& dc) override;
    void MouseEnter(UINT modifiers, const POINT& point) override;
    void MouseLeave(UINT modifiers, const POINT& point) override;
    void MouseMove(UINT modifiers, const POINT& point) override;
    void LButtonDown(UINT modifiers, const POINT& point) override;
    void LButtonUp(UINT modifiers, const POINT& point) override;

protected:
    virtual void PaintFace(TDC& dc, const RECT& rect);
    // The mouse pressed the button / left it pressed without a click.
    virtual void BeginPressed(const POINT& point);
    virtual void CancelPressed(const POINT& point, bool clicked);
    // The click: the state changes by type and the command goes to the window.
    virtual void Activate(const POINT& point);
    // The glyph, loaded from the window's module on first need; null when there is none.
    TBitmap* GetGlyph();
    // What the layout places beside the text: the glyph's size, (0, 0) without one.
    virtual SIZE GetGlyphSize();

    TResId ResId;
    TType Type;
    TState State;
    bool Pressed = false;
    bool MouseOver = false;
    bool IgnoreCommandEnableSetCheck = false;
    POINT BitmapOrigin{};

private:
    std::unique_ptr<TBitmap> m_glyph;
    bool m_glyphTried = false;
};

// The enabling pass of a button gadget: Enable sets its enabled flag, SetCheck its state.
class TButtonGadgetEnabler : public TCommandEnabler {
public:
    TButtonGadgetEnabler(TButtonGadget& gadget, HWND receiver);
    void Enable(bool enable = true) override;
    void SetText(const wchar_t*) override {}
    void SetCheck(int state) override;

private:
    TButtonGadget& m_gadget;
};

class TButtonTextGadget : public TButtonGadget {
public:
    enum TAlign { aLeft, aCenter, aRight };
    enum TStyle { sBitmap = 1, sText = 2, sBitmapText = 3 };
    enum TLayoutStyle { lTextLeft, lTextTop, lTextRight, lTextBottom };

    TButtonTextGadget(int id, TResId glyph, TStyle style = sBitmapText, TType type = Command,
                      bool enabled = false, TState state = Up, bool sharedGlyph = false,
                      UINT numChars = 4);

    const std::wstring& GetText() const { return Text; }
    void SetText(const wchar_t* text, bool repaint = true);
    TAlign GetAlign() const { return Align; }
    void SetAlign(TAlign align) { Align = align; }
    TStyle GetStyle() const { return Style; }
    void SetStyle(TStyle style) { Style = style; }
    TLayoutStyle GetLayoutStyle() const { return LayoutStyle; }
    void SetLayoutStyle(TLayoutStyle style) { LayoutStyle = style; }
    // The gadget's own font (not owned); the window's when none.
    void SetFont(TFont* font) { Font = font; }
    HFONT GetFontHandle() const;

    void GetDesiredSize(SIZE& size) override;
    void SetBounds(const RECT& bounds) override;
    void Paint(TDC& dc) override;

protected:
    // The text's size: its extent, or NumChars average characters when longer.
    virtual void GetTextSize(SIZE& size);
    // Adds the text's part to a desired size that holds the glyph (or the borders alone).
    void AddTextDesiredSize(SIZE& size);
    // Splits `source` into the text's and the glyph's rectangles by the layout style.
    virtual void Layout(const RECT& source, RECT& text, RECT& glyph);
    virtual void PaintText(TDC& dc, const RECT& rect, const wchar_t* text);

    std::wstring Text;
    UINT NumChars;
    TAlign Align = aCenter;
    TStyle Style;
    TLayoutStyle LayoutStyle = lTextBottom;
    TFont* Font = nullptr;
};

}  // namespace OWL
