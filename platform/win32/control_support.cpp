#include "platform/win32/control_support.h"

#include "platform/win32/cursor.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/window_class.h"

namespace win32_detail {

LRESULT control_message(ControlState* (*make)(HWND, const CREATESTRUCTW&), HWND window,
                        UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        ControlState* made = make(window, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(made));
    }
    auto* state = reinterpret_cast<ControlState*>(GetWindowLongPtrW(window, 0));
    if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY: {
        const LRESULT result = state->handle(message, wParam, lParam);
        SetWindowLongPtrW(window, 0, 0);
        delete state;
        return result;
    }
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam) != 0) InvalidateRect(window, nullptr, TRUE);
        return state->handle(message, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    default: return state->handle(message, wParam, lParam);
    }
}

void register_control_class(const wchar_t* name, WNDPROC procedure, UINT style,
                            int background_color)
{
    WNDCLASSEXW control{};
    control.cbSize = sizeof control;
    control.style = style | CS_GLOBALCLASS;
    control.lpfnWndProc = procedure;
    control.cbWndExtra = sizeof(void*);
    control.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    control.hbrBackground =
        background_color < 0
            ? nullptr
            : reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(background_color + 1));
    control.lpszClassName = name;
    RegisterClassExW(&control);
}

DWORD style_of(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

std::wstring text_of(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void notify_parent(HWND control, WORD code)
{
    const HWND parent = GetParent(control);
    if (parent == nullptr) return;
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

HBRUSH control_brush(HWND control, HDC dc, UINT message)
{
    const HWND parent = GetParent(control);
    LRESULT brush = 0;
    if (parent != nullptr)
        brush = SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(control));
    if (brush == 0)
        brush = DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

HFONT control_font(const ControlState& state)
{
    return state.font != nullptr ? state.font
                                 : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int font_height(HFONT font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

void draw_control_text(HDC dc, const ControlState& state, const std::wstring& text, RECT rect,
                       UINT format, bool enabled)
{
    const HGDIOBJ previous = SelectObject(dc, control_font(state));
    const int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF color = 0;
    if (!enabled) color = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    if (!enabled) SetTextColor(dc, color);
    SetBkMode(dc, mode);
    SelectObject(dc, previous);
}

void fill_sys(HDC dc, const RECT& rect, int color)
{
    if (rect.right > rect.left && rect.bottom > rect.top)
        FillRect(dc, &rect, GetSysColorBrush(color));
}

}  // namespace win32_detail
