#pragma once

// Painting windows: update regions, WM_PAINT and WM_ERASEBKGND through BeginPaint, window DCs,
// redrawing and scrolling. Everything a window paints lands on its top-level window's surface,
// clipped to what of the window shows (its ancestors' client areas, its region, and siblings or
// children when WS_CLIPSIBLINGS or WS_CLIPCHILDREN ask); a hidden window paints nothing.

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window.h"

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

constexpr UINT PW_CLIENTONLY = 0x00000001;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Client coordinates; a null rectangle is the whole client area. A null window invalidates
// every top-level window. Children are invalidated with their parent unless it has
// WS_CLIPCHILDREN.
PLATFORM_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
PLATFORM_API BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
PLATFORM_API BOOL ValidateRect(HWND window, const RECT* rect);
PLATFORM_API BOOL ValidateRgn(HWND window, HRGN region);
PLATFORM_API BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
PLATFORM_API int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
// Sends WM_PAINT now when the window has something to paint.
PLATFORM_API BOOL UpdateWindow(HWND window);
PLATFORM_API BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
// WM_NCPAINT when the frame needs it, WM_ERASEBKGND when erasing was asked for, then the
// update region becomes the DC's clip and the window is valid again.
PLATFORM_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
PLATFORM_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// The client area's DC; a null window gives the screen's.
PLATFORM_API HDC GetDC(HWND window);
// The whole window, frame included.
PLATFORM_API HDC GetWindowDC(HWND window);
// 1 when the DC was a window or screen DC and is gone, else 0.
PLATFORM_API int ReleaseDC(HWND window, HDC dc);
// Moves the pixels of the client area (or `scroll`), within `clip`, and answers the uncovered
// part in `update`; SW_INVALIDATE invalidates it, SW_SCROLLCHILDREN moves the children along.
PLATFORM_API int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip,
                                HRGN update, RECT* updateRect, UINT flags);
PLATFORM_API BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);
// Sends WM_PRINT with the DC at the window's top-left (the client's with PW_CLIENTONLY).
PLATFORM_API BOOL PrintWindow(HWND window, HDC dc, UINT flags);
