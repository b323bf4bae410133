// bin/uxtheme.so: the visual-styles library, off unless a test turns on the test theme
// (test_theme.h).

#include "platform/win32/uxtheme.h"

#include "platform/com/hresult.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/last_error.h"
#include "platform/win32/painting.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/window_position.h"

namespace {

// Shared by two failures: a class list for which OpenThemeData gets no theme, and a property for
// which GetThemeColor finds no colour.
constexpr HRESULT E_PROP_ID_UNSUPPORTED_RESULT = static_cast<HRESULT>(0x80070490);

// The checks every drawing call shares: the call recorded, its chosen failure, a live handle.
HRESULT checked(const char* function, HTHEME theme, int part, int state)
{
    // Recording comes before the handle check, so a call with a dead or null theme is recorded as
    // well.
    if (!standin::record_theme_call(function, theme, part, state)) return E_FAIL;
    return standin::test_theme_class(theme) != nullptr ? S_OK : E_HANDLE_RESULT;
}

}  // namespace

PLATFORM_API BOOL IsAppThemed()
{
    // The recorder's result is ignored here, so a chosen failure does not alter the answer; only
    // the theme switch does.
    standin::record_theme_call("IsAppThemed", nullptr, 0, 0);
    return standin::test_theme_on() ? TRUE : FALSE;
}

PLATFORM_API BOOL IsThemeActive()
{
    standin::record_theme_call("IsThemeActive", nullptr, 0, 0);
    return standin::test_theme_on() ? TRUE : FALSE;
}

// Null has two causes. A chosen failure returns at once and leaves the last error alone, while a
// class list that opens no theme also sets the last error.
PLATFORM_API HTHEME OpenThemeData(HWND, LPCWSTR classes)
{
    if (!standin::record_theme_call("OpenThemeData", nullptr, 0, 0)) return nullptr;
    const HTHEME theme = standin::open_test_theme(classes);
    if (theme == nullptr) SetLastError(static_cast<DWORD>(E_PROP_ID_UNSUPPORTED_RESULT));
    return theme;
}

PLATFORM_API HRESULT CloseThemeData(HTHEME theme)
{
    if (!standin::record_theme_call("CloseThemeData", theme, 0, 0)) return E_FAIL;
    // close_test_theme itself reports whether the handle was live, so `checked` is not needed;
    // closing a handle it does not accept gives E_HANDLE_RESULT.
    return standin::close_test_theme(theme) ? S_OK : E_HANDLE_RESULT;
}

PLATFORM_API HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state,
                                         const RECT* rect, const RECT* clip)
{
    if (const HRESULT result = checked("DrawThemeBackground", theme, part, state); result != 0)
        return result;
    if (rect == nullptr) return E_INVALIDARG;
    RECT area = *rect;
    // IntersectRect narrows `area` to the part inside the clip: {0,0,10,10} with a clip of
    // {5,5,20,20} leaves {5,5,10,10}. An empty intersection counts as success with nothing to
    // paint.
    if (clip != nullptr && IntersectRect(&area, rect, clip) == FALSE) return S_OK;
    const HBRUSH brush =
        CreateSolidBrush(standin::test_theme_color(standin::test_theme_class(theme), part, state));
    FillRect(dc, &area, brush);
    // The brush is made afresh for each call and has to be deleted here, or every paint would leak
    // a GDI object.
    DeleteObject(brush);
    return S_OK;
}

PLATFORM_API HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text,
                                   int count, DWORD format, DWORD, const RECT* rect)
{
    if (const HRESULT result = checked("DrawThemeText", theme, part, state); result != 0)
        return result;
    if (text == nullptr || rect == nullptr) return E_INVALIDARG;
    // A copy, because DrawTextW takes a rectangle it may change and the caller's is const.
    RECT area = *rect;
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF color = SetTextColor(
        dc, standin::test_theme_color(standin::test_theme_class(theme), part, state, 3803));
    // DT_CALCRECT is masked out because with it DrawTextW would measure the text and draw nothing.
    DrawTextW(dc, text, count, &area, format & ~DT_CALCRECT);
    // The caller's text colour and background mode are put back, so the DC leaves with the
    // settings it came with.
    SetTextColor(dc, color);
    SetBkMode(dc, mode);
    return S_OK;
}

PLATFORM_API HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    if (const HRESULT result = checked("GetThemeColor", theme, part, state); result != 0)
        return result;
    if (color == nullptr) return E_INVALIDARG;
    const COLORREF value =
        standin::test_theme_color(standin::test_theme_class(theme), part, state, property);
    // `color` is written only on success; after this failure the caller's value is unchanged.
    if (value == CLR_INVALID) return E_PROP_ID_UNSUPPORTED_RESULT;
    *color = value;
    return S_OK;
}

