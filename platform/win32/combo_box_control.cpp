// "ComboBox": a face showing the chosen item (CBS_DROPDOWNLIST) or an edit child, id 1001,
// the user types into (CBS_DROPDOWN and CBS_SIMPLE; CBN_EDITCHANGE and CBN_EDITUPDATE tell of
// the user's changes, not of a text the program sets), and a list dropped below it in a popup of
// class "ComboLBox". The window keeps the face's height; the height it was made or last sized
// with, less the face, is the dropped list's. A choice by the user notifies CBN_SELCHANGE (then CBN_SELENDOK
// and CBN_CLOSEUP when made in the dropped list); one made by a message does not notify.
// Owner-drawn combo boxes (CBS_OWNERDRAWFIXED) are measured once (item -1, the face, and item 0)
// and draw the face with ODS_COMBOBOXEDIT. As on Windows, the dropped list's items are measured
// and drawn through the combo box: it gets WM_MEASUREITEM and WM_DRAWITEM first (a subclass may
// answer them) and passes them to its parent as its own. Scroll bar styles are the dropped list's.

#include <algorithm>

#include "platform/win32/control_support.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/list_items.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_position.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {
namespace {

// Runs a combo box as two cooperating windows. The Combo state holds the items, the choice and the
// scroll position; a ComboList popup, which exists while the list is dropped, hands its painting,
// clicks and wheel turns back to that Combo. Messages enter through handle(): a choice by key or
// mouse goes through choose(), which notifies the parent, while one made by a message goes
// straight to select(), which stays silent. A non-null list handle is the dropped state, and a
// non-null edit handle marks the kinds that can be typed into. register_combo_box_classes() must
// run before a window of either class is made.
constexpr int EditId = 1001;
// Thickness in pixels of the sunken edge that paint() draws. The button's hit test, the edit's
// place and the face's height build on it too, so they have to change together.
constexpr int Edge = 2;

class Combo;
Combo* combo_of(HWND window);

class Combo final : public ControlState {
public:
    // The height asked for at creation is kept as made_height before the window shrinks to its
    // face, because list_rect() later derives the dropped list's height from it.
    Combo(HWND window, const CREATESTRUCTW& create)
        : ControlState(window), items((create.style & CBS_SORT) != 0), made_height(create.cy)
    {
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CREATE: create(); return 0;
        case WM_NCCALCSIZE: {
            // WS_VSCROLL and WS_HSCROLL are the dropped list's, never the face's.
            auto* rect = reinterpret_cast<RECT*>(lParam);
            const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
            const RECT edges =
                nonclient_edges(style_of(window) & ~(WS_VSCROLL | WS_HSCROLL), exStyle);
            rect->left += edges.left;
            rect->top += edges.top;
            rect->right -= edges.right;
            rect->bottom -= edges.bottom;
            return 0;
        }
        case WM_NCDESTROY:
            if (list != nullptr) DestroyWindow(list);
            return 0;
        case WM_SETFONT:
            if (edit != nullptr) SendMessageW(edit, WM_SETFONT, wParam, lParam);
            measure();
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_PAINT: paint(reinterpret_cast<HDC>(wParam)); return 0;
        // paint() covers the whole client area itself, so erasing first would just flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SIZE: place_edit(); return 0;
        case WM_WINDOWPOSCHANGING: {
            // As on Windows, a height given to the combo box is its dropped list's; the window
            // stays as tall as its face.
            auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            // fit_height() sizes the window to exactly face_window_height(), which fails this test
            // and so leaves made_height alone. Without the comparison, the control's own resizing
            // would overwrite the list height the program asked for.
            if ((position->flags & SWP_NOSIZE) == 0 && position->cy != face_window_height()) {
                made_height = position->cy;
                position->cy = face_window_height();
            }
            return 0;
        }
        case WM_ENABLE:
            if (edit != nullptr) EnableWindow(edit, static_cast<BOOL>(wParam));
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
            // With an edit child the focus moves on to it, and CBN_SETFOCUS then comes from its
            // EN_SETFOCUS in edit_notification(). Notifying here as well would tell the parent
            // twice.
            if (edit != nullptr) {
                SetFocus(edit);
                SendMessageW(edit, EM_SETSEL, 0, -1);
            } else {
                InvalidateRect(window, nullptr, TRUE);
                notify_parent(window, CBN_SETFOCUS);
            }
            return 0;
        case WM_KILLFOCUS:
            // With an edit child this message also comes when WM_SETFOCUS passes the focus inward;
            // the real loss is reported by the edit's EN_KILLFOCUS.
            if (edit == nullptr) focus_left(reinterpret_cast<HWND>(wParam));
            return 0;
        case WM_COMMAND: edit_notification(HIWORD(wParam)); return 0;
        case WM_MEASUREITEM:
        case WM_DRAWITEM: return pass_item_message(message, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetFocus(window);
            // Without an edit the whole face acts as the button; with one, a click left of the
            // button must not drop the list. The argument makes each such press a toggle.
            if (edit == nullptr || on_button(GET_X_LPARAM(lParam))) show_list(list == nullptr);
            return 0;
        case WM_KEYDOWN: key(static_cast<int>(wParam)); return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP) show_list(list == nullptr);
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_CHAR: type(static_cast<wchar_t>(wParam)); return 0;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            if (edit != nullptr) return SendMessageW(edit, message, wParam, lParam);
            if (message == WM_GETTEXTLENGTH)
                return items.valid(current) ? static_cast<LRESULT>(items.at(current).text.size())
                                            : 0;
            return copy_current(wParam, lParam);
        case WM_SETTEXT:
            if (edit != nullptr) return set_edit_text(reinterpret_cast<LPCWSTR>(lParam));
            // Without an edit, setting the text means choosing the item that begins with it,
            // searched from the start (-1). Text that matches no item leaves the choice as it was
            // and answers CB_ERR.
            return handle(CB_SELECTSTRING, static_cast<WPARAM>(-1), lParam) == CB_ERR ? CB_ERR
                                                                                      : TRUE;
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            // CB_ADDSTRING has no position of its own and passes -1 in its place.
            const int index = items.insert(
                lParam, message == CB_INSERTSTRING ? static_cast<LONG_PTR>(wParam) : -1,
                has_strings(), current);
            changed();
            return index;
        }
        case CB_DELETESTRING:
            if (!items.erase(static_cast<LONG_PTR>(wParam), current)) return CB_ERR;
            changed();
            return items.count();
        case CB_RESETCONTENT:
            items.clear();
            current = -1;
            top = 0;
            changed();
            return CB_OKAY;
        case CB_GETCOUNT: return items.count();
        case CB_GETCURSEL: return current;
        case CB_SETCURSEL:
            // An index out of range, -1 included, clears the choice and still answers CB_ERR, so a
            // program that passes -1 on purpose gets CB_ERR although the clearing worked.
            if (!items.valid(static_cast<LONG_PTR>(wParam))) {
                select(-1);
                return CB_ERR;
            }
            select(static_cast<int>(wParam));
            return current;
        case CB_GETLBTEXT: return items.copy_text(static_cast<LONG_PTR>(wParam), lParam);
        case CB_GETLBTEXTLEN:
            return items.valid(static_cast<LONG_PTR>(wParam))
                       ? static_cast<LRESULT>(items.at(static_cast<LONG_PTR>(wParam)).text.size())
                       : CB_ERR;
        case CB_GETITEMDATA:
            return items.valid(static_cast<LONG_PTR>(wParam))
                       ? static_cast<LRESULT>(items.at(static_cast<LONG_PTR>(wParam)).data)
                       : CB_ERR;
        case CB_SETITEMDATA:
            if (!items.valid(static_cast<LONG_PTR>(wParam))) return CB_ERR;
            items.at(static_cast<LONG_PTR>(wParam)).data = static_cast<ULONG_PTR>(lParam);
            return CB_OKAY;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            const int found =
                items.find(reinterpret_cast<LPCWSTR>(lParam), static_cast<LONG_PTR>(wParam),
                           message == CB_FINDSTRINGEXACT);
            if (found >= 0 && message == CB_SELECTSTRING) select(found);
            return found;
        }
        case CB_SHOWDROPDOWN: show_list(wParam != 0); return TRUE;
        case CB_GETDROPPEDSTATE: return list != nullptr ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT: *reinterpret_cast<RECT*>(lParam) = list_rect(); return TRUE;
        case CB_GETDROPPEDWIDTH: return dropped_width();
        // Answers the width that will be in force, never less than the face's. A list already
        // dropped keeps its size, since the width is read when show_list() creates the popup.
        case CB_SETDROPPEDWIDTH: {
            RECT face;
            GetWindowRect(window, &face);
            const int minimum = face.right - face.left;
            set_width = static_cast<int>(wParam);
            return std::max(set_width, minimum);
        }
        // Index -1 stands for the face; other values answer the one row height that all items
        // share.
        case CB_GETITEMHEIGHT: return static_cast<LONG_PTR>(wParam) == -1 ? face_height : height;
        case CB_SETITEMHEIGHT:
            if (static_cast<LONG_PTR>(wParam) == -1)
                face_height = static_cast<int>(lParam);
            else
                height = static_cast<int>(lParam);
            fit_height();
            return CB_OKAY;
        case CB_LIMITTEXT:
            if (edit != nullptr) SendMessageW(edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_GETEDITSEL:
            return edit != nullptr ? SendMessageW(edit, EM_GETSEL, wParam, lParam) : CB_ERR;
        case CB_SETEDITSEL:
            if (edit == nullptr) return CB_ERR;
            // The two halves are widened through SHORT so that 0xFFFF arrives as -1. For example,
            // lParam 0xFFFF0000 gives start 0 and end -1, which selects the whole text.
            SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                         static_cast<SHORT>(HIWORD(lParam)));
            return TRUE;
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    // The dropped list's painting and its clicks (the "ComboLBox" popup's).
    void paint_list(HDC dc, const RECT& client)
    {
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        // Owner-drawn rows name the combo box itself as the window to ask, so WM_DRAWITEM reaches
        // handle() first and pass_item_message() sends it on. The highlight is on the current item
        // until the pointer has been over a row, then follows hover.
        draw_rows({window, dc, control_font(*this), client, height, top, -1,
                   owner_drawn() ? window : nullptr, ODT_COMBOBOX, true},
                  items, [this](int index) { return index == (hover >= 0 ? hover : current); });
    }

