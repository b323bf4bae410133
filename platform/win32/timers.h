#pragma once

// Timers of the calling thread, a message pump that hands out their WM_TIMER messages, and
// the tick clock they run on. The clock stands still until a test advances it.
//
// As on Windows, a timer's WM_TIMER is made when the queue is read and the timer is due; one
// message stands for every period elapsed meanwhile, and the next period starts when it is
// taken from the queue. Timers without a window belong to the thread that set them; a
// destroyed window's timers go with it.

#include "platform/platform_api.h"
#include "platform/win32/window.h"
#include "platform/win32/windows_types.h"

constexpr UINT WM_TIMER = 0x0113;

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// With no window: the id of a running timer of this thread replaces that timer and is
// answered again; any other id is ignored and a fresh one answered. With a window: the timer
// (window, id) is set or replaced and id answered; a window that does not exist fails
// (0, ERROR_INVALID_WINDOW_HANDLE). The elapse is clamped to USER_TIMER_MINIMUM ..
// USER_TIMER_MAXIMUM.
PLATFORM_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
// FALSE when there is no such timer of this thread.
PLATFORM_API BOOL KillTimer(HWND window, UINT_PTR id);

// Messages of the calling thread within the filter (a null window: any; min and max both 0:
// any message). FALSE when none is waiting.
PLATFORM_API BOOL PeekMessageW(MSG* message, HWND window, UINT filter_min, UINT filter_max,
                               UINT remove);
// A WM_TIMER with a timer procedure (in lParam) calls it; answers what was called answered.
PLATFORM_API LRESULT DispatchMessageW(const MSG* message);

PLATFORM_API DWORD GetTickCount();
PLATFORM_API ULONGLONG GetTickCount64();

namespace standin {

// Moves the tick clock forward.
STANDIN_API void advance_clock(DWORD milliseconds);
// Takes and dispatches every message of the calling thread that is waiting now; answers their
// number.
STANDIN_API int pump_messages();

}  // namespace standin
