#pragma once

// What the message queue takes from the rest of the window system.

#include <functional>

#include "platform/win32/messages.h"

namespace win32_detail {

// A due WM_TIMER of this thread for a window the filter accepts (timers.cpp).
bool take_timer_message(MSG* message, const std::function<bool(HWND)>& window_filter,
                        UINT filter_min, UINT filter_max, bool remove);
// Input goes to the queue of the window's thread; a mouse move replaces one for the same
// window that waits last, as Windows coalesces them.
void post_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The WM_PAINT a window of this thread waits for, parents before children (painting.cpp).
HWND window_needing_paint(const std::function<bool(HWND)>& window_filter);
// Hover notifications that have come due (input.cpp).
void post_due_hover();
// An input message read and removed: the thread's key state follows it (input.cpp).
void input_read(const MSG& message);
// The keyboard hook's verdict on a keyboard message being read: true discards it (input.cpp).
bool keyboard_hook_discards(const MSG& message, bool removing);

}  // namespace win32_detail