    // Points are in the popup's client coordinates and can lie outside it, because the popup holds
    // the mouse capture while it is open.
    void list_mouse(UINT message, POINT point)
    {
        RECT client;
        GetClientRect(list, &client);
        const bool inside = PtInRect(&client, point) != FALSE;
        // With rows 16 high, top 4 and y 35, this is 4 + 2 = row 6. Division truncates toward
        // zero, so a point just above the list would also give row 4; the tests of inside below
        // rule that out.
        const int index = top + point.y / std::max(height, 1);
        if (message == WM_MOUSEMOVE) {
            if (inside && items.valid(index) && index != hover) {
                hover = index;
                InvalidateRect(list, nullptr, TRUE);
            }
            return;
        }
        // The release chooses, not the press, so the user can press on the face, drag into the
        // list and let go. The release of the click that opened the list falls outside it and does
        // nothing.
        if (message == WM_LBUTTONUP && inside && items.valid(index)) {
            // Choosing before closing gives the parent CBN_SELCHANGE ahead of CBN_SELENDOK and
            // CBN_CLOSEUP. Releasing on the item already chosen closes the list without
            // CBN_SELCHANGE.
            choose(index);
            close_list(true);
        } else if (message == WM_LBUTTONDOWN && !inside) {
            close_list(false);
        }
    }

