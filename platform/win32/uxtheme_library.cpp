// bin/uxtheme.so: the visual-styles library with visual styles off (see uxtheme.h).

#include "platform/win32/uxtheme.h"

#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"

namespace {

constexpr HRESULT S_OK_RESULT = 0;
constexpr HRESULT E_INVALIDARG_RESULT = static_cast<HRESULT>(0x80070057);

}  // namespace

PLATFORM_API BOOL IsAppThemed() { return FALSE; }

PLATFORM_API BOOL IsThemeActive() { return FALSE; }

PLATFORM_API HTHEME OpenThemeData(HWND, LPCWSTR) { return nullptr; }

PLATFORM_API HRESULT CloseThemeData(HTHEME theme)
{
    return theme == nullptr ? E_HANDLE_RESULT : S_OK_RESULT;
}

PLATFORM_API HRESULT DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*)
{
    return E_HANDLE_RESULT;
}

PLATFORM_API HRESULT DrawThemeText(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*)
{
    return E_HANDLE_RESULT;
}

PLATFORM_API HRESULT GetThemeColor(HTHEME, int, int, int, COLORREF*) { return E_HANDLE_RESULT; }

PLATFORM_API HRESULT GetThemePartSize(HTHEME, HDC, int, int, const RECT*, int, SIZE*)
{
    return E_HANDLE_RESULT;
}

PLATFORM_API HRESULT GetThemeTextExtent(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*,
                                        RECT*)
{
    return E_HANDLE_RESULT;
}

PLATFORM_API HRESULT GetThemeBackgroundRegion(HTHEME, HDC, int, int, const RECT*, HRGN*)
{
    return E_HANDLE_RESULT;
}

PLATFORM_API HRESULT SetWindowTheme(HWND window, LPCWSTR, LPCWSTR)
{
    return IsWindow(window) != FALSE ? S_OK_RESULT : E_INVALIDARG_RESULT;
}

PLATFORM_API HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect)
{
    const HWND parent = GetParent(window);
    if (parent == nullptr || IsChild(parent, window) == FALSE) return E_INVALIDARG_RESULT;
    // The parent paints its client area into the DC moved so that the child's area shows it.
    POINT offset{0, 0};
    MapWindowPoints(window, parent, &offset, 1);
    const int saved = SaveDC(dc);
    if (rect != nullptr) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    OffsetViewportOrgEx(dc, -offset.x, -offset.y, nullptr);
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RestoreDC(dc, saved);
    return S_OK_RESULT;
}

PLATFORM_API HRESULT BufferedPaintInit() { return S_OK_RESULT; }

PLATFORM_API HRESULT BufferedPaintUnInit() { return S_OK_RESULT; }

PLATFORM_API HANIMATIONBUFFER BeginBufferedAnimation(HWND, HDC, const RECT*, BP_BUFFERFORMAT,
                                                     BP_PAINTPARAMS*, BP_ANIMATIONPARAMS*,
                                                     HDC* from, HDC* to)
{
    if (from != nullptr) *from = nullptr;
    if (to != nullptr) *to = nullptr;
    return nullptr;
}

PLATFORM_API HRESULT EndBufferedAnimation(HANIMATIONBUFFER buffer, BOOL)
{
    return buffer == nullptr ? E_INVALIDARG_RESULT : S_OK_RESULT;
}

PLATFORM_API BOOL BufferedPaintRenderAnimation(HWND, HDC) { return FALSE; }

PLATFORM_API HRESULT BufferedPaintStopAllAnimations(HWND) { return S_OK_RESULT; }
