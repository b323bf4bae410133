#pragma once

// Modal loops (tracked menus, message boxes, dialogs) run a nested message pump until they are
// answered. Headless, the answer comes from a test: its handler, called inside the nested pump
// once the loop's window or menu is up, or else the next answer preset for that kind of loop,
// or else the loop's default (no command, the default button, cancel).

#include <functional>
#include <string>

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

struct HMENU__;
using HMENU = HMENU__*;

namespace standin {

enum class ModalKind { menu, message_box, dialog };

struct ModalLoop {
    ModalKind kind;
    HWND owner;
    HWND window;        // a dialog's window
    HMENU menu;         // a tracked menu
    std::wstring text;  // a message box's text
};

// The answer: a menu's command (0 for none), a message box's button, a dialog's result.
using ModalHandler = std::function<INT_PTR(const ModalLoop& loop)>;

// An empty handler removes it.
STANDIN_API void set_modal_handler(ModalHandler handler);
// The answers of the next loops of a kind, in order.
STANDIN_API void preset_modal_answer(ModalKind kind, INT_PTR answer);
// Drops the handler and every preset answer.
STANDIN_API void clear_modal_answers();

}  // namespace standin