    // One notch is three rows: a delta of -120 adds 3 to top, and 240 takes 6 away. scroll_to()
    // keeps the result in range.
    void list_wheel(int delta) { scroll_to(top - delta / WHEEL_DELTA * 3); }

    // Null while the list is closed. ComboList compares it with its own window before it passes on
    // mouse messages.
    HWND list = nullptr;

private:
    DWORD kind() const { return style_of(window) & 3; }
    bool owner_drawn() const { return (style_of(window) & CBS_OWNERDRAWFIXED) != 0; }
    bool has_strings() const
    {
        // Without strings, the lParam of an added item is the program's own value and not a
        // pointer to text, so it must not be read as one.
        return !owner_drawn() || (style_of(window) & CBS_HASSTRINGS) != 0;
    }
    int button_width() const { return GetSystemMetrics(SM_CXVSCROLL); }
    bool on_button(int x) const
    {
        RECT client;
        GetClientRect(window, &client);
        // Matches the button rectangle in paint(): in a client 120 wide with a 17-pixel button, it
        // starts at x = 101.
        return x >= client.right - Edge - button_width();
    }

    void create()
    {
        if (kind() != CBS_DROPDOWNLIST) {
            DWORD style = WS_CHILD | WS_VISIBLE | ES_LEFT;
            if ((style_of(window) & CBS_AUTOHSCROLL) != 0) style |= ES_AUTOHSCROLL;
            // Made with no size; measure() ends in fit_height(), which calls place_edit() to give
            // it its rectangle.
            edit = CreateWindowExW(0, L"Edit", L"", style, 0, 0, 0, 0, window,
                                   reinterpret_cast<HMENU>(static_cast<LONG_PTR>(EditId)), nullptr,
                                   nullptr);
        }
        measure();
    }

