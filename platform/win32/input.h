#pragma once

// Keyboard and mouse: focus, activation, capture, key state, leave and hover tracking and the
// keyboard hook, with the input a test synthesises. Input is posted to the queue of the window
// it goes to, as the hardware's would be; WM_NCHITTEST and WM_SETCURSOR are sent first.

#include <string>

#include "platform/platform_api.h"
#include "platform/win32/geometry.h"
#include "platform/win32/window.h"

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F10 = 0x79;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;

constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// Answers the window that had the focus. A disabled window cannot take it (null, nothing
// changes); a window of an inactive top-level window activates that first.
PLATFORM_API HWND SetFocus(HWND window);
PLATFORM_API HWND GetFocus();
// Top-level windows: WM_NCACTIVATE and WM_ACTIVATE to the window losing and the one gaining
// activation; the default of WM_ACTIVATE gives the focus to the window activated.
PLATFORM_API HWND SetActiveWindow(HWND window);
PLATFORM_API HWND GetActiveWindow();
PLATFORM_API HWND GetForegroundWindow();
PLATFORM_API BOOL SetForegroundWindow(HWND window);
// The window losing the capture gets WM_CAPTURECHANGED.
PLATFORM_API HWND SetCapture(HWND window);
PLATFORM_API BOOL ReleaseCapture();
PLATFORM_API HWND GetCapture();
// The high bit: down; the low bit: toggled. GetKeyState tells the keys as the thread's messages
// read so far left them, GetAsyncKeyState as they are now.
PLATFORM_API SHORT GetKeyState(int key);
PLATFORM_API SHORT GetAsyncKeyState(int key);
PLATFORM_API BOOL GetKeyboardState(BYTE* state);
// cbSize must be sizeof(TRACKMOUSEEVENT). TME_LEAVE posts WM_MOUSELEAVE once the pointer
// leaves the window's client area, at once when it is not there now; TME_HOVER posts
// WM_MOUSEHOVER once the pointer has rested the hover time (on the test clock).
PLATFORM_API BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
PLATFORM_API UINT GetDoubleClickTime();
// Only WH_KEYBOARD hooks of a thread (ERROR_INVALID_HOOK_FILTER otherwise). The hook sees each
// keyboard message as it is read (HC_ACTION when removed, else HC_NOREMOVE); answering non-zero
// discards it.
PLATFORM_API HHOOK SetWindowsHookExW(int type, HOOKPROC procedure, HINSTANCE module,
                                     DWORD threadId);
PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hook);
PLATFORM_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

namespace standin {

enum class MouseButton { left, right, middle };

// The pointer moves as SetCursorPos moves it (screen coordinates).
STANDIN_API void mouse_move(int x, int y);
// Moves the pointer there first when it is elsewhere. A press on a window of an inactive
// top-level window sends WM_MOUSEACTIVATE; a second press within the double-click time and
// distance on a window whose class has CS_DBLCLKS is a double click.
STANDIN_API void mouse_down(MouseButton button, int x, int y);
STANDIN_API void mouse_up(MouseButton button, int x, int y);
STANDIN_API void click(MouseButton button, int x, int y);
// To the focus window, in multiples of 120.
STANDIN_API void mouse_wheel(int delta);
// To the focus window, or the active window as system keys when nothing has the focus; the
// left/right forms also set the generic key (VK_LCONTROL sets VK_CONTROL).
STANDIN_API void key_down(int key);
STANDIN_API void key_up(int key);
STANDIN_API void press_key(int key);
// Each character as the keys of a US layout type it; others as WM_CHAR alone.
STANDIN_API void type_text(const std::wstring& text);
// No key or button down, no focus, capture, active window, tracking or pending double click.
STANDIN_API void reset_input();

}  // namespace standin
