// "Edit": a text the user types into, one line (centred in the box's height, scrolled to keep the caret in view with
// ES_AUTOHSCROLL while it has the focus, else showing the start of its text) or several (ES_MULTILINE), with a selection, a limit, digits only
// typed (ES_NUMBER; a paste, also by Ctrl+V's character 0x16, goes in as it is) and read-only. Every change of the text notifies
// EN_UPDATE and EN_CHANGE, a change by WM_SETTEXT too except in a multi-line edit; focus brings
// EN_SETFOCUS and EN_KILLFOCUS.

#include <algorithm>
#include <cwctype>

#include "platform/win32/clipboard.h"
#include "platform/win32/control_support.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/input.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/utf16_codec.h"

namespace win32_detail {
namespace {

// The character Ctrl+V types.
constexpr wchar_t CtrlV = 0x16;

constexpr std::size_t DefaultLimit = 30000;
constexpr int Margin = 1;

class Edit final : public ControlState {
public:
    Edit(HWND window, const CREATESTRUCTW& create)
        : ControlState(window), text(create.lpszName != nullptr ? create.lpszName : L"")
    {
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            if (multiline()) code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_SETTEXT: {
            DefWindowProcW(window, message, wParam, lParam);
            text = text_of(window);
            anchor = caret = 0;
            scroll = 0;
            modified = false;
            InvalidateRect(window, nullptr, TRUE);
            if (!multiline()) changed();
            return TRUE;
        }
        case WM_CHAR: type_character(static_cast<wchar_t>(wParam)); return 0;
        case WM_KEYDOWN: key(static_cast<int>(wParam)); return 0;
        case WM_LBUTTONDOWN:
            SetFocus(window);
            caret = position_at(GET_X_LPARAM(lParam));
            if ((GetKeyState(VK_SHIFT) & 0x8000) == 0) anchor = caret;
            SetCapture(window);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == window) {
                caret = position_at(GET_X_LPARAM(lParam));
                InvalidateRect(window, nullptr, TRUE);
            }
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == window) ReleaseCapture();
            return 0;
        case WM_LBUTTONDBLCLK: select(0, text.size()); return 0;
        case WM_SETFOCUS:
            InvalidateRect(window, nullptr, TRUE);
            notify_parent(window, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            InvalidateRect(window, nullptr, TRUE);
            notify_parent(window, EN_KILLFOCUS);
            return 0;
        case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
        case WM_PAINT: paint(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ERASEBKGND: return 1;
        case EM_GETSEL: {
            const auto [start, end] = selection();
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELPARAM(static_cast<int>(start), static_cast<int>(end));
        }
        case EM_SETSEL: {
            const auto clamp = [this](LONG_PTR value) {
                return value < 0 ? text.size()
                                 : std::min(static_cast<std::size_t>(value), text.size());
            };
            if (static_cast<LONG_PTR>(wParam) == -1)
                anchor = caret;
            else
                select(clamp(static_cast<LONG_PTR>(wParam)), clamp(lParam));
            return 0;
        }
        case EM_REPLACESEL:
            replace_selection(lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"");
            return 0;
        case EM_LIMITTEXT:
            limit = wParam != 0 ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit);
        case EM_GETMODIFY: return modified ? TRUE : FALSE;
        case EM_SETMODIFY: modified = wParam != 0; return 0;
        case EM_SETREADONLY: {
            const DWORD style = style_of(window);
            SetWindowLongW(
                window, GWL_STYLE,
                static_cast<LONG>(wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY));
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        }
        case EM_GETLINECOUNT: return 1 + std::count(text.begin(), text.end(), L'\n');
        case WM_COPY: copy(); return 0;
        case WM_CUT:
            if (!read_only()) {
                copy();
                replace_selection(L"");
            }
            return 0;
        case WM_CLEAR:
            if (!read_only()) replace_selection(L"");
            return 0;
        case WM_PASTE: paste(); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    bool multiline() const { return (style_of(window) & ES_MULTILINE) != 0; }
    bool read_only() const { return (style_of(window) & ES_READONLY) != 0; }

    std::pair<std::size_t, std::size_t> selection() const
    {
        return {std::min(anchor, caret), std::max(anchor, caret)};
    }

    void select(std::size_t start, std::size_t end)
    {
        anchor = start;
        caret = end;
        InvalidateRect(window, nullptr, TRUE);
    }

    // The new text replaces the selection, cut at the limit.
    bool replace_selection(const std::wstring& inserted)
    {
        std::wstring accepted = inserted;
        if (!multiline())
            accepted.erase(std::remove_if(accepted.begin(), accepted.end(),
                                          [](wchar_t c) { return c == L'\r' || c == L'\n'; }),
                           accepted.end());
        const auto [start, end] = selection();
        const std::size_t room = limit - std::min(limit, text.size() - (end - start));
        bool cut = false;
        if (accepted.size() > room) {
            accepted.resize(room);
            cut = true;
        }
        if (accepted.empty() && start == end) {
            if (cut) notify_parent(window, EN_MAXTEXT);
            return false;
        }
        text.replace(start, end - start, accepted);
        anchor = caret = start + accepted.size();
        store();
        if (cut) notify_parent(window, EN_MAXTEXT);
        return true;
    }

    // The text into the window's own (as WM_SETTEXT's default keeps it), then the change.
    void store()
    {
        DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        modified = true;
        InvalidateRect(window, nullptr, TRUE);
        changed();
    }

    void changed()
    {
        notify_parent(window, EN_UPDATE);
        notify_parent(window, EN_CHANGE);
    }

    void type_character(wchar_t c)
    {
        if (read_only()) return;
        if (c == L'\b') {
            const auto [start, end] = selection();
            if (start == end && start > 0) anchor = start - 1;
            if (anchor != caret) replace_selection(L"");
            return;
        }
        if (c == L'\r') {
            if (multiline()) replace_selection(L"\n");
            return;
        }
        if (c == CtrlV) {
            paste();
            return;
        }
        if (c < L' ' && c != L'\t') return;
        // Only typing is held to digits: a paste goes in as it is.
        if ((style_of(window) & ES_NUMBER) != 0 && (c < L'0' || c > L'9')) return;
        replace_selection(std::wstring(1, c));
    }

    void key(int code)
    {
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        std::size_t next = caret;
        switch (code) {
        case VK_LEFT: next = caret > 0 ? caret - 1 : 0; break;
        case VK_RIGHT: next = std::min(caret + 1, text.size()); break;
        case VK_HOME: next = 0; break;
        case VK_END: next = text.size(); break;
        case VK_DELETE: {
            if (read_only()) return;
            if (anchor == caret && caret < text.size()) anchor = caret + 1;
            if (anchor != caret) replace_selection(L"");
            return;
        }
        default: return;
        }
        caret = next;
        if (!shift) anchor = caret;
        InvalidateRect(window, nullptr, TRUE);
    }

    std::wstring shown() const
    {
        return (style_of(window) & ES_PASSWORD) != 0 ? std::wstring(text.size(), L'*') : text;
    }

    int width_of(HDC dc, std::size_t count) const
    {
        const std::wstring all = shown();
        SIZE size{};
        GetTextExtentPoint32W(dc, all.c_str(), static_cast<int>(count), &size);
        return size.cx;
    }

    std::size_t position_at(int x)
    {
        const HDC dc = GetDC(window);
        const HGDIOBJ previous = SelectObject(dc, control_font(*this));
        std::size_t best = 0;
        int best_distance = 1 << 30;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            const int distance = std::abs(Margin - scroll + width_of(dc, i) - x);
            if (distance < best_distance) best = i, best_distance = distance;
        }
        SelectObject(dc, previous);
        ReleaseDC(window, dc);
        return best;
    }