    // Runs at creation and on WM_SETFONT, starting again from the font's height, so a new font
    // replaces heights set earlier with CB_SETITEMHEIGHT.
    void measure()
    {
        height = font_height(control_font(*this));
        face_height = height;
        if (owner_drawn()) {
            // The face is asked about first: its answer changes face_height alone, so the question
            // for item 0 still starts from the font's height. A parent that does not answer leaves
            // that preset height in force.
            for (const UINT item : {static_cast<UINT>(-1), 0u}) {
                MEASUREITEMSTRUCT measured{ODT_COMBOBOX,
                                           static_cast<UINT>(GetDlgCtrlID(window)),
                                           item,
                                           0,
                                           static_cast<UINT>(height),
                                           0};
                // The face is the combo box's own; the items are the dropped list's.
                SendMessageW(item == 0 ? window : GetParent(window), WM_MEASUREITEM, measured.CtlID,
                             reinterpret_cast<LPARAM>(&measured));
                (item == 0 ? height : face_height) = static_cast<int>(measured.itemHeight);
            }
        }
        fit_height();
    }

    // The window keeps the face's height.
    void fit_height()
    {
        RECT rect;
        GetWindowRect(window, &rect);
        const int face = face_window_height();
        if (rect.bottom - rect.top != face)
            SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, face,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        place_edit();
        InvalidateRect(window, nullptr, TRUE);
    }

    // The edges and the room about the text are 6 pixels at 96 dpi and grow with the screen's
    // resolution as the font does, so that a combo box stands as tall as an edit beside it.
    int face_window_height() const
    {
        // The 6 pixels become 9 at 144 dpi, so a face height of 24 gives a window 33 tall.
        return face_height + MulDiv(2 * Edge + 2, static_cast<int>(standin::monitor_dpi()), 96);
    }

    void place_edit()
    {
        if (edit == nullptr) return;
        RECT client;
        GetClientRect(window, &client);
        // Leaves one pixel free inside the sunken edge and one before the button: in a client 120
        // wide with a 17-pixel button, the edit runs from x = 3 to 100 and the button starts at
        // 101.
        MoveWindow(edit, Edge + 1, Edge + 1, client.right - 2 * Edge - button_width() - 2,
                   client.bottom - 2 * Edge - 2, TRUE);
    }

    void changed()
    {
        InvalidateRect(window, nullptr, TRUE);
        if (list != nullptr) InvalidateRect(list, nullptr, TRUE);
    }

    // A choice made by a message: no notification.
    void select(int index)
    {
        current = index;
        // An edit child shows a copy of the chosen text, so it is rewritten here, and emptied when
        // the choice is cleared.
        if (edit != nullptr) set_edit_text(items.valid(index) ? items.at(index).text.c_str() : L"");
        changed();
    }

    // The edit's text set by the program: the edit's change is no edit by the user.
    LRESULT set_edit_text(LPCWSTR text)
    {
        // SendMessageW returns after the edit has sent its notifications, so the flag covers
        // exactly those. edit_notification() drops EN_CHANGE and EN_UPDATE while it is set.
        setting_text = true;
        const LRESULT result = SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        setting_text = false;
        return result;
    }

