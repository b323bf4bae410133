// "SysListView32" as a report view of owner data (LVS_OWNERDATA): it holds the number of rows,
// their columns and the rows' selected and focused states; the texts come from the parent
// (WM_NOTIFY, LVN_GETDISPINFOW) when a row is drawn. Every change of a row's state notifies
// LVN_ITEMCHANGED; clicks notify NM_CLICK, NM_RCLICK and NM_DBLCLK. A vertical scroll bar comes
// and goes as the rows need it. Rows cannot be inserted one by one (LVM_INSERTITEMW): a list of
// its own data is not built here.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/common_controls.h"
#include "platform/win32/control_support.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"
#include "platform/win32/system_colors.h"

namespace win32_detail {
namespace {

struct Column {
    int width = 0;
    int format = 0;
    std::wstring text;
};

class ListView final : public ControlState {
public:
    ListView(HWND window, const CREATESTRUCTW&) : ControlState(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_PAINT: paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SIZE: update_scroll_bar(); return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: InvalidateRect(window, nullptr, TRUE); return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: press(message, wParam, lParam); return 0;
        case WM_LBUTTONDBLCLK: notify_click(NM_DBLCLK); return 0;
        case WM_KEYDOWN: key(static_cast<int>(wParam)); return 0;
        case WM_VSCROLL: scroll(LOWORD(wParam), HIWORD(wParam)); return 0;
        case WM_MOUSEWHEEL:
            scroll_to(top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
            return 0;
        case LVM_SETITEMCOUNT:
            count = std::max(0, static_cast<int>(wParam));
            states.erase(states.lower_bound(count), states.end());
            scroll_to(top);
            update_scroll_bar();
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        case LVM_GETITEMCOUNT: return count;
        case LVM_INSERTCOLUMNW:
            return insert_column(static_cast<int>(wParam),
                                 reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_GETCOLUMNW:
            return get_column(static_cast<int>(wParam), reinterpret_cast<LVCOLUMNW*>(lParam));
        case LVM_SETCOLUMNW:
            return set_column(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_GETCOLUMNWIDTH:
            return valid_column(static_cast<int>(wParam)) ? columns[wParam].width : 0;
        case LVM_SETCOLUMNWIDTH:
            if (!valid_column(static_cast<int>(wParam))) return FALSE;
            columns[wParam].width = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        case LVM_SETITEMSTATE: {
            const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
            if (item == nullptr) return FALSE;
            const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
            if (index == -1) {
                change_all(item->state, item->stateMask);
                return TRUE;
            }
            if (index < 0 || index >= count) return FALSE;
            change(index, item->state, item->stateMask);
            return TRUE;
        }
        case LVM_GETITEMSTATE: {
            const int index = static_cast<int>(wParam);
            return state_of(index) & static_cast<UINT>(lParam);
        }
        case LVM_GETNEXTITEM: {
            const UINT wanted = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
            for (int i = std::max(0, static_cast<int>(static_cast<LONG_PTR>(wParam)) + 1);
                 i < count; ++i) {
                const UINT state = state_of(i);
                if (((wanted & LVNI_SELECTED) == 0 || (state & LVIS_SELECTED) != 0) &&
                    ((wanted & LVNI_FOCUSED) == 0 || (state & LVIS_FOCUSED) != 0))
                    return i;
            }
            return -1;
        }
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(states.begin(), states.end(), [](const auto& entry) {
                return (entry.second & LVIS_SELECTED) != 0;
            });
        case LVM_GETITEMRECT: {
            const int index = static_cast<int>(wParam);
            if (index < 0 || index >= count || lParam == 0) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = row_rect(index);
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (hit == nullptr) return -1;
            hit->iItem = item_at(hit->pt);
            hit->iSubItem = 0;
            hit->flags = hit->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
            return hit->iItem;
        }
        case LVM_ENSUREVISIBLE: ensure_visible(static_cast<int>(wParam)); return TRUE;
        case LVM_GETTOPINDEX: return top;
        case LVM_REDRAWITEMS: InvalidateRect(window, nullptr, TRUE); return TRUE;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD previous = extended;
            const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            extended = (extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
            InvalidateRect(window, nullptr, TRUE);
            return previous;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return extended;
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    bool valid_column(int index) const
    {
        return index >= 0 && index < static_cast<int>(columns.size());
    }
    bool has_header() const { return (style_of(window) & LVS_NOCOLUMNHEADER) == 0; }
    int row_height() const { return font_height(control_font(*this)) + 4; }
    int header_height() const { return has_header() ? font_height(control_font(*this)) + 6 : 0; }
    UINT state_of(int index) const
    {
        const auto found = states.find(index);
        return found != states.end() ? found->second : 0;
    }

    int visible_rows() const
    {
        RECT client;
        GetClientRect(window, &client);
        return std::max(1, (static_cast<int>(client.bottom) - header_height()) / row_height());
    }

    RECT row_rect(int index) const
    {
        RECT client;
        GetClientRect(window, &client);
        const int y = header_height() + (index - top) * row_height();
        return {0, y, client.right, y + row_height()};
    }

    int item_at(POINT point) const
    {
        if (point.y < header_height()) return -1;
        const int index = top + (point.y - header_height()) / row_height();
        return index < count ? index : -1;
    }

    LRESULT insert_column(int index, const LVCOLUMNW* column)
    {
        if (column == nullptr) return -1;
        const int at = std::clamp(index, 0, static_cast<int>(columns.size()));
        columns.insert(columns.begin() + at, Column{});
        set_column(at, column);
        return at;
    }

    LRESULT get_column(int index, LVCOLUMNW* column) const
    {
        if (!valid_column(index) || column == nullptr) return FALSE;
        const Column& found = columns[static_cast<std::size_t>(index)];
        if ((column->mask & LVCF_WIDTH) != 0) column->cx = found.width;
        if ((column->mask & LVCF_FMT) != 0) column->fmt = found.format;
        if ((column->mask & LVCF_SUBITEM) != 0) column->iSubItem = index;
        if ((column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr &&
            column->cchTextMax > 0) {
            const std::size_t n = std::min<std::size_t>(found.text.size(), column->cchTextMax - 1);
            found.text.copy(column->pszText, n);
            column->pszText[n] = L'\0';
        }
        return TRUE;
    }

    LRESULT set_column(int index, const LVCOLUMNW* column)
    {
        if (!valid_column(index) || column == nullptr) return FALSE;
        Column& found = columns[static_cast<std::size_t>(index)];
        if ((column->mask & LVCF_WIDTH) != 0) found.width = column->cx;
        if ((column->mask & LVCF_FMT) != 0) found.format = column->fmt;
        if ((column->mask & LVCF_TEXT) != 0)
            found.text = column->pszText != nullptr ? column->pszText : L"";
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }

    void notify_changed(int index, UINT before, UINT after)
    {
        NMLISTVIEW changed{{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), LVN_ITEMCHANGED},
                           index,
                           0,
                           after,
                           before,
                           LVIF_STATE,
                           {0, 0},
                           0};
        SendMessageW(GetParent(window), WM_NOTIFY, changed.hdr.idFrom,
                     reinterpret_cast<LPARAM>(&changed));
    }

    void change(int index, UINT state, UINT mask)
    {
        const UINT before = state_of(index);
        UINT after = (before & ~mask) | (state & mask);
        // One row at most holds the focus, and one the selection in a single-selection list.
        UINT exclusive = after & LVIS_FOCUSED;
        if ((style_of(window) & LVS_SINGLESEL) != 0) exclusive |= after & LVIS_SELECTED;
        std::vector<std::pair<int, UINT>> others;
        for (const auto& [other, bits] : states)
            if (other != index && (bits & exclusive) != 0)
                others.emplace_back(other, bits & exclusive);
        for (const auto& [other, bits] : others) change(other, 0, bits);
        if (after == before) return;
        if (after == 0)
            states.erase(index);
        else
            states[index] = after;
        InvalidateRect(window, nullptr, TRUE);
        notify_changed(index, before, after);
    }

    void change_all(UINT state, UINT mask)
    {
        for (int i = 0; i < count; ++i) {
            const UINT before = state_of(i);
            const UINT after = (before & ~mask) | (state & mask);
            if (after == 0)
                states.erase(i);
            else
                states[i] = after;
        }
        InvalidateRect(window, nullptr, TRUE);
        notify_changed(-1, 0, state & mask);
    }

    void notify_click(UINT code)
    {
        NMHDR click{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), code};
        SendMessageW(GetParent(window), WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
    }

    void press(UINT message, WPARAM keys, LPARAM point)
    {
        SetFocus(window);
        const int index = item_at({GET_X_LPARAM(point), GET_Y_LPARAM(point)});
        const bool toggle = (keys & MK_CONTROL) != 0 && (style_of(window) & LVS_SINGLESEL) == 0;
        if (index >= 0 && toggle) {
            change(index, state_of(index) ^ LVIS_SELECTED, LVIS_SELECTED);
            change(index, LVIS_FOCUSED, LVIS_FOCUSED);
        } else if (index >= 0) {
            select_only(index);
        } else if (message == WM_LBUTTONDOWN && (style_of(window) & LVS_SINGLESEL) == 0) {
            for (int i = 0; i < count; ++i) change(i, 0, LVIS_SELECTED);
        }
        notify_click(message == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK);
    }

    void select_only(int index)
    {
        for (int i = 0; i < count; ++i)
            if (i != index && (state_of(i) & LVIS_SELECTED) != 0) change(i, 0, LVIS_SELECTED);
        change(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ensure_visible(index);
    }

    void key(int code)
    {
        if (count == 0) return;
        int focused = -1;
        for (const auto& [index, bits] : states)
            if ((bits & LVIS_FOCUSED) != 0) focused = index;
        int next = focused;
        switch (code) {
        case VK_UP: next = std::max(focused - 1, 0); break;
        case VK_DOWN: next = std::min(focused + 1, count - 1); break;
        case VK_HOME: next = 0; break;
        case VK_END: next = count - 1; break;
        default: return;
        }
        if (next != focused || (state_of(next) & LVIS_SELECTED) == 0) select_only(next);
    }

    void update_scroll_bar()
    {
        const bool needed = count > visible_rows();
        if (needed != ((style_of(window) & WS_VSCROLL) != 0))
            ShowScrollBar(window, SB_VERT, needed);
        if (!needed) return;
        SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        count - 1,
                        static_cast<UINT>(visible_rows()),
                        top,
                        0};
        SetScrollInfo(window, SB_VERT, &info, TRUE);
    }

    void scroll_to(int row)
    {
        const int next = std::clamp(row, 0, std::max(0, count - visible_rows()));
        if (next == top) return;
        top = next;
        update_scroll_bar();
        InvalidateRect(window, nullptr, TRUE);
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

    std::wstring cell_text(int index, int column) const
    {
        wchar_t buffer[260] = {};
        NMLVDISPINFOW info{};
        info.hdr = {window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), LVN_GETDISPINFOW};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = index;
        info.item.iSubItem = column;
        info.item.pszText = buffer;
        info.item.cchTextMax = 260;
        SendMessageW(GetParent(window), WM_NOTIFY, info.hdr.idFrom,
                     reinterpret_cast<LPARAM>(&info));
        return info.item.pszText != nullptr ? std::wstring(info.item.pszText) : std::wstring();
    }

    void paint(HDC given)
    {
        PAINTSTRUCT paint_struct{};
        const HDC dc = given != nullptr ? given : BeginPaint(window, &paint_struct);
        RECT client;
        GetClientRect(window, &client);
        fill_sys(dc, client, COLOR_WINDOW);
        const HGDIOBJ previous = SelectObject(dc, control_font(*this));
        SetBkMode(dc, TRANSPARENT);
        if (has_header()) paint_header(dc, client);
        const bool focused = GetFocus() == window;
        const bool show_selection = focused || (style_of(window) & LVS_SHOWSELALWAYS) != 0;
        for (int index = top; index < count && index < top + visible_rows() + 1; ++index) {
            const RECT row = row_rect(index);
            const bool selected = show_selection && (state_of(index) & LVIS_SELECTED) != 0;
            int x = 0;
            for (std::size_t column = 0; column < columns.size(); ++column) {
                RECT cell{x, row.top, x + columns[column].width, row.bottom};
                x = cell.right;
                const bool highlight =
                    selected && (column == 0 || (extended & LVS_EX_FULLROWSELECT) != 0);
                if (highlight) fill_sys(dc, cell, focused ? COLOR_HIGHLIGHT : COLOR_3DFACE);
                SetTextColor(
                    dc, GetSysColor(highlight && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                const std::wstring text = cell_text(index, static_cast<int>(column));
                RECT label = cell;
                InflateRect(&label, -2, 0);
                DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label,
                          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
            if ((extended & LVS_EX_GRIDLINES) != 0)
                fill_sys(dc, {0, row.bottom - 1, client.right, row.bottom}, COLOR_3DLIGHT);
            if (focused && (state_of(index) & LVIS_FOCUSED) != 0) DrawFocusRect(dc, &row);
        }
        SelectObject(dc, previous);
        if (given == nullptr) EndPaint(window, &paint_struct);
    }

    void paint_header(HDC dc, const RECT& client)
    {
        int x = 0;
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        for (const Column& column : columns) {
            RECT cell{x, 0, x + column.width, header_height()};
            x = cell.right;
            DrawEdge(dc, &cell, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
            InflateRect(&cell, -2, 0);
            DrawTextW(dc, column.text.c_str(), static_cast<int>(column.text.size()), &cell,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        RECT rest{x, 0, client.right, header_height()};
        if (rest.right > rest.left) DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }

    std::vector<Column> columns;
    std::map<int, UINT> states;
    int count = 0;
    int top = 0;
    DWORD extended = 0;
};

}  // namespace

void register_list_view_class()
{
    register_control_class(WC_LISTVIEWW, control_procedure<ListView>, CS_DBLCLKS, -1);
}

}  // namespace win32_detail