    void paint(HDC given)
    {
        PAINTSTRUCT paint_struct{};
        const HDC dc = given != nullptr ? given : BeginPaint(window, &paint_struct);
        RECT client;
        GetClientRect(window, &client);
        const bool enabled = IsWindowEnabled(window) != FALSE;
        const UINT colour_message = enabled && !read_only() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
        FillRect(dc, &client, control_brush(window, dc, colour_message));
        const HGDIOBJ previous = SelectObject(dc, control_font(*this));
        if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        const std::wstring all = shown();
        if (multiline()) {
            RECT area = client;
            InflateRect(&area, -Margin, 0);
            DrawTextW(dc, all.c_str(), static_cast<int>(all.size()), &area,
                      DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        } else {
            paint_line(dc, client, all);
        }
        SelectObject(dc, previous);
        if (given == nullptr) EndPaint(window, &paint_struct);
    }

    void paint_line(HDC dc, const RECT& client, const std::wstring& all)
    {
        const int width = client.right - client.left - 2 * Margin;
        const int caret_x = width_of(dc, caret);
        // Scrolled to keep the caret in view while it is there; a box without the focus shows the
        // start of its text, as a reader expects of a number longer than the box.
        if (GetFocus() != window) {
            scroll = 0;
        } else if ((style_of(window) & ES_AUTOHSCROLL) != 0) {
            if (caret_x - scroll > width) scroll = caret_x - width;
            if (caret_x < scroll) scroll = caret_x;
        }
        const int x = client.left + Margin - scroll;
        // The line is centred in the box, whose height follows the font at every resolution.
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        const int y = client.top + std::max(Margin, (client.bottom - client.top - static_cast<int>(metrics.tmHeight)) / 2);
        ExtTextOutW(dc, x, y, ETO_CLIPPED, &client, all.c_str(), static_cast<UINT>(all.size()),
                    nullptr);
        const auto [start, end] = selection();
        const bool show_selection = GetFocus() == window || (style_of(window) & ES_NOHIDESEL) != 0;
        if (start == end || !show_selection) return;
        const int left = x + width_of(dc, start);
        const COLORREF text_color = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        const COLORREF back = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        SetBkMode(dc, OPAQUE);
        const std::wstring part = all.substr(start, end - start);
        SIZE size{};
        GetTextExtentPoint32W(dc, part.c_str(), static_cast<int>(part.size()), &size);
        RECT band{left, y, left + size.cx, y + size.cy};
        IntersectRect(&band, &band, &client);
        ExtTextOutW(dc, left, y, ETO_OPAQUE | ETO_CLIPPED, &band, part.c_str(),
                    static_cast<UINT>(part.size()), nullptr);
        SetBkColor(dc, back);
        SetTextColor(dc, text_color);
    }

    void copy() const
    {
        const auto [start, end] = selection();
        if (start == end || (style_of(window) & ES_PASSWORD) != 0) return;
        if (OpenClipboard(window) == FALSE) return;
        EmptyClipboard();
        if (const HGLOBAL block = win32_detail::make_utf16_block(text.substr(start, end - start)))
            SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    }

    void paste()
    {
        if (read_only() || OpenClipboard(window) == FALSE) return;
        std::wstring pasted;
        if (const HANDLE block = GetClipboardData(CF_UNICODETEXT))
            pasted = win32_detail::read_utf16_block(block);
        CloseClipboard();
        if (!pasted.empty()) replace_selection(pasted);
    }

    std::wstring text;
    std::size_t anchor = 0;
    std::size_t caret = 0;
    std::size_t limit = DefaultLimit;
    int scroll = 0;
    bool modified = false;
};

}  // namespace

void register_edit_class()
{
    register_control_class(L"Edit", control_procedure<Edit>, CS_DBLCLKS, -1);
}

}  // namespace win32_detail
