#include "platform/owl/menu.h"

namespace OWL {
namespace {

HMENU copy_items(HMENU source, HMENU target)
{
    const int count = ::GetMenuItemCount(source);
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        ::GetMenuStringW(source, static_cast<UINT>(i), text, 512, MF_BYPOSITION);
        const UINT state = ::GetMenuState(source, static_cast<UINT>(i), MF_BYPOSITION);
        if (const HMENU popup = ::GetSubMenu(source, i)) {
            const HMENU copy = copy_items(popup, CreatePopupMenu());
            AppendMenuW(target, MF_POPUP | (state & (MF_GRAYED | MF_DISABLED)),
                        reinterpret_cast<UINT_PTR>(copy), text);
        } else if ((state & MF_SEPARATOR) != 0) {
            AppendMenuW(target, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(target, MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                        ::GetMenuItemID(source, i), text);
        }
    }
    return target;
}

}  // namespace

TMenu::TMenu() : m_menu(CreateMenu()) {}

TMenu::TMenu(HINSTANCE instance, LPCWSTR resource) : m_menu(LoadMenuW(instance, resource))
{
    if (m_menu == nullptr) throw TXOwl("cannot load the menu");
}

TMenu::TMenu(HMENU menu, bool autoDelete) : m_menu(menu), m_autoDelete(autoDelete) {}

TMenu::TMenu(const TMenu& other)
    : m_menu(copy_items(other.m_menu, IsMenu(other.m_menu) ? CreateMenu() : nullptr))
{
}

TMenu::~TMenu()
{
    if (m_autoDelete && m_menu != nullptr) DestroyMenu(m_menu);
}

std::wstring TMenu::GetMenuString(UINT item, UINT flags) const
{
    wchar_t text[512] = {};
    ::GetMenuStringW(m_menu, item, text, 512, flags);
    return text;
}

bool TMenu::AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text) const
{
    return AppendMenuW(m_menu, flags, id, text) != FALSE;
}

bool TMenu::EnableMenuItem(UINT item, UINT enable) const
{
    return ::EnableMenuItem(m_menu, item, enable) != static_cast<BOOL>(-1);
}

bool TMenu::CheckMenuItem(UINT item, UINT check) const
{
    return ::CheckMenuItem(m_menu, item, check) != static_cast<DWORD>(-1);
}

TPopupMenu::TPopupMenu() : TMenu(CreatePopupMenu()) {}

namespace {

// The popup of a menu bar holding a single popup, else the menu itself.
HMENU popup_source(const TMenu& menu)
{
    if (menu.GetMenuItemCount() == 1)
        if (const HMENU popup = menu.GetSubMenu(0)) return popup;
    return menu.GetHandle();
}

}  // namespace

TPopupMenu::TPopupMenu(const TMenu& menu) : TMenu(copy_items(popup_source(menu), CreatePopupMenu()))
{
}

int TPopupMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner, const RECT* exclude) const
{
    if (exclude == nullptr) return ::TrackPopupMenu(GetHandle(), flags, x, y, 0, owner, nullptr);
    TPMPARAMS parameters{sizeof parameters, *exclude};
    return TrackPopupMenuEx(GetHandle(), flags, x, y, owner, &parameters);
}

}  // namespace OWL
