#include "platform/win32/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <utility>
#include <vector>

#include "platform/win32/cursor.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_position.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {
namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC procedure;
    DWORD thread;
};

struct LastPress {
    UINT message = 0;
    HWND window = nullptr;
    DWORD time = 0;
    POINT point{};
};

// The input state of the user-interface thread.
struct InputState {
    // The keys as the hardware has them now, and as the thread has read them so far.
    std::array<BYTE, 256> keys{};
    std::array<BYTE, 256> read_keys{};
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND leave_window = nullptr;
    HWND hover_window = nullptr;
    DWORD hover_time = 0;
    ULONGLONG hover_due = 0;
    POINT hover_point{};
    LastPress last_press;
    std::vector<Hook> hooks;
    ULONG_PTR next_hook = 0x20000;
};

InputState& state()
{
    static InputState* const instance = new InputState;
    return *instance;
}

bool down(int key) { return (state().keys[static_cast<BYTE>(key)] & 0x80) != 0; }
bool read_down(int key) { return (state().read_keys[static_cast<BYTE>(key)] & 0x80) != 0; }

void set_key(std::array<BYTE, 256>& keys, int key, bool pressed)
{
    BYTE& entry = keys[static_cast<BYTE>(key)];
    if (pressed && (entry & 0x80) == 0) entry ^= 0x01;
    entry = static_cast<BYTE>(pressed ? (entry | 0x80) : (entry & ~0x80));
}

void set_key(int key, bool pressed) { set_key(state().keys, key, pressed); }

// The generic key a left or right key stands for.
int generic_key(int key)
{
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return key;
    }
}

