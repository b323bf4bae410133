#pragma once

// The tool strips' gadget windows: a gadget window with a visual style ("BUTTON", reopened when
// the theme changes, after which the gadgets are laid out again) that tells its themed button
// gadgets when the mouse is over them and when it has left; a borderless child form of it; and
// a form that leaves its background unerased.

#include "platform/owl/gadget_window.h"
#include "platform/win32/uxtheme.h"

namespace VSKControls {

class UxGadgetWindow : public OWL::TGadgetWindow {
public:
    // The theme class selector's value for "BUTTON"; any other selects "TOOLBAR".
    static constexpr int ButtonThemeClass = 1;

    // `font` is taken, as by the gadget window.
    UxGadgetWindow(OWL::TWindow* parent, OWL::TFont* font = nullptr);
    ~UxGadgetWindow() override;

    const wchar_t* GetClassName() override { return L"UxGadgetWindow"; }
    HTHEME GetTheme() const { return m_theme; }
    bool IsTracking() const { return m_tracking; }

protected:
    LRESULT EvThemeChanged(WPARAM, LPARAM);
    void EvMouseMove(UINT modifiers, const POINT& point);
    void EvMouseLeave();

    bool m_tracking = false;
    HTHEME m_theme = nullptr;
    int m_themeClass = ButtonThemeClass;

private:
    void CloseTheme();

    DECLARE_RESPONSE_TABLE(UxGadgetWindow);
};

class UxBorderlessGadgetWindow : public UxGadgetWindow {
public:
    UxBorderlessGadgetWindow(OWL::TWindow* parent, OWL::TFont* font = nullptr);
};

class UxNoEraseGadgetWindow : public UxBorderlessGadgetWindow {
public:
    UxNoEraseGadgetWindow(OWL::TWindow* parent, OWL::TFont* font = nullptr);

protected:
    bool EvEraseBkgnd(HDC) { return true; }

    DECLARE_RESPONSE_TABLE(UxNoEraseGadgetWindow);
};

}  // namespace VSKControls
