#include "platform/win32/menus.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/win32/last_error.h"
#include "platform/win32/modal_answer.h"
#include "platform/win32/resource.h"

struct HMENU__ {
    struct Item {
        UINT type = MFT_STRING;
        UINT state = 0;
        UINT id = 0;
        HMENU submenu = nullptr;
        std::wstring text;
        ULONG_PTR data = 0;
        HBITMAP bitmap = nullptr;
    };
    bool popup = false;
    std::vector<Item> items;
};

namespace {

struct Menus {
    std::recursive_mutex mutex;
    std::set<HMENU> live;
    std::vector<standin::TrackedMenu> tracked;
};

Menus& menus()
{
    static Menus* const instance = new Menus;
    return *instance;
}

HMENU__* menu_of(HMENU menu)
{
    Menus& all = menus();
    const std::lock_guard lock(all.mutex);
    if (all.live.count(menu) == 0) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return menu;
}

HMENU make(bool popup)
{
    auto* menu = new HMENU__;
    menu->popup = popup;
    Menus& all = menus();
    const std::lock_guard lock(all.mutex);
    all.live.insert(menu);
    return menu;
}

// The item of a command (searched through submenus too) or of a position.
HMENU__::Item* find_item(HMENU menu, UINT item, bool by_position, HMENU* holder = nullptr)
{
    HMENU__* found = menu_of(menu);
    if (found == nullptr) return nullptr;
    if (by_position) {
        if (item >= found->items.size()) return nullptr;
        if (holder != nullptr) *holder = menu;
        return &found->items[item];
    }
    for (HMENU__::Item& candidate : found->items) {
        if (candidate.submenu == nullptr && candidate.id == item &&
            (candidate.type & MFT_SEPARATOR) == 0) {
            if (holder != nullptr) *holder = menu;
            return &candidate;
        }
        if (candidate.submenu != nullptr)
            if (HMENU__::Item* inner = find_item(candidate.submenu, item, false, holder))
                return inner;
    }
    for (HMENU__::Item& candidate : found->items) {
        if (candidate.submenu != nullptr && candidate.id == item) {
            if (holder != nullptr) *holder = menu;
            return &candidate;
        }
    }
    return nullptr;
}

HMENU__::Item item_from_flags(UINT flags, UINT_PTR item, LPCWSTR text)
{
    HMENU__::Item made;
    made.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if ((flags & MF_SEPARATOR) != 0)
        made.type = MFT_SEPARATOR;
    else if ((flags & MF_OWNERDRAW) != 0)
        made.type = MFT_OWNERDRAW, made.data = reinterpret_cast<ULONG_PTR>(text);
    else if ((flags & MF_BITMAP) != 0)
        made.type = MFT_BITMAP, made.bitmap = reinterpret_cast<HBITMAP>(const_cast<LPWSTR>(text));
    else if (text != nullptr)
        made.text = text;
    made.type |= flags & (MF_MENUBARBREAK | MF_MENUBREAK);
    if ((flags & MF_POPUP) != 0) {
        made.submenu = reinterpret_cast<HMENU>(item);
        made.id = static_cast<UINT>(item);
    } else {
        made.id = static_cast<UINT>(item);
    }
    return made;
}

bool enabled_command(HMENU menu, UINT id)
{
    if (id == 0) return false;
    HMENU__::Item* item = find_item(menu, id, false);
    return item != nullptr && item->submenu == nullptr && (item->state & MFS_GRAYED) == 0;
}

std::vector<standin::MenuItemRecord> records(HMENU menu)
{
    std::vector<standin::MenuItemRecord> result;
    if (HMENU__* found = menu_of(menu))
        for (const HMENU__::Item& item : found->items)
            result.push_back({item.id, item.text, item.type, item.state, item.submenu != nullptr});
    return result;
}

// Reads one level of a menu template; false for a template it cannot read.
bool read_template(HMENU menu, const BYTE*& cursor, const BYTE* end)
{
    for (;;) {
        auto word = [&](WORD& value) {
            if (end - cursor < 2) return false;
            value = static_cast<WORD>(cursor[0] | (cursor[1] << 8));
            cursor += 2;
            return true;
        };
        WORD flags = 0;
        WORD id = 0;
        if (!word(flags)) return false;
        if ((flags & MF_POPUP) == 0 && !word(id)) return false;
        std::wstring text;
        for (WORD unit = 0;;) {
            if (!word(unit)) return false;
            if (unit == 0) break;
            text += static_cast<wchar_t>(unit);
        }
        const UINT state_flags =
            flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK);
        if ((flags & MF_POPUP) != 0) {
            const HMENU submenu = CreatePopupMenu();
            if (!read_template(submenu, cursor, end)) {
                DestroyMenu(submenu);
                return false;
            }
            AppendMenuW(menu, MF_POPUP | state_flags, reinterpret_cast<UINT_PTR>(submenu),
                        text.c_str());
        } else if (id == 0 && text.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(menu, MF_STRING | state_flags, id, text.c_str());
        }
        if ((flags & MF_END) != 0) return true;
    }
}

}  // namespace