WPARAM mouse_key_flags()
{
    WPARAM flags = 0;
    if (down(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (down(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (down(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (down(VK_SHIFT)) flags |= MK_SHIFT;
    if (down(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

LPARAM client_point(HWND window, POINT screen)
{
    ScreenToClient(window, &screen);
    return MAKELPARAM(screen.x, screen.y);
}

// The window under a screen point and its hit-test code; the capture takes everything.
HWND target_of(POINT screen, LRESULT& hit)
{
    InputState& input = state();
    if (input.capture != nullptr && IsWindow(input.capture)) {
        hit = HTCLIENT;
        return input.capture;
    }
    return window_at(screen, hit);
}

void check_leave(HWND under, LRESULT hit)
{
    InputState& input = state();
    if (input.leave_window != nullptr && (under != input.leave_window || hit != HTCLIENT)) {
        const HWND left = std::exchange(input.leave_window, nullptr);
        PostMessageW(left, WM_MOUSELEAVE, 0, 0);
    }
}

void restart_hover(HWND under, POINT screen)
{
    InputState& input = state();
    if (input.hover_window == nullptr) return;
    if (under != input.hover_window) return;
    const int width = GetSystemMetrics(SM_CXDOUBLECLK);
    if (std::abs(screen.x - input.hover_point.x) > width / 2 ||
        std::abs(screen.y - input.hover_point.y) > width / 2) {
        input.hover_point = screen;
        input.hover_due = GetTickCount64() + input.hover_time;
    }
}

UINT button_message(standin::MouseButton button, bool press)
{
    switch (button) {
    case standin::MouseButton::left: return press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case standin::MouseButton::right: return press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case standin::MouseButton::middle: return press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return 0;
}

int button_key(standin::MouseButton button)
{
    switch (button) {
    case standin::MouseButton::left: return VK_LBUTTON;
    case standin::MouseButton::right: return VK_RBUTTON;
    case standin::MouseButton::middle: return VK_MBUTTON;
    }
    return 0;
}

// Scan codes of a US keyboard, for the key messages' lParam.
UINT scan_code(int key)
{
    static constexpr char letters[] =
        "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31"
        "\x18\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C";
    if (key >= 'A' && key <= 'Z') return static_cast<BYTE>(letters[key - 'A']);
    if (key >= '1' && key <= '9') return static_cast<UINT>(key - '1' + 2);
    switch (key) {
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return 0x1D;
    case VK_SHIFT:
    case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    default: return 0;
    }
}

LPARAM key_flags(int key, bool press, bool was_down)
{
    LPARAM flags = 1 | static_cast<LPARAM>(scan_code(key)) << 16;
    if (key == VK_RCONTROL || key == VK_RMENU) flags |= 1L << 24;
    if (down(VK_MENU)) flags |= 1L << 29;
    if (was_down) flags |= 1L << 30;
    if (!press) flags |= 1L << 31 | 1L << 30;
    return static_cast<LPARAM>(static_cast<DWORD>(flags));
}

void key_event(int key, bool press)
{
    InputState& input = state();
    const int generic = generic_key(key);
    const bool was_down = down(generic);
    set_key(key, press);
    if (generic != key) set_key(generic, press);
    HWND target = input.focus != nullptr && IsWindow(input.focus) ? input.focus : nullptr;
    const bool system = target == nullptr || down(VK_MENU) || generic == VK_MENU || key == VK_F10;
    if (target == nullptr) target = input.active;
    if (target == nullptr || !IsWindow(target)) return;
    const UINT message =
        system ? (press ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (press ? WM_KEYDOWN : WM_KEYUP);
    post_input(target, message, static_cast<WPARAM>(generic), key_flags(key, press, was_down));
}

// The character a key gives on a US layout, 0 for none.
wchar_t character_of(int key, bool shift, bool control)
{
    if (key >= 'A' && key <= 'Z') {
        if (control) return static_cast<wchar_t>(key - 'A' + 1);
        const bool upper = shift != ((state().read_keys[VK_CAPITAL] & 1) != 0);
        return static_cast<wchar_t>(upper ? key : key - 'A' + 'a');
    }
    if (control) return key == VK_RETURN ? L'\n' : key == VK_BACK ? 0x7F : 0;
    static constexpr wchar_t shifted_digits[] = L")!@#$%^&*(";
    if (key >= '0' && key <= '9')
        return shift ? shifted_digits[key - '0'] : static_cast<wchar_t>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return static_cast<wchar_t>(L'0' + key - VK_NUMPAD0);
    switch (key) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return L'\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return L'\t';
    case VK_OEM_PERIOD: return shift ? L'>' : L'.';
    case VK_OEM_COMMA: return shift ? L'<' : L',';
    case VK_OEM_MINUS: return shift ? L'_' : L'-';
    case VK_OEM_PLUS: return shift ? L'+' : L'=';
    case VK_DECIMAL: return L'.';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_MULTIPLY: return L'*';
    case VK_DIVIDE: return L'/';
    default: return 0;
    }
}

}  // namespace

void pointer_moved(POINT screen)
{
    InputState& input = state();
    LRESULT hit = HTNOWHERE;
    const HWND target = target_of(screen, hit);
    check_leave(target, hit);
    restart_hover(target, screen);
    if (target == nullptr) return;
    if (input.capture == nullptr)
        send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, WM_MOUSEMOVE));
    if (hit == HTCLIENT) {
        post_input(target, WM_MOUSEMOVE, mouse_key_flags(), client_point(target, screen));
    } else if (hit != HTNOWHERE && hit != HTERROR) {
        post_input(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                   MAKELPARAM(screen.x, screen.y));
    }
}

void forget_window(HWND window)
{
    InputState& input = state();
    auto within = [window](HWND candidate) {
        return candidate == window || IsChild(window, candidate) != FALSE;
    };
    if (input.capture != nullptr && within(input.capture)) ReleaseCapture();
    if (input.focus != nullptr && within(input.focus)) {
        const HWND parent = GetAncestor(window, GA_PARENT);
        SetFocus(parent != GetDesktopWindow() ? parent : nullptr);
    }
    if (input.active == window) {
        input.active = nullptr;
        const HWND owner = GetWindow(window, GW_OWNER);
        if (owner != nullptr && IsWindowVisible(owner) != FALSE) SetActiveWindow(owner);
    }
    if (input.leave_window != nullptr && within(input.leave_window)) input.leave_window = nullptr;
    if (input.hover_window != nullptr && within(input.hover_window)) input.hover_window = nullptr;
    if (input.last_press.window == window) input.last_press = {};
}

void input_read(const MSG& message)
{
    auto& keys = state().read_keys;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool pressed = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        const int key = static_cast<int>(message.wParam);
        set_key(keys, key, pressed);
        const UINT scan = (message.lParam >> 16) & 0xFF;
        const bool extended = ((message.lParam >> 24) & 1) != 0;
        if (key == VK_CONTROL) set_key(keys, extended ? VK_RCONTROL : VK_LCONTROL, pressed);
        if (key == VK_MENU) set_key(keys, extended ? VK_RMENU : VK_LMENU, pressed);
        if (key == VK_SHIFT) set_key(keys, scan == 0x36 ? VK_RSHIFT : VK_LSHIFT, pressed);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: set_key(keys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set_key(keys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: set_key(keys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set_key(keys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: set_key(keys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set_key(keys, VK_MBUTTON, false); break;
    default: break;
    }
}

void post_due_hover()
{
    InputState& input = state();
    if (input.hover_window == nullptr || GetTickCount64() < input.hover_due) return;
    const HWND hovered = std::exchange(input.hover_window, nullptr);
    POINT cursor{};
    GetCursorPos(&cursor);
    PostMessageW(hovered, WM_MOUSEHOVER, mouse_key_flags(), client_point(hovered, cursor));
}

bool keyboard_hook_discards(const MSG& message, bool removing)
{
    InputState& input = state();
    const DWORD thread = GetCurrentThreadId();
    const auto hook = std::find_if(input.hooks.rbegin(), input.hooks.rend(),
                                   [thread](const Hook& h) { return h.thread == thread; });
    if (hook == input.hooks.rend()) return false;
    return hook->procedure(removing ? HC_ACTION : HC_NOREMOVE, message.wParam, message.lParam) != 0;
}

}  // namespace win32_detail

using namespace win32_detail;

HWND SetFocus(HWND window)
{
    InputState& input = state();
    const HWND previous = input.focus;
    if (window != nullptr) {
        const WindowPtr target = window_of(window);
        if (target == nullptr) return nullptr;
        for (WindowPtr current = target; current != nullptr && current != desktop();) {
            if ((current->style & (WS_DISABLED | WS_MINIMIZE)) != 0) return nullptr;
            if ((current->style & WS_CHILD) == 0) break;
            current = window_of(current->parent);
        }
        const HWND top = GetAncestor(window, GA_ROOT);
        if (top != input.active) {
            SetActiveWindow(top);
            if (input.focus == window) return previous;
        }
    }
    if (window == input.focus) return previous;
    input.focus = window;
    if (previous != nullptr && IsWindow(previous))
        send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr && input.focus == window)
        send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() { return state().focus; }

HWND SetActiveWindow(HWND window)
{
    InputState& input = state();
    const HWND previous = input.active;
    if (window != nullptr) {
        const WindowPtr target = window_of(window);
        if (target == nullptr) return nullptr;
        window = GetAncestor(window, GA_ROOT);
    }
    if (window == previous) return previous;
    input.active = window;
    if (previous != nullptr && IsWindow(previous)) {
        send(previous, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(window));
        send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    }
    if (window != nullptr && input.active == window) {
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        send(window, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(previous));
        send(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
    } else if (window == nullptr && input.focus != nullptr) {
        SetFocus(nullptr);
    }
    return previous;
}

HWND GetActiveWindow() { return state().active; }

HWND GetForegroundWindow() { return state().active; }

BOOL SetForegroundWindow(HWND window)
{
    if (window_of(window) == nullptr) return FALSE;
    SetActiveWindow(window);
    return TRUE;
}

HWND SetCapture(HWND window)
{
    InputState& input = state();
    if (window != nullptr && window_of(window) == nullptr) return nullptr;
    const HWND previous = input.capture;
    if (previous == window) return previous;
    input.capture = window;
    if (previous != nullptr && IsWindow(previous))
        send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture()
{
    InputState& input = state();
    const HWND previous = std::exchange(input.capture, nullptr);
    if (previous != nullptr && IsWindow(previous)) send(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return state().capture; }

SHORT GetKeyState(int key)
{
    const BYTE entry = state().read_keys[static_cast<BYTE>(key)];
    return static_cast<SHORT>(((entry & 0x80) != 0 ? 0xFF80 : 0) | (entry & 0x01));
}

SHORT GetAsyncKeyState(int key)
{
    return static_cast<SHORT>((state().keys[static_cast<BYTE>(key)] & 0x80) != 0 ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keys)
{
    if (keys == nullptr) return FALSE;
    std::copy(state().read_keys.begin(), state().read_keys.end(), keys);
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    InputState& input = state();
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if ((track->dwFlags & TME_QUERY) != 0) {
        track->dwFlags = 0;
        track->hwndTrack = input.leave_window != nullptr ? input.leave_window : input.hover_window;
        if (input.leave_window != nullptr) track->dwFlags |= TME_LEAVE;
        if (input.hover_window != nullptr) track->dwFlags |= TME_HOVER;
        track->dwHoverTime = input.hover_time;
        return TRUE;
    }
    if (window_of(track->hwndTrack) == nullptr) return FALSE;
    if ((track->dwFlags & ~(TME_HOVER | TME_LEAVE | TME_CANCEL)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    if ((track->dwFlags & TME_CANCEL) != 0) {
        if ((track->dwFlags & TME_LEAVE) != 0 && input.leave_window == track->hwndTrack)
            input.leave_window = nullptr;
        if ((track->dwFlags & TME_HOVER) != 0 && input.hover_window == track->hwndTrack)
            input.hover_window = nullptr;
        return TRUE;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    LRESULT hit = HTNOWHERE;
    const HWND under = target_of(cursor, hit);
    const bool inside = under == track->hwndTrack && hit == HTCLIENT;
    if ((track->dwFlags & TME_LEAVE) != 0) {
        if (inside)
            input.leave_window = track->hwndTrack;
        else
            PostMessageW(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
    if ((track->dwFlags & TME_HOVER) != 0 && inside) {
        input.hover_window = track->hwndTrack;
        input.hover_time = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
        input.hover_point = cursor;
        input.hover_due = GetTickCount64() + input.hover_time;
    }
    return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

HHOOK SetWindowsHookExW(int type, HOOKPROC procedure, HINSTANCE, DWORD threadId)
{
    if (type != WH_KEYBOARD) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (procedure == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    InputState& input = state();
    const auto handle = reinterpret_cast<HHOOK>(input.next_hook);
    input.next_hook += 4;
    input.hooks.push_back({handle, procedure, threadId != 0 ? threadId : GetCurrentThreadId()});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& hooks = state().hooks;
    const auto found = std::find_if(hooks.begin(), hooks.end(),
                                    [hook](const Hook& h) { return h.handle == hook; });
    if (found == hooks.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    hooks.erase(found);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    const auto& hooks = state().hooks;
    // Hooks run newest first: the next one is the one set before.
    const auto found = std::find_if(hooks.begin(), hooks.end(),
                                    [hook](const Hook& h) { return h.handle == hook; });
    if (found == hooks.end() || found == hooks.begin()) return 0;
    const DWORD thread = found->thread;
    for (auto next = std::make_reverse_iterator(found); next != hooks.rend(); ++next)
        if (next->thread == thread) return next->procedure(code, wParam, lParam);
    return 0;
}

BOOL TranslateMessage(const MSG* message)
{
    if (message == nullptr) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
    const wchar_t character = character_of(static_cast<int>(message->wParam), read_down(VK_SHIFT),
                                           read_down(VK_CONTROL) && !read_down(VK_MENU));
    if (character == 0) return FALSE;
    PostMessageW(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character,
                 message->lParam);
    return TRUE;
}

namespace standin {

void mouse_move(int x, int y) { SetCursorPos(x, y); }

namespace {

void button_event(MouseButton button, bool press, int x, int y)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    if (cursor.x != x || cursor.y != y) SetCursorPos(x, y);
    GetCursorPos(&cursor);
    InputState& input = state();
    set_key(button_key(button), press);
    LRESULT hit = HTNOWHERE;
    const HWND target = target_of(cursor, hit);
    if (target == nullptr || hit == HTNOWHERE || hit == HTERROR) return;
    const WindowPtr window = window_of(target);
    if (window == nullptr || (window->style & WS_DISABLED) != 0) return;
    UINT message = button_message(button, press);
    if (press && input.capture == nullptr) {
        const HWND top = GetAncestor(target, GA_ROOT);
        if (top != input.active) {
            const LRESULT answer = send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                        MAKELPARAM(hit, message));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(top);
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
        }
        send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
    }
    if (press) {
        const DWORD now = GetTickCount();
        const LastPress& last = input.last_press;
        const int width = GetSystemMetrics(SM_CXDOUBLECLK);
        const int height = GetSystemMetrics(SM_CYDOUBLECLK);
        const bool double_click = last.message == message && last.window == target &&
                                  now - last.time <= GetDoubleClickTime() &&
                                  std::abs(cursor.x - last.point.x) <= width / 2 &&
                                  std::abs(cursor.y - last.point.y) <= height / 2 &&
                                  (window->window_class->style & CS_DBLCLKS) != 0 &&
                                  hit == HTCLIENT;
        input.last_press = double_click ? LastPress{} : LastPress{message, target, now, cursor};
        if (double_click) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    if (hit == HTCLIENT) {
        post_input(target, message, mouse_key_flags(), client_point(target, cursor));
    } else {
        post_input(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                   MAKELPARAM(cursor.x, cursor.y));
    }
}

}  // namespace

void mouse_down(MouseButton button, int x, int y) { button_event(button, true, x, y); }

void mouse_up(MouseButton button, int x, int y) { button_event(button, false, x, y); }

void click(MouseButton button, int x, int y)
{
    mouse_down(button, x, y);
    mouse_up(button, x, y);
}

void mouse_wheel(int delta)
{
    InputState& input = state();
    const HWND target = input.focus != nullptr ? input.focus : input.active;
    if (target == nullptr || !IsWindow(target)) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    post_input(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(mouse_key_flags()), delta),
               MAKELPARAM(cursor.x, cursor.y));
}

void key_down(int key) { key_event(key, true); }

void key_up(int key) { key_event(key, false); }

void press_key(int key)
{
    key_down(key);
    key_up(key);
}

void type_text(const std::wstring& text)
{
    for (const wchar_t character : text) {
        int key = 0;
        bool shift = false;
        for (int candidate = 1; candidate < 256 && key == 0; ++candidate) {
            for (const bool with_shift : {false, true}) {
                if (character_of(candidate, with_shift, false) == character) {
                    key = candidate;
                    shift = with_shift;
                    break;
                }
            }
        }
        if (key == 0) {
            const HWND target = state().focus;
            if (target != nullptr) PostMessageW(target, WM_CHAR, character, 1);
            continue;
        }
        if (shift) key_down(VK_LSHIFT);
        press_key(key);
        if (shift) key_up(VK_LSHIFT);
    }
}

void reset_input()
{
    InputState& input = state();
    input.keys.fill(0);
    input.read_keys.fill(0);
    input.focus = nullptr;
    input.active = nullptr;
    input.capture = nullptr;
    input.leave_window = nullptr;
    input.hover_window = nullptr;
    input.last_press = {};
}

}  // namespace standin
