#pragma once

// Menus: item lists with their commands, states and submenus, loaded from menu templates, and
// tracked as popups. Tracking is a modal loop (modal_loop.h): the test chooses the command.

#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_END = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr DWORD ERROR_MENU_ITEM_NOT_FOUND = 1456;

struct MENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};

PLATFORM_API HMENU CreateMenu();
PLATFORM_API HMENU CreatePopupMenu();
// Destroys the submenus too. FALSE (ERROR_INVALID_MENU_HANDLE) for a handle that is not a menu.
PLATFORM_API BOOL DestroyMenu(HMENU menu);
PLATFORM_API BOOL IsMenu(HMENU menu);
// `item` is the command id, or the submenu with MF_POPUP.
PLATFORM_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
PLATFORM_API BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// cbSize must be sizeof(MENUITEMINFOW).
PLATFORM_API BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition,
                                  const MENUITEMINFOW* info);
PLATFORM_API BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
PLATFORM_API BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition,
                                   const MENUITEMINFOW* info);
// RemoveMenu keeps a removed submenu; DeleteMenu destroys it.
PLATFORM_API BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
PLATFORM_API BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
PLATFORM_API int GetMenuItemCount(HMENU menu);
// -1 for a submenu or a position without an item; 0 for a separator.
PLATFORM_API UINT GetMenuItemID(HMENU menu, int position);
PLATFORM_API HMENU GetSubMenu(HMENU menu, int position);
// -1 when there is no such item.
PLATFORM_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
PLATFORM_API int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags);
// Answer the previous check or enable state, -1 when there is no such item.
PLATFORM_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
PLATFORM_API BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// A menu template (a header of two zero words, then items; the last of each level marked
// MF_END). Null with ERROR_INVALID_PARAMETER for a template it cannot read.
PLATFORM_API HMENU LoadMenuIndirectW(const void* menuTemplate);
PLATFORM_API HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
// A modal loop: WM_ENTERMENULOOP, WM_INITMENUPOPUP (unless TPM_NONOTIFY), the test's choice,
// WM_UNINITMENUPOPUP (unless TPM_NONOTIFY), WM_EXITMENULOOP. With TPM_RETURNCMD the chosen
// command is answered (0 for none); otherwise a chosen command is posted to the owner as
// WM_COMMAND and TRUE answered. A choice that is not an enabled command of the menu counts as
// none. `params` (cbSize = sizeof(TPMPARAMS)) gives the rectangle the menu must not cover.
PLATFORM_API BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                   const TPMPARAMS* params);
PLATFORM_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                 const RECT* rect);

namespace standin {

struct MenuItemRecord {
    UINT id;
    std::wstring text;
    UINT type;
    UINT state;
    bool popup;
};

struct TrackedMenu {
    HMENU menu;
    HWND owner;
    POINT position;
    UINT flags;
    bool has_exclusion;
    RECT exclusion;
    std::vector<MenuItemRecord> items;
    UINT chosen;
};

// The menus tracked since the last clear, oldest first.
STANDIN_API std::vector<TrackedMenu> tracked_menus();
STANDIN_API void clear_tracked_menus();

}  // namespace standin
