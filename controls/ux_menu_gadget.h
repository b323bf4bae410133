#pragma once

// Gadgets that drop a popup menu: the whole gadget drops it below (or above) itself without
// covering it, and the click that closed the menu does not open it again; the button form
// carries a text its owner sets and, in split mode, presses on the left button and drops the
// menu on the right one. Also the lookup of a menu resource that the strips build their menus
// from: in the language asked, else in any.

#include <memory>

#include "controls/ux_button_gadget.h"
#include "platform/owl/menu.h"

namespace VSK {

class MenuBase : public OWL::TMenu {
public:
    using OWL::TMenu::TMenu;
};

class UxMenuGadget : public UxCustomButtonGadget {
public:
    static constexpr int GadgetId = 214;

    // The gadget holds a copy of `menu`; the menu's commands go to `owner`. The text of the
    // menu's first item, when it has one, becomes the gadget's text.
    UxMenuGadget(const OWL::TMenu& menu, OWL::TWindow* owner, Gdiplus::Bitmap* image,
                 int themeClass, TStyle style, TType type, bool enabled, TState state,
                 bool sharedGlyph, UINT numChars);
    ~UxMenuGadget() override;

    const wchar_t* GetGadgetClassName() const override { return L"UxMenuGadget"; }
    void SetSplit(bool split) { m_split = split; }
    bool IsSplit() const { return m_split; }
    // What the last tracking of the menu answered.
    int GetLastResult() const { return m_lastResult; }
    OWL::TPopupMenu& GetPopupMenu() const { return *m_popupMenu; }

    void LButtonDown(UINT modifiers, const POINT& point) override;
    void LButtonUp(UINT modifiers, const POINT& point) override;
    void RButtonDown(UINT modifiers, const POINT& point) override;
    void RButtonUp(UINT modifiers, const POINT& point) override;

private:
    // Tracks the menu at a corner of the gadget on the screen, then drops the click that
    // closed it when that click fell on the gadget, and ends the press.
    void DropMenu(UINT flags, bool below, const POINT& point);

    std::unique_ptr<OWL::TPopupMenu> m_popupMenu;
    OWL::TWindow* m_owner;
    int m_lastResult = 0;
    bool m_split = false;
};

class UxButtonMenuGadget : public UxMenuGadget {
public:
    // A non-empty `text` replaces the menu's first item's text; the gadget keeps its width.
    UxButtonMenuGadget(const OWL::TMenu& menu, OWL::TWindow* owner, Gdiplus::Bitmap* image,
                       int themeClass, TStyle style, TType type, bool enabled, TState state,
                       bool sharedGlyph, UINT numChars, const wchar_t* text);

    const wchar_t* GetGadgetClassName() const override { return L"UxButtonMenuGadget"; }
};

// A menu resource's handle and data, both null when the lookup found nothing.
struct MenuResource {
    HGLOBAL handle = nullptr;
    const void* data = nullptr;
};

struct MenuResourceDeleter {
    void operator()(MenuResource* resource) const;
};

using MenuResourcePtr = std::unique_ptr<MenuResource, MenuResourceDeleter>;

// The menu `name` of `module` in `language`, else in any language.
MenuResourcePtr FindMenuResource(LPCWSTR name, WORD language, HINSTANCE module);

}  // namespace VSK
