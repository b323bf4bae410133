#pragma once

// The push button of the module's views, dialogs and step panes: an image beside the window
// text, its frame drawn by the visual style when there is one (classic raised or sunken
// otherwise), a hot look under the mouse, a toggle mode, and its own tooltip shown under the
// cursor after 500 ms of hovering for about 5 s. It tells its parent BN_CLICKED itself, once per
// click released over it.

#include <memory>

#include "controls/popup.h"
#include "foundation/wide_string.h"
#include "platform/owl/glyph_button.h"
#include "platform/win32/uxtheme.h"

namespace VSKControls {

class TBmpTxtButton : public OWL::TGlyphButton {
public:
    static constexpr UINT_PTR TooltipTimer = 1;
    static constexpr UINT TooltipDelay = 500;
    static constexpr int HelpGlyph = 1002;
    static constexpr UINT HelpTooltip = 134;

    // The geometry is ignored: the owner places the button.
    TBmpTxtButton(OWL::TWindow* parent, int id, const wchar_t* text, int x, int y, int w, int h,
                  const VSK::String& tooltip, bool isDefault = false,
                  OWL::TModule* module = nullptr);
    // Over a dialog control.
    TBmpTxtButton(OWL::TWindow* parent, int resourceId, const VSK::String& tooltip,
                  OWL::TModule* module = nullptr);
    ~TBmpTxtButton() override;

    // The help button: the help glyph, no text, "Open Tavrin help" as its tooltip.
    static std::unique_ptr<TBmpTxtButton> HelpButton(OWL::TWindow* parent, int id);

    void SetTooltipText(const VSK::String& text) { m_tooltipText = text; }
    const VSK::String& GetTooltipText() const { return m_tooltipText; }
    // The bitmap resource of the button's module as its image.
    void SetBitmap(int resourceId);
    // "BUTTON", or "TOOLBAR" for the toolbar look; before the window is made.
    void SetThemeClass(const wchar_t* themeClass) { m_themeClass = themeClass; }
    void SetToggleMode(bool toggle) { m_toggleMode = toggle ? 1 : 0; }
    int GetToggleState() const { return m_toggleState; }
    // The themed face takes the parent's WM_CTLCOLORBTN brush as its background.
    void SetParentBrush(bool parentBrush) { m_parentBrush = parentBrush; }

    bool IsClassic() const { return m_classic; }
    bool IsHot() const { return m_hot; }
    bool IsClicked() const { return m_clicked; }
    VSK::Popup* GetTooltip() const { return m_popup.get(); }
    int GetHoverTime() const { return m_hoverTime; }

protected:
    void SetupWindow() override;
    void PaintFrame(OWL::TDC& dc, RECT& rect) override;
    void PaintDefaultRect(OWL::TDC& dc, RECT& rect) override;
    void PaintFace(OWL::TDC& dc, const RECT& rect) override;
    void PaintFocusRect(OWL::TDC& dc, const RECT& face) override;
    virtual void PaintClassicFace(OWL::TDC& dc, const RECT& rect);

    void EvMouseMove(UINT keys, const POINT& point);
    void EvLButtonDown(UINT keys, const POINT& point);
    void EvLButtonUp(UINT keys, const POINT& point);
    void EvKeyUp(UINT key, UINT repeat, UINT flags);
    void EvKeyDown(UINT key, UINT repeat, UINT flags);
    void EvLButtonDblClk(UINT keys, const POINT& point);
    void EvMouseLeave();
    void EvTimer(UINT id);
    void EvThemeChanged();
    void EvRButtonDown(UINT keys, const POINT& point);
    void EvMButtonDown(UINT keys, const POINT& point);
    void EvCancelMode();
    void EvKillFocus(HWND next);
    void EvEnable(bool enabled);

private:
    void OpenTheme();
    void CloseTheme();
    bool IsToolbarLook() const;
    bool Inside(const POINT& point) const;
    void LeaveHot();
    void LoseFocus();
    // The tip goes: its timer, its pop-up and the time hovered so far; hiding it also lets the
    // next hover show it again.
    void DropTooltip();
    void HideTooltip();
    // The image and the text on the face, classic or themed.
    void PaintContent(OWL::TDC& dc, const RECT& face, bool themed);
    HFONT TextFont();

    HTHEME m_theme = nullptr;
    bool m_classic = true;
    bool m_hot = false;
    bool m_clicked = false;
    bool m_keyboardFocus = false;
    bool m_tracking = false;
    const wchar_t* m_themeClass = L"BUTTON";
    VSK::String m_tooltipText;
    std::unique_ptr<VSK::Popup> m_popup;
    bool m_tooltipShown = false;
    int m_hoverTime = 0;
    int m_toggleMode = 0;
    int m_toggleState = 0;
    int m_tooltipLifetime = 5000;
    bool m_parentBrush = false;
    std::unique_ptr<OWL::TFont> m_defaultFont;

    DECLARE_RESPONSE_TABLE(TBmpTxtButton);
};

}  // namespace VSKControls