    // A choice by the user.
    void choose(int index)
    {
        // Choosing the current item again is no change, so the parent hears nothing; arrow keys at
        // either end of the list rely on this.
        if (!items.valid(index) || index == current) return;
        select(index);
        notify_parent(window, CBN_SELCHANGE);
    }

    LRESULT copy_current(WPARAM size, LPARAM buffer) const
    {
        // The size counts the terminator, and a size of 0 would wrap in size - 1 below. With size
        // 5, "Monday" is copied as "Mond" and the answer is 4.
        if (size == 0 || buffer == 0) return 0;
        const std::wstring text = items.valid(current) ? items.at(current).text : L"";
        const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
        auto* out = reinterpret_cast<wchar_t*>(buffer);
        text.copy(out, count);
        out[count] = L'\0';
        return static_cast<LRESULT>(count);
    }

    int dropped_width() const
    {
        RECT face;
        GetWindowRect(window, &face);
        return std::max<int>(set_width, face.right - face.left);
    }

    // The popup's rectangle in screen coordinates, directly below the face. It depends on the item
    // count, so it is worked out afresh at each use.
    RECT list_rect() const
    {
        RECT face;
        GetWindowRect(window, &face);
        const int rows = std::max(1, std::min(items.count(), 30));
        int list_height = made_height - (face.bottom - face.top);
        // A requested height with no room for one row is taken as none given, and the list grows
        // to its items, up to 30 rows. Otherwise it is cut to the rows there are: made 200 with a
        // face of 22 leaves 178, which 5 rows of 16 reduce to 80. The 2 added next is for the
        // popup's border.
        if (list_height < height) list_height = rows * height;
        list_height = std::min(list_height, rows * height) + 2;
        return {face.left, face.bottom, face.left + dropped_width(), face.bottom + list_height};
    }

