#include "platform/win32/timers.h"

#include <algorithm>
#include <atomic>
#include <list>

#include "platform/win32/last_error.h"

namespace {

std::atomic<ULONGLONG> clock_ticks{0};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC procedure;
    ULONGLONG due;
};

// The timers of one thread, in the order they were set.
struct ThreadTimers {
    std::list<Timer> timers;
    UINT_PTR next_id = 1;
};

ThreadTimers& thread_timers()
{
    thread_local ThreadTimers instance;
    return instance;
}

std::list<Timer>::iterator find_timer(ThreadTimers& all, HWND window, UINT_PTR id)
{
    return std::find_if(all.timers.begin(), all.timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
    });
}

UINT_PTR fresh_id(ThreadTimers& all)
{
    while (all.next_id == 0 || find_timer(all, nullptr, all.next_id) != all.timers.end()) {
        ++all.next_id;
    }
    return all.next_id++;
}

bool passes_filter(const Timer& timer, HWND window, UINT filter_min, UINT filter_max)
{
    if (window != nullptr && timer.window != window) {
        return false;
    }
    if (filter_min == 0 && filter_max == 0) {
        return true;
    }
    return WM_TIMER >= filter_min && WM_TIMER <= filter_max;
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    if (window != nullptr && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    ThreadTimers& all = thread_timers();
    const ULONGLONG due = clock_ticks.load() + elapse;
    const auto running = find_timer(all, window, id);
    if (running != all.timers.end()) {
        running->elapse = elapse;
        running->procedure = procedure;
        running->due = due;
        return id;
    }
    const UINT_PTR answered = window != nullptr ? id : fresh_id(all);
    all.timers.push_back({window, answered, elapse, procedure, due});
    return window != nullptr && answered == 0 ? 1 : answered;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    ThreadTimers& all = thread_timers();
    const auto running = find_timer(all, window, id);
    if (running == all.timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    all.timers.erase(running);
    return TRUE;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filter_min, UINT filter_max, UINT remove)
{
    ThreadTimers& all = thread_timers();
    all.timers.remove_if(
        [](const Timer& timer) { return timer.window != nullptr && !IsWindow(timer.window); });
    const ULONGLONG now = clock_ticks.load();
    auto earliest = all.timers.end();
    for (auto timer = all.timers.begin(); timer != all.timers.end(); ++timer) {
        if (timer->due <= now && passes_filter(*timer, window, filter_min, filter_max) &&
            (earliest == all.timers.end() || timer->due < earliest->due)) {
            earliest = timer;
        }
    }
    if (earliest == all.timers.end()) {
        return FALSE;
    }
    *message = {earliest->window,
                WM_TIMER,
                earliest->id,
                reinterpret_cast<LPARAM>(earliest->procedure),
                static_cast<DWORD>(now),
                {0, 0}};
    if ((remove & PM_REMOVE) != 0) {
        earliest->due = now + earliest->elapse;
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (message == nullptr || message->message != WM_TIMER || message->lParam == 0) {
        return 0;
    }
    const auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
    procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
    return 0;
}

DWORD GetTickCount() { return static_cast<DWORD>(clock_ticks.load()); }

ULONGLONG GetTickCount64() { return clock_ticks.load(); }

namespace standin {

void advance_clock(DWORD milliseconds) { clock_ticks += milliseconds; }

int pump_messages()
{
    int dispatched = 0;
    MSG message;
    // A timer taken now is due again only after the clock moves, so this ends.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
        ++dispatched;
    }
    return dispatched;
}

}  // namespace standin
