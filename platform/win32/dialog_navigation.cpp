// The keyboard interface of dialogs: tab and group order, focus, the default button, Enter and
// Escape.

#include <algorithm>
#include <vector>

#include "platform/win32/dialog_state.h"
#include "platform/win32/input.h"

namespace win32_detail {
namespace {

// Turns keyboard messages into moves of the focus and button presses within a dialog.
// IsDialogMessageW passes key presses to key, which asks the focused control through WM_GETDLGCODE
// whether it wants the key, then searches the children in tab or group order. The focus moves
// through set_dialog_focus, which also saves it in the dialog's state and keeps the default look
// on the right button. Enter and Escape reach the dialog as WM_COMMAND.
DWORD style(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

// The control's own styles: a dialog still hidden has its tab order too.
bool can_take_focus(HWND control)
{
    return (style(control) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

std::vector<HWND> children(HWND dialog)
{
    std::vector<HWND> all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        all.push_back(child);
    return all;
}

// The first control after (or before) `control` in the cycle of `candidates` that `wanted`
// accepts; `control` itself when none does.
template <class Wanted>
HWND next_in_cycle(const std::vector<HWND>& candidates, HWND control, bool previous, Wanted wanted)
{
    const int n = static_cast<int>(candidates.size());
    if (n == 0) return nullptr;
    // For a control not in the list, these starts make the first step land on the first candidate,
    // or on the last when going backwards.
    int start = previous ? n : -1;
    for (int i = 0; i < n; ++i)
        if (candidates[static_cast<std::size_t>(i)] == control) start = i;
    // Counting up to n tries the starting control last, after all the others.
    for (int k = 1; k <= n; ++k) {
        // The remainder can be negative going backwards, so n is added: with 4 candidates, one
        // step back from 0 gives -1, then 3.
        const int i = ((previous ? start - k : start + k) % n + n) % n;
        const HWND candidate = candidates[static_cast<std::size_t>(i)];
        if (wanted(candidate)) return candidate;
    }
    return control;
}

LRESULT dialog_code(HWND control, MSG* message)
{
    // The message goes along so that a control can decide by the key at hand; without one it
    // describes itself in general.
    return control != nullptr
               ? SendMessageW(control, WM_GETDLGCODE, message != nullptr ? message->wParam : 0,
                              reinterpret_cast<LPARAM>(message))
               : 0;
}

bool is_push_button(HWND control)
{
    return (dialog_code(control, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void press_button(HWND dialog, int id)
{
    const HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the key. A missing one does not: the command is still sent, with
    // a null handle, so Escape works without a Cancel button.
    if (button != nullptr && IsWindowEnabled(button) == FALSE) return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool key(HWND dialog, MSG* message)
{
    const HWND focus = GetFocus();
    const HWND control = dialog_child_of(dialog, focus);
    // Asks the window that really has the focus, which may lie inside a control, while the moves
    // below start from the dialog's direct child.
    const LRESULT code = dialog_code(focus, message);
    if ((code & DLGC_WANTMESSAGE) != 0) return false;
    switch (message->wParam) {
    case VK_TAB: {
        if ((code & DLGC_WANTTAB) != 0) return false;
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (const HWND next = GetNextDlgTabItem(dialog, control, back ? TRUE : FALSE))
            set_dialog_focus(dialog, next);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) != 0) return false;
        const bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
        const HWND next = GetNextDlgGroupItem(dialog, control, back ? TRUE : FALSE);
        // Nowhere else to go: the key still counts as handled.
        if (next == nullptr || next == control) return true;
        set_dialog_focus(dialog, next);
        // Arrows select as well as move among automatic radio buttons, so the newly focused one is
        // clicked.
        if ((dialog_code(next, nullptr) & DLGC_RADIOBUTTON) != 0 &&
            (style(next) & 0x000F) == BS_AUTORADIOBUTTON)
            SendMessageW(next, BM_CLICK, 0, 0);
        return true;
    }
    case VK_RETURN: {
        int id = 0;
        // A focused push button takes Enter ahead of the default id, and IDOK serves when there is
        // neither.
        if (is_push_button(control))
            id = GetDlgCtrlID(control);
        else
            id = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
        press_button(dialog, id != 0 ? id : IDOK);
        return true;
    }
    case VK_ESCAPE: press_button(dialog, IDCANCEL); return true;
    default: return false;
    }
}

}  // namespace

HWND dialog_child_of(HWND dialog, HWND window)
{
    // Climbs until the parent is the dialog. Meeting a window that is not a child, or running out
    // of parents, means the window lies outside the dialog.
    while (window != nullptr && GetParent(window) != dialog) {
        if ((style(window) & WS_CHILD) == 0) return nullptr;
        window = GetParent(window);
    }
    return window;
}

void set_dialog_focus(HWND dialog, HWND control)
{
    if (control == nullptr) return;
    const std::shared_ptr<DialogState> state = dialog_state(dialog);
    // Saved before the focus moves, so that showing or activating the dialog later can return to
    // this control.
    if (state != nullptr) state->saved_focus = control;
    const LRESULT code = dialog_code(control, nullptr);
    // The default button: the focused push button, else the dialog's own.
    const int default_id = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
    const bool pushed = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    for (HWND child : children(dialog)) {
        const LRESULT child_code = dialog_code(child, nullptr);
        if ((child_code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) continue;
        const bool should = pushed ? child == control : GetDlgCtrlID(child) == default_id;
        const bool is = (child_code & DLGC_DEFPUSHBUTTON) != 0;
        // Only buttons whose look must change get a message, which spares the others a repaint.
        if (should != is)
            SendMessageW(child, BM_SETSTYLE, should ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    SetFocus(control);
    // Selects the whole text of an edit control, so that typing replaces it.
    if ((code & DLGC_HASSETSEL) != 0) SendMessageW(control, EM_SETSEL, 0, -1);
}

}  // namespace win32_detail

using namespace win32_detail;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    return next_in_cycle(children(dialog), control, previous != FALSE, [](HWND candidate) {
        return (style(candidate) & WS_TABSTOP) != 0 && can_take_focus(candidate);
    });
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<HWND> all = children(dialog);
    std::vector<HWND> group;
    for (HWND child : all) {
        // A WS_GROUP control opens a new group. With A and C so marked among A, B, C, D, a search
        // from B drops nothing at A, gathers A and B, and stops at C.
        if ((style(child) & WS_GROUP) != 0) {
            const bool holds_control =
                std::find(group.begin(), group.end(), control) != group.end();
            if (holds_control) break;
            group.clear();
        }
        group.push_back(child);
    }
    // A control that is null or no child of the dialog belongs to no group, so all the children
    // are cycled.
    if (std::find(group.begin(), group.end(), control) == group.end()) group = all;
    return next_in_cycle(group, control, previous != FALSE, can_take_focus);
}

BOOL IsDialogMessageW(HWND dialog, MSG* message)
{
    if (message == nullptr || dialog == nullptr) return FALSE;
    // Messages for other windows are refused, leaving the caller to dispatch them.
    if (message->hwnd != dialog && IsChild(dialog, message->hwnd) == FALSE) return FALSE;
    if (message->message == WM_KEYDOWN && key(dialog, message)) return TRUE;
    if (message->message == WM_CHAR) {
        // The characters of the keys handled above never reach the control.
        const LRESULT code = dialog_code(GetFocus(), message);
        const WPARAM c = message->wParam;
        if ((code & DLGC_WANTMESSAGE) == 0 &&
            ((c == L'\t' && (code & DLGC_WANTTAB) == 0) || c == L'\r' || c == 0x1B))
            return TRUE;
    }
    // Everything else for the dialog is dispatched here, so after TRUE the caller must not
    // dispatch the message again.
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}
