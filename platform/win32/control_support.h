#pragma once

// What the standard controls share: their state object, kept in the first extra bytes of the
// window (never in GWLP_USERDATA, which belongs to whoever uses the control), their font,
// colours from the parent, and notifications to it.

#include <string>

#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"

namespace win32_detail {

struct ControlState {
    explicit ControlState(HWND window) : window(window) {}
    virtual ~ControlState() = default;
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;

    // Every message but the creation and destruction of the state and the font's.
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    HWND window;
    HFONT font = nullptr;
};

// A control's window procedure over its state class State(HWND, const CREATESTRUCTW&): made at
// WM_NCCREATE, deleted after WM_NCDESTROY; WM_SETFONT keeps the font (redrawing when asked)
// and WM_GETFONT answers it.
LRESULT control_message(ControlState* (*make)(HWND, const CREATESTRUCTW&), HWND window,
                        UINT message, WPARAM wParam, LPARAM lParam);

template <class State>
LRESULT control_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return control_message(
        [](HWND made, const CREATESTRUCTW& create) -> ControlState* {
            return new State(made, create);
        },
        window, message, wParam, lParam);
}

// Registers a global class of the process (instance null) with room for the state pointer.
void register_control_class(const wchar_t* name, WNDPROC procedure, UINT style,
                            int background_color);

DWORD style_of(HWND window);
std::wstring text_of(HWND window);
// WM_COMMAND to the parent: the control's id and `code`, the control's handle.
void notify_parent(HWND control, WORD code);
// The parent's answer to WM_CTLCOLOR* for this control; the system's default when it has none.
HBRUSH control_brush(HWND control, HDC dc, UINT message);
// The control's font, or the system's GUI font.
HFONT control_font(const ControlState& state);
// The height of a line of the font.
int font_height(HFONT font);
// Selects the font and draws `text` with DrawTextW, greyed when disabled.
void draw_control_text(HDC dc, const ControlState& state, const std::wstring& text, RECT rect,
                       UINT format, bool enabled);
void fill_sys(HDC dc, const RECT& rect, int color);

}  // namespace win32_detail
