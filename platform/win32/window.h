#pragma once

// The window tree of a headless desktop: top-level windows are children of the desktop window,
// child windows of their parent, each list in z-order from the top. A window belongs to the
// thread that made it; its procedure runs on the thread that sends to it. Handles are never
// reused, so a destroyed window's handle stays invalid.

#include "platform/platform_api.h"
#include "platform/win32/geometry.h"
#include "platform/win32/messages.h"
#include "platform/win32/window_class.h"
#include "platform/win32/windows_types.h"

struct HMENU__;
using HMENU = HMENU__*;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

// WM_CREATE and WM_NCCREATE carry this in lParam.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

using WNDENUMPROC = BOOL (*)(HWND window, LPARAM data);

// Messages in Windows' order: WM_GETMINMAXINFO (top-level), WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY to the parent chain (a child without
// WS_EX_NOPARENTNOTIFY), then ShowWindow's messages when WS_VISIBLE is set. WM_NCCREATE
// answering FALSE or WM_CREATE answering -1 destroys the window and answers null. A child
// needs a parent (ERROR_TLW_WITH_WSCHILD); `menu` is a child's id. An overlapped window always
// has a caption. CW_USEDEFAULT places a top-level window at the work area's top-left, half the
// screen's size.
PLATFORM_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                                  int x, int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, LPVOID parameter);
// Hides the window, then WM_DESTROY to it and its descendants (parent first) and WM_NCDESTROY
// (children first); owned windows are destroyed before their owner.
PLATFORM_API BOOL DestroyWindow(HWND window);
PLATFORM_API BOOL IsWindow(HWND window);
PLATFORM_API BOOL IsWindowVisible(HWND window);
PLATFORM_API BOOL IsWindowEnabled(HWND window);
PLATFORM_API BOOL IsChild(HWND parent, HWND window);
PLATFORM_API BOOL IsIconic(HWND window);
PLATFORM_API BOOL IsZoomed(HWND window);
// Answers whether the window was visible before.
PLATFORM_API BOOL ShowWindow(HWND window, int command);
// One thread here: the window is shown at once, as ShowWindow shows it; FALSE for a handle that
// is not a window.
PLATFORM_API BOOL ShowWindowAsync(HWND window, int command);
constexpr DWORD AW_HIDE = 0x00010000;
constexpr DWORD AW_BLEND = 0x00080000;
// Windows are not animated here: FALSE with ERROR_CALL_NOT_IMPLEMENTED, the window as it was
// (callers show or hide it themselves, as after a failed animation).
PLATFORM_API BOOL AnimateWindow(HWND window, DWORD time, DWORD flags);
// Answers whether the window was disabled before. Disabling the focus window takes the focus.
PLATFORM_API BOOL EnableWindow(HWND window, BOOL enable);

PLATFORM_API HWND GetDesktopWindow();
// A child's parent; a top-level window's owner.
PLATFORM_API HWND GetParent(HWND window);
PLATFORM_API HWND SetParent(HWND window, HWND parent);
PLATFORM_API HWND GetAncestor(HWND window, UINT flags);
PLATFORM_API HWND GetWindow(HWND window, UINT command);
PLATFORM_API HWND GetTopWindow(HWND window);
PLATFORM_API HWND GetDlgItem(HWND dialog, int id);
PLATFORM_API int GetDlgCtrlID(HWND window);
// Top-level windows in z-order; children depth first.
PLATFORM_API BOOL EnumWindows(WNDENUMPROC procedure, LPARAM data);
PLATFORM_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM data);
PLATFORM_API BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM data);
PLATFORM_API DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
PLATFORM_API DWORD GetCurrentThreadId();
PLATFORM_API DWORD GetCurrentProcessId();

// Copies at most size - 1 units and a terminator; answers the units copied (0, with
// ERROR_INVALID_WINDOW_HANDLE, for a handle that is not a window). The text goes through
// WM_GETTEXT / WM_SETTEXT, whose default keeps it.
PLATFORM_API int GetWindowTextW(HWND window, LPWSTR text, int size);
PLATFORM_API int GetWindowTextLengthW(HWND window);
// A null text sets the empty text.
PLATFORM_API BOOL SetWindowTextW(HWND window, LPCWSTR text);

// Pointers in window data need the Ptr forms: the 32-bit forms refuse GWLP_WNDPROC,
// GWLP_HINSTANCE and GWLP_HWNDPARENT (ERROR_INVALID_INDEX) and read 4 bytes of extra data.
// An index beyond the class's extra bytes fails (ERROR_INVALID_INDEX). Styles changed here
// send WM_STYLECHANGING and WM_STYLECHANGED.
PLATFORM_API LONG_PTR GetWindowLongPtrW(HWND window, int index);
PLATFORM_API LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
PLATFORM_API LONG GetWindowLongW(HWND window, int index);
PLATFORM_API LONG SetWindowLongW(HWND window, int index, LONG value);

PLATFORM_API LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace standin {

// From now on CreateWindowExW of the class `class_name` (compared without case) fails with
// ERROR_NOT_ENOUGH_MEMORY before the window gets any message, as when the system runs out of
// window handles; null makes every class creatable again.
STANDIN_API void refuse_windows_of_class(const wchar_t* class_name);

}  // namespace standin