    void show_list(bool show)
    {
        if (show == (list != nullptr)) return;
        if (!show) {
            // Closing by F4 or CB_SHOWDROPDOWN counts as accepted, so the parent gets
            // CBN_SELENDOK.
            close_list(true);
            return;
        }
        // Sent before the rectangle is computed, so that a parent that fills the list on
        // CBN_DROPDOWN gets a popup sized for the new items.
        notify_parent(window, CBN_DROPDOWN);
        const RECT rect = list_rect();
        hover = -1;
        top = std::clamp(current, 0, std::max(0, items.count() - 1));
        // Limits top to the last full page: with 20 items, 5 visible rows and item 18 chosen, the
        // list opens at row 15.
        scroll_to(top);
        list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"ComboLBox", L"",
                               WS_POPUP | WS_BORDER, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, window, nullptr, nullptr, window);
        if (list == nullptr) return;
        ShowWindow(list, SW_SHOWNA);
        // The capture brings presses outside the popup to list_mouse(), which closes the list on
        // them.
        SetCapture(list);
        changed();
    }

    void close_list(bool accepted)
    {
        if (list == nullptr) return;
        const HWND closing = list;
        // Cleared before the capture is released and the window destroyed, so messages sent
        // meanwhile find the list closed and a nested call returns at once. The parent also sees
        // CB_GETDROPPEDSTATE as FALSE in the notifications below.
        list = nullptr;
        if (GetCapture() == closing) ReleaseCapture();
        DestroyWindow(closing);
        hover = -1;
        notify_parent(window, accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
        notify_parent(window, CBN_CLOSEUP);
        changed();
    }

    int visible_rows() const
    {
        const RECT rect = list_rect();
        // Takes off the 2 border pixels list_rect() added. At least 1 row is answered, which keeps
        // the scrolling sums valid for a list shorter than a row.
        return std::max(1, static_cast<int>(rect.bottom - rect.top - 2) / std::max(height, 1));
    }

    void scroll_to(int row)
    {
        // The last rows stay at the bottom of the list rather than scrolling up past it; a list
        // that fits entirely stays at row 0.
        top = std::clamp(row, 0, std::max(0, items.count() - visible_rows()));
        if (list != nullptr) InvalidateRect(list, nullptr, TRUE);
    }

    void key(int code)
    {
        if (code == VK_F4) {
            show_list(list == nullptr);
            return;
        }
        // Both keys close the list and differ in the notification: Enter gives CBN_SELENDOK,
        // Escape CBN_SELENDCANCEL.
        if (list != nullptr && (code == VK_RETURN || code == VK_ESCAPE)) {
            close_list(code == VK_RETURN);
            return;
        }
        if (items.count() == 0) return;
        int next = current;
        switch (code) {
        // With nothing chosen (-1), Up and Down both arrive at item 0.
        case VK_UP: next = std::max(current - 1, 0); break;
        case VK_DOWN: next = std::min(current + 1, items.count() - 1); break;
        case VK_HOME: next = 0; break;
        case VK_END: next = items.count() - 1; break;
        default: return;
        }
        choose(next);
        // Scrolls just far enough to show the choice: with 5 visible rows and item 8 chosen from
        // top 3, top becomes 4 and rows 4 to 8 show.
        if (current < top)
            scroll_to(current);
        else if (current >= top + visible_rows())
            scroll_to(current - visible_rows() + 1);
    }

    void type(wchar_t c)
    {
        // Control characters such as Enter, Escape and Tab arrive here too and must not start a
        // search.
        if (edit != nullptr || c < L' ') return;
        const int found = items.find(std::wstring(1, c), current, false);
        if (found >= 0) choose(found);
    }

    // The dropped list's item message, passed on as the combo box's own.
    LRESULT pass_item_message(UINT message, LPARAM lParam)
    {
        const auto id = static_cast<UINT>(GetDlgCtrlID(window));
        if (message == WM_DRAWITEM) {
            // Rewritten in place and sent on with the same pointer, so a height the parent fills
            // in for WM_MEASUREITEM reaches the original sender.
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            item->CtlType = ODT_COMBOBOX;
            item->CtlID = id;
            item->hwndItem = window;
        } else {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            item->CtlType = ODT_COMBOBOX;
            item->CtlID = id;
        }
        return SendMessageW(GetParent(window), message, id, lParam);
    }

    void edit_notification(WORD code)
    {
        switch (code) {
        case EN_CHANGE:
            if (!setting_text) notify_parent(window, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            if (!setting_text) notify_parent(window, CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS: notify_parent(window, CBN_SETFOCUS); break;
        // The notification does not say where the focus went, so the new holder is asked for.
        case EN_KILLFOCUS: focus_left(GetFocus()); break;
        default: break;
        }
    }

    void focus_left(HWND to)
    {
        // Focus moving among the face, its edit and its list stays within the control and is not
        // reported.
        if (to == window || to == edit || (to != nullptr && to == list)) return;
        // Closing first gives the parent CBN_SELENDCANCEL and CBN_CLOSEUP before CBN_KILLFOCUS.
        if (list != nullptr) close_list(false);
        InvalidateRect(window, nullptr, TRUE);
        notify_parent(window, CBN_KILLFOCUS);
    }

    void paint(HDC given)
    {
        PAINTSTRUCT paint_struct{};
        // A caller that passes its own device context gets the face drawn there; BeginPaint and
        // EndPaint are then both skipped, as they must stay paired.
        const HDC dc = given != nullptr ? given : BeginPaint(window, &paint_struct);
        RECT client;
        GetClientRect(window, &client);
        const bool enabled = IsWindowEnabled(window) != FALSE;
        const HBRUSH brush =
            control_brush(window, dc, edit != nullptr ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
        RECT face = client;
        // BF_ADJUST shrinks face to the area inside the edge, and the fill and the button below
        // depend on that.
        DrawEdge(dc, &face, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillRect(dc, &face, enabled ? brush : GetSysColorBrush(COLOR_3DFACE));
        RECT button{face.right - button_width(), face.top, face.right, face.bottom};
        DrawFrameControl(dc, &button, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (list != nullptr ? DFCS_PUSHED : 0u) |
                             (enabled ? 0u : DFCS_INACTIVE));
        if (edit == nullptr)
            paint_face(dc, {face.left + 1, face.top + 1, button.left - 1, face.bottom - 1},
                       enabled);
        if (given == nullptr) EndPaint(window, &paint_struct);
    }

    void paint_face(HDC dc, const RECT& area, bool enabled)
    {
        // While the list is dropped the highlight belongs to its rows, so the face is drawn plain.
        const bool focused = GetFocus() == window && list == nullptr;
        if (owner_drawn()) {
            DRAWITEMSTRUCT item{ODT_COMBOBOX,
                                static_cast<UINT>(GetDlgCtrlID(window)),
                                static_cast<UINT>(current),
                                ODA_DRAWENTIRE,
                                ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0u) |
                                    (enabled ? 0u : ODS_DISABLED),
                                window,
                                dc,
                                area,
                                items.valid(current) ? items.at(current).data : 0};
            SendMessageW(GetParent(window), WM_DRAWITEM, item.CtlID,
                         reinterpret_cast<LPARAM>(&item));
            return;
        }
        if (focused) FillRect(dc, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
        const COLORREF color = SetTextColor(dc, GetSysColor(!enabled  ? COLOR_GRAYTEXT
                                                            : focused ? COLOR_HIGHLIGHTTEXT
                                                                      : COLOR_WINDOWTEXT));
        RECT text = area;
        text.left += 1;
        // A choice wider than the face ends at a whole word and "…", never inside one.
        draw_control_text(dc, *this, items.valid(current) ? items.at(current).text : L"", text,
                          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS, true);
        // Puts back the earlier text colour, since the device context may be the caller's.
        SetTextColor(dc, color);
        if (focused) DrawFocusRect(dc, &area);
    }

    ListItems items;
    HWND edit = nullptr;
    bool setting_text = false;
    // The chosen item, or -1 for none.
    int current = -1;
    int top = 0;
    // The row last under the pointer, or -1 when the pointer has not been over one since the list
    // opened.
    int hover = -1;
    int height = 16;
    // The height of the face's content alone; face_window_height() adds the edges.
    int face_height = 16;
    // The full height the program asked for, face included; list_rect() subtracts the face.
    int made_height;
    // 0 until CB_SETDROPPEDWIDTH; the face's width then decides.
    int set_width = 0;
};

// The first window slot must hold a ControlState pointer or zero. The cast answers null for zero
// and for a state of another class, so callers have to test the result.
Combo* combo_of(HWND window)
{
    auto* state = reinterpret_cast<ControlState*>(GetWindowLongPtrW(window, 0));
    return dynamic_cast<Combo*>(state);
}

// The dropped list: a popup that draws and takes the clicks for its combo box.
class ComboList final : public ControlState {
public:
    ComboList(HWND window, const CREATESTRUCTW& create)
        : ControlState(window), combo(static_cast<HWND>(create.lpCreateParams))
    {
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Looked up by handle for each message instead of keeping a pointer, so a popup that
        // outlasts its combo box finds null and does nothing with it.
        Combo* owner = combo_of(combo);
        switch (message) {
        // Keeps the focus in the combo box. If a click activated the popup, the combo box would
        // lose its focus in the middle of a choice.
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint_struct{};
            const HDC dc =
                wParam != 0 ? reinterpret_cast<HDC>(wParam) : BeginPaint(window, &paint_struct);
            RECT client;
            GetClientRect(window, &client);
            if (owner != nullptr) owner->paint_list(dc, client);
            if (wParam == 0) EndPaint(window, &paint_struct);
            return 0;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            // The handles differ while the popup is being created and once close_list() has let go
            // of it, and mouse messages from those moments are dropped.
            if (owner != nullptr && owner->list == window)
                owner->list_mouse(message, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEWHEEL:
            if (owner != nullptr) owner->list_wheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    HWND combo;
};

}  // namespace

void register_combo_box_classes()
{
    // CS_DBLCLKS makes the second of two quick clicks arrive as WM_LBUTTONDBLCLK, which handle()
    // treats like a single press.
    register_control_class(L"ComboBox", control_procedure<Combo>, CS_DBLCLKS, -1);
    // CS_SAVEBITS suits a popup shown briefly: the system may restore what was beneath it without
    // a repaint.
    register_control_class(L"ComboLBox", control_procedure<ComboList>, CS_SAVEBITS, -1);
}

}  // namespace win32_detail
