#pragma once

// The class library's menus: a menu handle owned by the object (or wrapped), and a popup menu
// tracked at a point of the screen.

#include <string>

#include "platform/owl/module.h"
#include "platform/win32/menus.h"

namespace OWL {

class TMenu {
public:
    TMenu();  // an empty menu bar
    // A menu resource of the module.
    TMenu(HINSTANCE instance, LPCWSTR resource);
    // Wraps a menu; `autoDelete` hands it over.
    TMenu(HMENU menu, bool autoDelete);
    // A deep copy: the items, their states and their popups.
    TMenu(const TMenu& other);
    TMenu& operator=(const TMenu&) = delete;
    virtual ~TMenu();

    HMENU GetHandle() const { return m_menu; }
    operator HMENU() const { return m_menu; }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_menu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_menu, position); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_menu, item, flags); }
    std::wstring GetMenuString(UINT item, UINT flags) const;
    HMENU GetSubMenu(int position) const { return ::GetSubMenu(m_menu, position); }
    bool AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr) const;
    bool EnableMenuItem(UINT item, UINT enable) const;
    bool CheckMenuItem(UINT item, UINT check) const;
    bool RemoveMenu(UINT item, UINT flags) const
    {
        return ::RemoveMenu(m_menu, item, flags) != FALSE;
    }

protected:
    explicit TMenu(HMENU menu) : m_menu(menu) {}

private:
    HMENU m_menu;
    bool m_autoDelete = true;
};

class TPopupMenu : public TMenu {
public:
    TPopupMenu();
    // A popup copy of `menu` (its first popup when it is a menu bar with one).
    explicit TPopupMenu(const TMenu& menu);
    // TrackPopupMenu at a screen point: with TPM_RETURNCMD the command chosen (0 for none),
    // else whether the menu ran (the command goes to `owner` as WM_COMMAND).
    int TrackPopupMenu(UINT flags, int x, int y, HWND owner, const RECT* exclude = nullptr) const;
};

}  // namespace OWL