HMENU CreateMenu() { return make(false); }

HMENU CreatePopupMenu() { return make(true); }

BOOL DestroyMenu(HMENU menu)
{
    HMENU__* found = menu_of(menu);
    if (found == nullptr) return FALSE;
    {
        Menus& all = menus();
        const std::lock_guard lock(all.mutex);
        all.live.erase(menu);
    }
    for (const HMENU__::Item& item : found->items)
        if (item.submenu != nullptr) DestroyMenu(item.submenu);
    delete found;
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    Menus& all = menus();
    const std::lock_guard lock(all.mutex);
    return all.live.count(menu) != 0 ? TRUE : FALSE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text)
{
    HMENU__* found = menu_of(menu);
    if (found == nullptr) return FALSE;
    if ((flags & MF_POPUP) != 0 && menu_of(reinterpret_cast<HMENU>(item)) == nullptr) return FALSE;
    std::size_t index = found->items.size();
    if ((flags & MF_BYPOSITION) != 0) {
        index = std::min<std::size_t>(position, found->items.size());
    } else if (position != static_cast<UINT>(-1)) {
        const auto at = std::find_if(found->items.begin(), found->items.end(),
                                     [&](const HMENU__::Item& i) { return i.id == position; });
        if (at == found->items.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        index = static_cast<std::size_t>(at - found->items.begin());
    }
    found->items.insert(found->items.begin() + static_cast<std::ptrdiff_t>(index),
                        item_from_flags(flags, item, text));
    return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text)
{
    return InsertMenuW(menu, static_cast<UINT>(-1), (flags & ~MF_BYPOSITION) | MF_BYPOSITION, item,
                       text);
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info)
{
    if (info == nullptr || info->cbSize != sizeof(MENUITEMINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HMENU__* found = menu_of(menu);
    if (found == nullptr) return FALSE;
    std::size_t index = found->items.size();
    if (byPosition != FALSE) {
        index = std::min<std::size_t>(item, found->items.size());
    } else {
        const auto at = std::find_if(found->items.begin(), found->items.end(),
                                     [&](const HMENU__::Item& i) { return i.id == item; });
        if (at != found->items.end()) index = static_cast<std::size_t>(at - found->items.begin());
    }
    found->items.insert(found->items.begin() + static_cast<std::ptrdiff_t>(index), HMENU__::Item{});
    return SetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, info);
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info)
{
    if (info == nullptr || info->cbSize != sizeof(MENUITEMINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const HMENU__::Item* found = find_item(menu, item, byPosition != FALSE);
    if (found == nullptr) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    if ((info->fMask & (MIIM_FTYPE | MIIM_TYPE)) != 0) info->fType = found->type;
    if ((info->fMask & MIIM_STATE) != 0) info->fState = found->state;
    if ((info->fMask & MIIM_ID) != 0) info->wID = found->id;
    if ((info->fMask & MIIM_SUBMENU) != 0) info->hSubMenu = found->submenu;
    if ((info->fMask & MIIM_DATA) != 0) info->dwItemData = found->data;
    if ((info->fMask & MIIM_BITMAP) != 0) info->hbmpItem = found->bitmap;
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) != 0) {
        if (info->dwTypeData != nullptr && info->cch > 0) {
            const std::size_t count = std::min<std::size_t>(found->text.size(), info->cch - 1);
            found->text.copy(info->dwTypeData, count);
            info->dwTypeData[count] = L'\0';
        }
        info->cch = static_cast<UINT>(found->text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info)
{
    if (info == nullptr || info->cbSize != sizeof(MENUITEMINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HMENU__::Item* found = find_item(menu, item, byPosition != FALSE);
    if (found == nullptr) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    if ((info->fMask & (MIIM_FTYPE | MIIM_TYPE)) != 0) found->type = info->fType;
    if ((info->fMask & MIIM_STATE) != 0) found->state = info->fState;
    if ((info->fMask & MIIM_ID) != 0) found->id = info->wID;
    if ((info->fMask & MIIM_SUBMENU) != 0) found->submenu = info->hSubMenu;
    if ((info->fMask & MIIM_DATA) != 0) found->data = info->dwItemData;
    if ((info->fMask & MIIM_BITMAP) != 0) found->bitmap = info->hbmpItem;
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) != 0 && info->dwTypeData != nullptr)
        found->text = info->dwTypeData;
    return TRUE;
}

namespace {

BOOL take_out(HMENU menu, UINT item, UINT flags, bool destroy)
{
    HMENU holder = nullptr;
    const HMENU__::Item* found = find_item(menu, item, (flags & MF_BYPOSITION) != 0, &holder);
    if (found == nullptr) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const HMENU submenu = found->submenu;
    auto& items = holder->items;
    items.erase(items.begin() + (found - items.data()));
    if (destroy && submenu != nullptr) DestroyMenu(submenu);
    return TRUE;
}

}  // namespace

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return take_out(menu, item, flags, false); }

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return take_out(menu, item, flags, true); }

int GetMenuItemCount(HMENU menu)
{
    const HMENU__* found = menu_of(menu);
    return found != nullptr ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    const HMENU__::Item* found =
        position >= 0 ? find_item(menu, static_cast<UINT>(position), true) : nullptr;
    if (found == nullptr || found->submenu != nullptr) return static_cast<UINT>(-1);
    return found->id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    const HMENU__::Item* found =
        position >= 0 ? find_item(menu, static_cast<UINT>(position), true) : nullptr;
    return found != nullptr ? found->submenu : nullptr;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    const HMENU__::Item* found = find_item(menu, item, (flags & MF_BYPOSITION) != 0);
    if (found == nullptr) return static_cast<UINT>(-1);
    UINT state =
        found->state |
        (found->type & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK));
    if (found->submenu != nullptr)
        state =
            (state & 0xFF) | (static_cast<UINT>(GetMenuItemCount(found->submenu)) << 8) | MF_POPUP;
    return state;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags)
{
    const HMENU__::Item* found = find_item(menu, item, (flags & MF_BYPOSITION) != 0);
    if (found == nullptr) return 0;
    if (text == nullptr || size <= 0) return static_cast<int>(found->text.size());
    const std::size_t count =
        std::min<std::size_t>(found->text.size(), static_cast<std::size_t>(size - 1));
    found->text.copy(text, count);
    text[count] = L'\0';
    return static_cast<int>(count);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    HMENU__::Item* found = find_item(menu, item, (check & MF_BYPOSITION) != 0);
    if (found == nullptr) return static_cast<DWORD>(-1);
    const DWORD previous = found->state & MF_CHECKED;
    found->state = (found->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    HMENU__::Item* found = find_item(menu, item, (enable & MF_BYPOSITION) != 0);
    if (found == nullptr) return -1;
    const BOOL previous = static_cast<BOOL>(found->state & MFS_GRAYED);
    found->state = (found->state & ~MFS_GRAYED) | (enable & MFS_GRAYED);
    return previous;
}

HMENU LoadMenuIndirectW(const void* menuTemplate)
{
    if (menuTemplate == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The template's size is unknown: the reader stops at the last item of the top level.
    const auto* cursor = static_cast<const BYTE*>(menuTemplate);
    const BYTE* end = cursor + 0x10000;
    if (cursor[0] != 0 || cursor[1] != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    cursor += 4;
    const HMENU menu = CreateMenu();
    if (!read_template(menu, cursor, end)) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return menu;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    const HRSRC resource = FindResourceW(instance, name, RT_MENU);
    if (resource == nullptr) return nullptr;
    return LoadMenuIndirectW(LockResource(LoadResource(instance, resource)));
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params)
{
    if (menu_of(menu) == nullptr) return FALSE;
    if (IsWindow(owner) == FALSE) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (params != nullptr && params->cbSize != sizeof(TPMPARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool notify = (flags & TPM_NONOTIFY) == 0;
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    if (notify)
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    standin::TrackedMenu record{menu,
                                owner,
                                {x, y},
                                flags,
                                params != nullptr,
                                params != nullptr ? params->rcExclude : RECT{},
                                records(menu),
                                0};
    const INT_PTR answer =
        win32_detail::modal_answer({standin::ModalKind::menu, owner, nullptr, menu, L""}, 0);
    const UINT chosen =
        enabled_command(menu, static_cast<UINT>(answer)) ? static_cast<UINT>(answer) : 0;
    record.chosen = chosen;
    {
        Menus& all = menus();
        const std::lock_guard lock(all.mutex);
        all.tracked.push_back(record);
    }
    if (notify && IsWindow(owner) != FALSE)
        SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    if (IsWindow(owner) != FALSE) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(chosen);
    if (chosen != 0) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

namespace standin {

std::vector<TrackedMenu> tracked_menus()
{
    Menus& all = menus();
    const std::lock_guard lock(all.mutex);
    return all.tracked;
}

void clear_tracked_menus()
{
    Menus& all = menus();
    const std::lock_guard lock(all.mutex);
    all.tracked.clear();
}

}  // namespace standin
