#pragma once

// The visual-styles library "uxtheme.dll" (bin/uxtheme.so), which the module binds by name. Visual
// styles are off unless a test turns on the test theme (test_theme.h): then nothing is themed,
// OpenThemeData answers null and the drawing calls refuse a null theme (E_HANDLE). Buffered
// animation never starts, so callers paint directly. DrawThemeParentBackground paints the
// parent's background, which needs no theme.

#include "platform/win32/gdi.h"

using HTHEME = HANDLE;
using HANIMATIONBUFFER = HANDLE;

enum BP_BUFFERFORMAT {
    BPBF_COMPATIBLEBITMAP = 0,
    BPBF_DIB = 1,
    BPBF_TOPDOWNDIB = 2,
    BPBF_TOPDOWNMONODIB = 3
};
enum BP_ANIMATIONSTYLE { BPAS_NONE = 0, BPAS_LINEAR = 1, BPAS_CUBIC = 2, BPAS_SINE = 3 };

struct BP_ANIMATIONPARAMS {
    DWORD cbSize;
    DWORD dwFlags;
    BP_ANIMATIONSTYLE style;
    DWORD dwDuration;
};

struct BP_PAINTPARAMS {
    DWORD cbSize;
    DWORD dwFlags;
    const RECT* prcExclude;
    const void* pBlendFunction;
};

constexpr HRESULT E_HANDLE_RESULT = static_cast<HRESULT>(0x80070006);

// The functions as the library exports them, for binding by name.
using IsAppThemedFunction = BOOL (*)();
using IsThemeActiveFunction = BOOL (*)();
using OpenThemeDataFunction = HTHEME (*)(HWND window, LPCWSTR classes);
using CloseThemeDataFunction = HRESULT (*)(HTHEME theme);
using DrawThemeBackgroundFunction = HRESULT (*)(HTHEME theme, HDC dc, int part, int state,
                                                const RECT* rect, const RECT* clip);
using GetThemeColorFunction = HRESULT (*)(HTHEME theme, int part, int state, int property,
                                          COLORREF* color);
using DrawThemeParentBackgroundFunction = HRESULT (*)(HWND window, HDC dc, const RECT* rect);
using BeginBufferedAnimationFunction =
    HANIMATIONBUFFER (*)(HWND window, HDC target, const RECT* rect, BP_BUFFERFORMAT format,
                         BP_PAINTPARAMS* paint, BP_ANIMATIONPARAMS* animation, HDC* from, HDC* to);
using EndBufferedAnimationFunction = HRESULT (*)(HANIMATIONBUFFER buffer, BOOL update);
using BufferedPaintRenderAnimationFunction = BOOL (*)(HWND window, HDC dc);
