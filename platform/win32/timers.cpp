/*
 * Keeps a list of timers for each thread against one clock shared by all threads, and makes
 * WM_TIMER from them on demand. SetTimer stores a due time, Sleep or advance_clock moves the
 * clock, and take_timer_message then picks a timer that has come due and fills in the message. No
 * TIMERPROC is called here; the message carries it in lParam. The lists need no lock because they
 * are thread-local, while the shared clock is atomic.
 */
#include "platform/win32/timers.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <list>

#include "platform/win32/last_error.h"
#include "platform/win32/message_queue.h"

namespace {

std::atomic<ULONGLONG> clock_ticks{0};

// Thread-local, so a Sleep on one thread does not call a watcher set on another.
std::function<void(DWORD)>& sleep_watcher()
{
    thread_local std::function<void(DWORD)> watcher;
    return watcher;
}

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

// Skips 0, which SetTimer uses to report failure, and ids still held by windowless timers. Such
// clashes can arise once next_id has wrapped round.
UINT_PTR fresh_id(ThreadTimers& all)
{
    while (all.next_id == 0 || find_timer(all, nullptr, all.next_id) != all.timers.end()) {
        ++all.next_id;
    }
    return all.next_id++;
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
    // A running timer is changed in place: it keeps its position in the list, and its period
    // starts again from now.
    if (running != all.timers.end()) {
        running->elapse = elapse;
        running->procedure = procedure;
        running->due = due;
        return id;
    }
    const UINT_PTR answered = window != nullptr ? id : fresh_id(all);
    all.timers.push_back({window, answered, elapse, procedure, due});
    // A new window timer with id 0 is stored under 0 but answered as 1, since 0 would read as
    // failure.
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

namespace win32_detail {

bool take_timer_message(MSG* message, const std::function<bool(HWND)>& window_filter,
                        UINT filter_min, UINT filter_max, bool remove)
{
    // A filter of 0 and 0 lets every message through.
    if (filter_min != 0 || filter_max != 0) {
        if (WM_TIMER < filter_min || WM_TIMER > filter_max) return false;
    }
    ThreadTimers& all = thread_timers();
    // Purging comes first, so a destroyed window's timer can never be picked below.
    all.timers.remove_if(
        [](const Timer& timer) { return timer.window != nullptr && !IsWindow(timer.window); });
    const ULONGLONG now = clock_ticks.load();
    auto earliest = all.timers.end();
    for (auto timer = all.timers.begin(); timer != all.timers.end(); ++timer) {
        // The strict comparison gives a tie to the timer that stands earlier in the list.
        if (timer->due <= now && window_filter(timer->window) &&
            (earliest == all.timers.end() || timer->due < earliest->due)) {
            earliest = timer;
        }
    }
    if (earliest == all.timers.end()) return false;
    message->hwnd = earliest->window;
    message->message = WM_TIMER;
    message->wParam = earliest->id;
    message->lParam = reinterpret_cast<LPARAM>(earliest->procedure);
    // Counted from now, not from the old due time: a 10 ms timer due at 10 and taken at 35 is next
    // due at 45. Without remove it stays due and is found again.
    if (remove) earliest->due = now + earliest->elapse;
    return true;
}

}  // namespace win32_detail

// The cast keeps the low 32 bits, so this count wraps to 0 after about 49.7 days of clock time.
DWORD GetTickCount() { return static_cast<DWORD>(clock_ticks.load()); }

ULONGLONG GetTickCount64() { return clock_ticks.load(); }

void Sleep(DWORD milliseconds)
{
    if (sleep_watcher()) sleep_watcher()(milliseconds);
    clock_ticks += milliseconds;
}

namespace standin {

void advance_clock(DWORD milliseconds) { clock_ticks += milliseconds; }

void set_sleep_watcher(std::function<void(DWORD milliseconds)> watcher)
{
    sleep_watcher() = std::move(watcher);
}

}  // namespace standin
