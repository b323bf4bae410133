#pragma once

// Late-bound system libraries: the visual-styles library and the shell's DPI library, each a
// process-wide module loaded by name on first use, whose functions are bound by name once.
// Loading a missing library or binding a missing function throws OWL::TXOwl.

#include <memory>

#include "platform/owl/module.h"
#include "platform/win32/shcore.h"
#include "platform/win32/uxtheme.h"

namespace VSKLinkingUtils {

class UxThemeDLL {
public:
    static UxThemeDLL& Instance();

    HTHEME OpenThemeData(HWND window, LPCWSTR classes);
    HRESULT CloseThemeData(HTHEME theme);
    // No clip rectangle.
    HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect);
    // Theme part 4, state 1.
    HRESULT GetThemeColor(HTHEME theme, int property, COLORREF* color);
    HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                             int sizeKind, SIZE* size);
    HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                     HRGN* region);
    // The whole text (-1).
    HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, LPCWSTR text,
                               DWORD format, const RECT* bounds, RECT* extent);
    HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, DWORD format,
                          const RECT* rect);
    HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect);
    HRESULT SetWindowTheme(HWND window, LPCWSTR application, LPCWSTR idList);
    HRESULT BufferedPaintInit();
    HRESULT BufferedPaintUnInit();
    HANIMATIONBUFFER BeginBufferedAnimation(HWND window, HDC target, const RECT* rect,
                                            BP_BUFFERFORMAT format, BP_PAINTPARAMS* paint,
                                            BP_ANIMATIONPARAMS* animation, HDC* from, HDC* to);
    bool BufferedPaintRenderAnimation(HWND window, HDC dc);
    // Ends it with the final frame drawn (TRUE).
    HRESULT EndBufferedAnimation(HANIMATIONBUFFER buffer);
    bool IsAppThemed();
    bool IsThemeActive();

private:
    UxThemeDLL();
    struct Functions;
    OWL::TModule m_module;
    std::unique_ptr<Functions> m_functions;
};

class ShcoreDLL {
public:
    static ShcoreDLL& Instance();
    HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* x, UINT* y);

private:
    ShcoreDLL();
    OWL::TModule m_module;
    OWL::TModuleProc<HRESULT, HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*> m_getDpiForMonitor;
};

}  // namespace VSKLinkingUtils
