#pragma once

// Timers of the calling thread and the tick clock they run on. The clock stands still until a
// test advances it.
//
// As on Windows, a timer's WM_TIMER is made when the queue is read and the timer is due; one
// message stands for every period elapsed meanwhile, and the next period starts when it is
// taken from the queue. A WM_TIMER with a TIMERPROC calls it when dispatched, one without goes
// to the window. Timers without a window belong to the thread that set them; a destroyed
// window's timers go with it.

#include <functional>

#include "platform/platform_api.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "platform/win32/windows_types.h"

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// With no window: the id of a running timer of this thread replaces that timer and is
// answered again; any other id is ignored and a fresh one answered. With a window: the timer
// (window, id) is set or replaced and id answered; a window that does not exist fails
// (0, ERROR_INVALID_WINDOW_HANDLE). The elapse is clamped to USER_TIMER_MINIMUM ..
// USER_TIMER_MAXIMUM.
PLATFORM_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
// FALSE when there is no such timer of this thread.
PLATFORM_API BOOL KillTimer(HWND window, UINT_PTR id);

PLATFORM_API DWORD GetTickCount();
PLATFORM_API ULONGLONG GetTickCount64();
// Nothing waits in a headless process: the tick clock moves forward by the time instead, and a
// test that watches is told first.
PLATFORM_API void Sleep(DWORD milliseconds);

namespace standin {

// Moves the tick clock forward.
STANDIN_API void advance_clock(DWORD milliseconds);
// Called at each Sleep with its time, before the clock moves; an empty one stops watching.
STANDIN_API void set_sleep_watcher(std::function<void(DWORD milliseconds)> watcher);

}  // namespace standin
