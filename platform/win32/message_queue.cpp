#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/cursor.h"
#include "platform/win32/file_errors.h"
#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/modal_answer.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {
namespace {

// Posted messages come before input, as on Windows: a WM_CHAR that TranslateMessage posts is
// read before the key-up already waiting.
struct Queue {
    std::mutex mutex;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quit_code = 0;
};

struct Queues {
    std::mutex mutex;
    std::map<std::thread::id, std::shared_ptr<Queue>> by_thread;
    std::map<std::thread::id, DWORD> thread_ids;
};

Queues& queues()
{
    static Queues* const instance = new Queues;
    return *instance;
}

std::shared_ptr<Queue> queue_of(std::thread::id thread)
{
    Queues& all = queues();
    const std::lock_guard lock(all.mutex);
    auto& queue = all.by_thread[thread];
    if (queue == nullptr) queue = std::make_shared<Queue>();
    return queue;
}

thread_local DWORD message_time = 0;
thread_local DWORD message_position = 0;

MSG stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    return {window, message, wParam, lParam, GetTickCount(), cursor};
}

bool in_range(UINT message, UINT filter_min, UINT filter_max)
{
    if (filter_min == 0 && filter_max == 0) return true;
    return message >= filter_min && message <= filter_max;
}

std::function<bool(HWND)> window_filter(HWND window)
{
    if (window == nullptr) return [](HWND) { return true; };
    return [window](HWND candidate) {
        return candidate == window || IsChild(window, candidate) != FALSE;
    };
}

bool is_keyboard(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

DWORD thread_id_of(std::thread::id thread)
{
    Queues& all = queues();
    const std::lock_guard lock(all.mutex);
    const auto found = all.thread_ids.find(thread);
    if (found != all.thread_ids.end()) return found->second;
    if (thread == std::this_thread::get_id()) {
        const auto id = static_cast<DWORD>(syscall(SYS_gettid));
        all.thread_ids[thread] = id;
        return id;
    }
    return 0;
}

void post_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowPtr target = window_of(window);
    if (target == nullptr) return;
    const auto queue = queue_of(target->thread);
    const std::lock_guard lock(queue->mutex);
    if (message == WM_MOUSEMOVE && !queue->input.empty() &&
        queue->input.back().message == WM_MOUSEMOVE && queue->input.back().hwnd == window) {
        queue->input.back() = stamped(window, message, wParam, lParam);
        return;
    }
    queue->input.push_back(stamped(window, message, wParam, lParam));
}

}  // namespace win32_detail

using namespace win32_detail;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST) {
        for (const WindowPtr& top : all_windows())
            if ((top->style & WS_CHILD) == 0) SendMessageW(top->handle, message, wParam, lParam);
        return 0;
    }
    const WindowPtr target = window_of(window);
    if (target == nullptr) return 0;
    return CallWindowProcW(target->procedure, window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::thread::id thread = std::this_thread::get_id();
    if (window != nullptr) {
        const WindowPtr target = window_of(window);
        if (target == nullptr) return FALSE;
        thread = target->thread;
    }
    const auto queue = queue_of(thread);
    const std::lock_guard lock(queue->mutex);
    queue->posted.push_back(stamped(window, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    const auto queue = queue_of(std::this_thread::get_id());
    const std::lock_guard lock(queue->mutex);
    queue->quit = true;
    queue->quit_code = exitCode;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filter_min, UINT filter_max, UINT remove)
{
    if (message == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool removing = (remove & PM_REMOVE) != 0;
    const auto accepts = window_filter(window);
    const auto queue = queue_of(std::this_thread::get_id());
    post_due_hover();
    auto matching = [&](const MSG& m) {
        return in_range(m.message, filter_min, filter_max) &&
               (m.hwnd == nullptr ? window == nullptr : accepts(m.hwnd));
    };
    auto deliver = [&](const MSG& taken) {
        *message = taken;
        message_time = taken.time;
        message_position = static_cast<DWORD>(MAKELONG(taken.pt.x, taken.pt.y));
        return TRUE;
    };
    {
        const std::lock_guard lock(queue->mutex);
        const auto found = std::find_if(queue->posted.begin(), queue->posted.end(), matching);
        if (found != queue->posted.end()) {
            const MSG taken = *found;
            if (removing) queue->posted.erase(found);
            return deliver(taken);
        }
    }
    for (;;) {
        std::unique_lock lock(queue->mutex);
        const auto found = std::find_if(queue->input.begin(), queue->input.end(), matching);
        if (found == queue->input.end()) break;
        const MSG taken = *found;
        const auto index = found - queue->input.begin();
        // The keyboard hook may discard a key: then it is gone whether or not it was removed.
        const bool key = is_keyboard(taken.message);
        if (removing || key) queue->input.erase(found);
        lock.unlock();
        if (key && keyboard_hook_discards(taken, removing)) continue;
        if (removing) input_read(taken);
        if (key && !removing) {
            const std::lock_guard relock(queue->mutex);
            queue->input.insert(
                queue->input.begin() + std::min<std::ptrdiff_t>(
                                           index, static_cast<std::ptrdiff_t>(queue->input.size())),
                taken);
        }
        return deliver(taken);
    }
    {
        const std::lock_guard lock(queue->mutex);
        if (queue->quit && in_range(WM_QUIT, filter_min, filter_max)) {
            *message = stamped(nullptr, WM_QUIT, static_cast<WPARAM>(queue->quit_code), 0);
            if (removing) queue->quit = false;
            return TRUE;
        }
    }
    if (in_range(WM_PAINT, filter_min, filter_max)) {
        if (const HWND painted = window_needing_paint(accepts)) {
            *message = stamped(painted, WM_PAINT, 0, 0);
            return TRUE;
        }
    }
    MSG timer = stamped(nullptr, WM_TIMER, 0, 0);
    if (take_timer_message(
            &timer, [&](HWND w) { return w == nullptr ? window == nullptr : accepts(w); },
            filter_min, filter_max, removing)) {
        *message = timer;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageW(MSG* message, HWND window, UINT filter_min, UINT filter_max)
{
    if (PeekMessageW(message, window, filter_min, filter_max, PM_REMOVE) == FALSE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }
    return message->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (message == nullptr) return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        const auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    if (message->hwnd == nullptr) return 0;
    const WindowPtr target = window_of(message->hwnd);
    if (target == nullptr) return 0;
    return CallWindowProcW(target->procedure, message->hwnd, message->message, message->wParam,
                           message->lParam);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (procedure == nullptr) return 0;
    return procedure(window, message, wParam, lParam);
}

DWORD GetMessageTime() { return message_time; }

DWORD GetMessagePos() { return message_position; }

BOOL InSendMessage() { return FALSE; }

UINT RegisterWindowMessageW(LPCWSTR name)
{
    static std::mutex mutex;
    static auto* const registered = new std::map<std::wstring, UINT>;
    if (name == nullptr || *name == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::lock_guard lock(mutex);
    auto& number = (*registered)[name];
    if (number == 0) number = 0xC000 + static_cast<UINT>(registered->size()) - 1;
    return number;
}

DWORD GetCurrentThreadId() { return thread_id_of(std::this_thread::get_id()); }

namespace standin {

int pump_messages()
{
    int dispatched = 0;
    MSG message;
    // A timer taken now is due again only after the clock moves, and a painted window is
    // valid again, so this ends.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ++dispatched;
        const std::vector<HWND>& dialogs = win32_detail::running_dialogs();
        if (!dialogs.empty() && IsDialogMessageW(dialogs.back(), &message) != FALSE) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return dispatched;
}

}  // namespace standin
