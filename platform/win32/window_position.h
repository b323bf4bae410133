#pragma once

// Where windows are: positions and sizes, z-order, coordinate mapping, hit testing and window
// regions.

#include "platform/platform_api.h"
#include "platform/win32/geometry.h"
#include "platform/win32/window.h"

struct HRGN__;
using HRGN = HRGN__*;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Set by the system in WM_WINDOWPOSCHANGED when the client area kept its size / position.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

constexpr UINT WPF_SETMINPOSITION = 0x0001;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING; the procedure may change the WINDOWPOS),
// WM_NCCALCSIZE when the size or frame changes, then WM_WINDOWPOSCHANGED, whose default sends
// WM_MOVE and WM_SIZE for a client area that moved or changed size. What becomes visible is
// invalidated (unless SWP_NOREDRAW), and what a child uncovers is invalidated in its parent.
PLATFORM_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                               UINT flags);
PLATFORM_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
PLATFORM_API BOOL BringWindowToTop(HWND window);
// In screen coordinates.
PLATFORM_API BOOL GetWindowRect(HWND window, RECT* rect);
// Always at (0, 0).
PLATFORM_API BOOL GetClientRect(HWND window, RECT* rect);
PLATFORM_API BOOL ClientToScreen(HWND window, POINT* point);
PLATFORM_API BOOL ScreenToClient(HWND window, POINT* point);
// From the client coordinates of `from` to those of `to` (null: the screen). Answers the
// offset's x in the low word and y in the high word.
PLATFORM_API int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
PLATFORM_API BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// The deepest visible window under a screen point; a window answering HTTRANSPARENT to
// WM_NCHITTEST, or whose region leaves the point out, lets the point through.
PLATFORM_API HWND WindowFromPoint(POINT point);
// The child under a point of the parent's client area, the parent itself when no child is.
PLATFORM_API HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
PLATFORM_API HWND ChildWindowFromPoint(HWND parent, POINT point);
// The window takes the region (in window coordinates) and deletes it when replaced or when
// the window goes; null removes the region. The region clips painting and hit tests.
PLATFORM_API int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into `region`; ERROR (0) when the window has none.
PLATFORM_API int GetWindowRgn(HWND window, HRGN region);
PLATFORM_API BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
