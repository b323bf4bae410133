// "ListBox": a column of texts, one selected (or several with LBS_MULTIPLESEL), sorted with
// LBS_SORT, drawn by its parent with LBS_OWNERDRAWFIXED (the row height measured once with
// WM_MEASUREITEM), scrolled by its own vertical scroll bar. With LBS_NOTIFY a choice by the
// user notifies LBN_SELCHANGE and a double click LBN_DBLCLK; a choice made by a message does
// not notify.

#include <algorithm>

#include "platform/win32/control_support.h"
#include "platform/win32/input.h"
#include "platform/win32/list_items.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"

namespace win32_detail {
namespace {

class ListBox final : public ControlState {
public:
    ListBox(HWND window, const CREATESTRUCTW& create)
        : ControlState(window), items((create.style & LBS_SORT) != 0)
    {
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE: measure(); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT: measure(); return 0;
        case WM_PAINT: paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SIZE: update_scroll_bar(); return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(window, nullptr, TRUE);
            notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN: {
            SetFocus(window);
            const int index = item_at(GET_Y_LPARAM(lParam));
            if (index >= 0) choose(index, true);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            if (item_at(GET_Y_LPARAM(lParam)) >= 0) notify(LBN_DBLCLK);
            return 0;
        case WM_KEYDOWN: key(static_cast<int>(wParam)); return 0;
        case WM_MOUSEWHEEL:
            scroll_to(top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
            return 0;
        case WM_VSCROLL: scroll(LOWORD(wParam), HIWORD(wParam)); return 0;
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            const int index = items.insert(
                lParam, message == LB_INSERTSTRING ? static_cast<LONG_PTR>(wParam) : -1,
                has_strings(), current);
            changed();
            return index;
        }
        case LB_DELETESTRING:
            if (!items.erase(static_cast<LONG_PTR>(wParam), current)) return LB_ERR;
            changed();
            return items.count();
        case LB_RESETCONTENT:
            items.clear();
            current = -1;
            top = 0;
            changed();
            return 0;
        case LB_GETCOUNT: return items.count();
        case LB_GETTEXT: return items.copy_text(static_cast<LONG_PTR>(wParam), lParam);
        case LB_GETTEXTLEN:
            return items.valid(static_cast<LONG_PTR>(wParam))
                       ? static_cast<LRESULT>(items.at(static_cast<LONG_PTR>(wParam)).text.size())
                       : LB_ERR;
        case LB_GETITEMDATA:
            return items.valid(static_cast<LONG_PTR>(wParam))
                       ? static_cast<LRESULT>(items.at(static_cast<LONG_PTR>(wParam)).data)
                       : LB_ERR;
        case LB_SETITEMDATA:
            if (!items.valid(static_cast<LONG_PTR>(wParam))) return LB_ERR;
            items.at(static_cast<LONG_PTR>(wParam)).data = static_cast<ULONG_PTR>(lParam);
            return LB_OKAY;
        case LB_GETCURSEL: return multiple() ? LB_ERR : current;
        case LB_GETCARETINDEX: return current;
        case LB_SETCURSEL:
            if (multiple()) return LB_ERR;
            if (!items.valid(static_cast<LONG_PTR>(wParam))) {
                current = -1;
                InvalidateRect(window, nullptr, TRUE);
                return static_cast<LONG_PTR>(wParam) == -1 ? LB_OKAY : LB_ERR;
            }
            choose(static_cast<int>(wParam), false);
            return current;
        case LB_SETSEL: return set_selected(wParam != 0, lParam);
        case LB_GETSEL:
            if (!items.valid(static_cast<LONG_PTR>(wParam))) return LB_ERR;
            return selected(static_cast<int>(wParam)) ? 1 : 0;
        case LB_GETSELCOUNT: {
            if (!multiple()) return LB_ERR;
            int count = 0;
            for (int i = 0; i < items.count(); ++i) count += items.at(i).selected ? 1 : 0;
            return count;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            const int found =
                items.find(reinterpret_cast<LPCWSTR>(lParam), static_cast<LONG_PTR>(wParam),
                           message == LB_FINDSTRINGEXACT);
            if (found >= 0 && message == LB_SELECTSTRING) choose(found, false);
            return found;
        }
        case LB_GETTOPINDEX: return top;
        case LB_SETTOPINDEX: scroll_to(static_cast<int>(wParam)); return LB_OKAY;
        case LB_GETITEMHEIGHT: return height;
        case LB_SETITEMHEIGHT:
            if (LOWORD(lParam) == 0) return LB_ERR;
            height = LOWORD(lParam);
            changed();
            return LB_OKAY;
        case LB_GETITEMRECT: {
            if (!items.valid(static_cast<LONG_PTR>(wParam))) return LB_ERR;
            RECT client;
            GetClientRect(window, &client);
            const int y = (static_cast<int>(wParam) - top) * height;
            *reinterpret_cast<RECT*>(lParam) = {0, y, client.right, y + height};
            return LB_OKAY;
        }
        case LB_ITEMFROMPOINT: {
            const int index = item_at(GET_Y_LPARAM(lParam));
            return MAKELPARAM(std::max(index, 0), index < 0 ? 1 : 0);
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    bool multiple() const { return (style_of(window) & LBS_MULTIPLESEL) != 0; }
    bool owner_drawn() const { return (style_of(window) & LBS_OWNERDRAWFIXED) != 0; }
    bool has_strings() const
    {
        return !owner_drawn() || (style_of(window) & LBS_HASSTRINGS) != 0;
    }
    bool selected(int index) const
    {
        return multiple() ? items.at(index).selected : index == current;
    }

    void notify(WORD code)
    {
        if ((style_of(window) & LBS_NOTIFY) != 0) notify_parent(window, code);
    }

    void measure()
    {
        height = font_height(control_font(*this));
        if (owner_drawn()) {
            MEASUREITEMSTRUCT measured{ODT_LISTBOX,
                                       static_cast<UINT>(GetDlgCtrlID(window)),
                                       0,
                                       0,
                                       static_cast<UINT>(height),
                                       0};
            SendMessageW(GetParent(window), WM_MEASUREITEM, measured.CtlID,
                         reinterpret_cast<LPARAM>(&measured));
            if (measured.itemHeight > 0) height = static_cast<int>(measured.itemHeight);
        }
        changed();
    }

    int visible_rows() const
    {
        RECT client;
        GetClientRect(window, &client);
        return std::max(1, static_cast<int>(client.bottom) / std::max(height, 1));
    }

    int item_at(int y) const
    {
        const int index = top + y / std::max(height, 1);
        return y >= 0 && items.valid(index) ? index : -1;
    }

    void changed()
    {
        update_scroll_bar();
        InvalidateRect(window, nullptr, TRUE);
    }

    void update_scroll_bar()
    {
        if ((style_of(window) & WS_VSCROLL) == 0) return;
        SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        std::max(items.count() - 1, 0),
                        static_cast<UINT>(visible_rows()),
                        top,
                        0};
        SetScrollInfo(window, SB_VERT, &info, TRUE);
    }

    void scroll_to(int row)
    {
        const int last = std::max(0, items.count() - visible_rows());
        const int next = std::clamp(row, 0, last);
        if (next == top) return;
        top = next;
        changed();
    }

    void scroll(WORD code, WORD position)
    {
        switch (code) {
        case SB_LINEUP: scroll_to(top - 1); break;
        case SB_LINEDOWN: scroll_to(top + 1); break;
        case SB_PAGEUP: scroll_to(top - visible_rows()); break;
        case SB_PAGEDOWN: scroll_to(top + visible_rows()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_to(position); break;
        case SB_TOP: scroll_to(0); break;
        case SB_BOTTOM: scroll_to(items.count()); break;
        default: break;
        }
    }

    void ensure_visible(int index)
    {
        if (index < top)
            scroll_to(index);
        else if (index >= top + visible_rows())
            scroll_to(index - visible_rows() + 1);
    }

    // The user's choice (or a message's, which does not notify).
    void choose(int index, bool by_user)
    {
        if (multiple()) {
            if (by_user) items.at(index).selected = !items.at(index).selected;
            current = index;
        } else {
            if (index == current && by_user) return;
            current = index;
        }
        ensure_visible(index);
        InvalidateRect(window, nullptr, TRUE);
        if (by_user) notify(LBN_SELCHANGE);
    }

    LRESULT set_selected(bool on, LPARAM index)
    {
        if (!multiple()) return LB_ERR;
        if (index == -1) {
            for (int i = 0; i < items.count(); ++i) items.at(i).selected = on;
        } else if (items.valid(index)) {
            items.at(index).selected = on;
        } else {
            return LB_ERR;
        }
        InvalidateRect(window, nullptr, TRUE);
        return LB_OKAY;
    }

    void key(int code)
    {
        if (items.count() == 0) return;
        int next = current;
        switch (code) {
        case VK_UP: next = std::max(current - 1, 0); break;
        case VK_DOWN: next = std::min(current + 1, items.count() - 1); break;
        case VK_HOME: next = 0; break;
        case VK_END: next = items.count() - 1; break;
        case VK_PRIOR: next = std::max(current - visible_rows(), 0); break;
        case VK_NEXT: next = std::min(current + visible_rows(), items.count() - 1); break;
        case VK_SPACE:
            if (multiple() && current >= 0) {
                items.at(current).selected = !items.at(current).selected;
                InvalidateRect(window, nullptr, TRUE);
                notify(LBN_SELCHANGE);
            }
            return;
        default: return;
        }
        if (multiple()) {
            current = next;
            ensure_visible(next);
            InvalidateRect(window, nullptr, TRUE);
        } else if (next != current) {
            choose(next, true);
        }
    }

    void paint(HDC given)
    {
        PAINTSTRUCT paint_struct{};
        const HDC dc = given != nullptr ? given : BeginPaint(window, &paint_struct);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, control_brush(window, dc, WM_CTLCOLORLISTBOX));
        const bool focused = GetFocus() == window;
        draw_rows({window, dc, control_font(*this), client, height, top, focused ? current : -1,
                   owner_drawn() ? GetParent(window) : nullptr, ODT_LISTBOX,
                   IsWindowEnabled(window) != FALSE},
                  items, [this](int index) { return selected(index); });
        if (given == nullptr) EndPaint(window, &paint_struct);
    }

    ListItems items;
    int current = -1;
    int top = 0;
    int height = 16;
};

}  // namespace

void register_list_box_class()
{
    register_control_class(L"ListBox", control_procedure<ListBox>, CS_DBLCLKS, -1);
}

}  // namespace win32_detail