// The DC, the rectangle and the kind of size asked for are ignored, so a part has one size
// whatever its state.
PLATFORM_API HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int state, const RECT*, int,
                                      SIZE* size)
{
    if (const HRESULT result = checked("GetThemePartSize", theme, part, state); result != 0)
        return result;
    if (size == nullptr) return E_INVALIDARG;
    *size = standin::test_theme_part_size(standin::test_theme_class(theme), part);
    return S_OK;
}

PLATFORM_API HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, LPCWSTR text,
                                        int count, DWORD format, const RECT* bounds, RECT* extent)
{
    if (const HRESULT result = checked("GetThemeTextExtent", theme, part, state); result != 0)
        return result;
    if (text == nullptr || extent == nullptr) return E_INVALIDARG;
    // The bounds supply the starting rectangle, and with it the width available for wrapping;
    // without bounds the measuring starts from an empty rectangle at the origin.
    RECT measured = bounds != nullptr ? *bounds : RECT{0, 0, 0, 0};
    // DT_CALCRECT is forced on, so the text is measured into `measured` and not drawn.
    DrawTextW(dc, text, count, &measured, format | DT_CALCRECT);
    *extent = measured;
    return S_OK;
}

PLATFORM_API HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC, int part, int state,
                                              const RECT* rect, HRGN* region)
{
    if (const HRESULT result = checked("GetThemeBackgroundRegion", theme, part, state); result != 0)
        return result;
    // The region is simply the whole rectangle, whatever the part and state. The caller owns the
    // new region and has to delete it.
    if (rect == nullptr || region == nullptr) return E_INVALIDARG;
    *region = CreateRectRgnIndirect(rect);
    return *region != nullptr ? S_OK : E_FAIL;
}

// Accepts any live window and ignores both names; no theme is changed by this call.
PLATFORM_API HRESULT SetWindowTheme(HWND window, LPCWSTR, LPCWSTR)
{
    return IsWindow(window) != FALSE ? S_OK : E_INVALIDARG;
}

PLATFORM_API HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect)
{
    const HWND parent = GetParent(window);
    // GetParent returns the owner for a window that is not a child, so IsChild is needed to turn
    // away owned top-level windows.
    if (parent == nullptr || IsChild(parent, window) == FALSE) return E_INVALIDARG;
    // The parent paints its client area into the DC moved so that the child's area shows it.
    POINT offset{0, 0};
    // A child at (30, 20) in the parent's client area gives the offset (30, 20). Moving the
    // viewport origin by (-30, -20) makes the parent's point (30, 20) land on the child's (0, 0).
    MapWindowPoints(window, parent, &offset, 1);
    const int saved = SaveDC(dc);
    // The clip is set before the origin moves, because `rect` is in the child's coordinates.
    if (rect != nullptr) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    OffsetViewportOrgEx(dc, -offset.x, -offset.y, nullptr);
    // The background goes first, so that the client content painted by the second message lies on
    // top of it.
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // Undoes both the clip and the moved origin.
    RestoreDC(dc, saved);
    return S_OK;
}

PLATFORM_API HRESULT BufferedPaintInit()
{
    standin::record_theme_call("BufferedPaintInit", nullptr, 0, 0);
    return S_OK;
}

PLATFORM_API HRESULT BufferedPaintUnInit()
{
    standin::record_theme_call("BufferedPaintUnInit", nullptr, 0, 0);
    return S_OK;
}

PLATFORM_API HANIMATIONBUFFER BeginBufferedAnimation(HWND, HDC, const RECT*, BP_BUFFERFORMAT,
                                                     BP_PAINTPARAMS*, BP_ANIMATIONPARAMS*,
                                                     HDC* from, HDC* to)
{
    standin::record_theme_call("BeginBufferedAnimation", nullptr, 0, 0);
    // Both DCs are cleared, so a caller that looks at them before testing the result finds null
    // and not stale values.
    if (from != nullptr) *from = nullptr;
    if (to != nullptr) *to = nullptr;
    return nullptr;
}

PLATFORM_API HRESULT EndBufferedAnimation(HANIMATIONBUFFER buffer, BOOL)
{
    // BeginBufferedAnimation hands out no buffer, so null is the value a caller normally has here;
    // any other value is accepted unchecked.
    return buffer == nullptr ? E_INVALIDARG : S_OK;
}

PLATFORM_API BOOL BufferedPaintRenderAnimation(HWND, HDC)
{
    standin::record_theme_call("BufferedPaintRenderAnimation", nullptr, 0, 0);
    // FALSE tells the caller that no animation frame was painted and that it must paint the window
    // itself.
    return FALSE;
}

PLATFORM_API HRESULT BufferedPaintStopAllAnimations(HWND) { return S_OK; }
