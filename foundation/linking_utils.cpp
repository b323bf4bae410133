#include "foundation/linking_utils.h"

#include <optional>

namespace VSKLinkingUtils {

// Each function bound on its first call.
struct UxThemeDLL::Functions {
    std::optional<OWL::TModuleProc<HTHEME, HWND, LPCWSTR>> openThemeData;
    std::optional<OWL::TModuleProc<HRESULT, HTHEME>> closeThemeData;
    std::optional<OWL::TModuleProc<HRESULT, HTHEME, HDC, int, int, const RECT*, const RECT*>>
        drawThemeBackground;
    std::optional<OWL::TModuleProc<HRESULT, HTHEME, int, int, int, COLORREF*>> getThemeColor;
    std::optional<OWL::TModuleProc<HRESULT, HTHEME, HDC, int, int, const RECT*, int, SIZE*>>
        getThemePartSize;
    std::optional<OWL::TModuleProc<HRESULT, HTHEME, HDC, int, int, const RECT*, HRGN*>>
        getThemeBackgroundRegion;
    std::optional<
        OWL::TModuleProc<HRESULT, HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*>>
        getThemeTextExtent;
    std::optional<
        OWL::TModuleProc<HRESULT, HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*>>
        drawThemeText;
    std::optional<OWL::TModuleProc<HRESULT, HWND, HDC, const RECT*>> drawThemeParentBackground;
    std::optional<OWL::TModuleProc<HRESULT, HWND, LPCWSTR, LPCWSTR>> setWindowTheme;
    std::optional<OWL::TModuleProc<HRESULT>> bufferedPaintInit;
    std::optional<OWL::TModuleProc<HRESULT>> bufferedPaintUnInit;
    std::optional<OWL::TModuleProc<HANIMATIONBUFFER, HWND, HDC, const RECT*, BP_BUFFERFORMAT,
                                   BP_PAINTPARAMS*, BP_ANIMATIONPARAMS*, HDC*, HDC*>>
        beginBufferedAnimation;
    std::optional<OWL::TModuleProc<BOOL, HWND, HDC>> bufferedPaintRenderAnimation;
    std::optional<OWL::TModuleProc<HRESULT, HANIMATIONBUFFER, BOOL>> endBufferedAnimation;
    std::optional<OWL::TModuleProc<BOOL>> isAppThemed;
    std::optional<OWL::TModuleProc<BOOL>> isThemeActive;
};

namespace {

template <class Proc>
Proc& Bound(std::optional<Proc>& proc, const OWL::TModule& module, const char* name)
{
    if (!proc) proc.emplace(module, name);
    return *proc;
}

}  // namespace

UxThemeDLL& UxThemeDLL::Instance()
{
    static UxThemeDLL instance;
    return instance;
}

UxThemeDLL::UxThemeDLL() : m_module(L"uxtheme.dll"), m_functions(std::make_unique<Functions>()) {}

HTHEME UxThemeDLL::OpenThemeData(HWND window, LPCWSTR classes)
{
    return Bound(m_functions->openThemeData, m_module, "OpenThemeData")(window, classes);
}

HRESULT UxThemeDLL::CloseThemeData(HTHEME theme)
{
    return Bound(m_functions->closeThemeData, m_module, "CloseThemeData")(theme);
}

HRESULT UxThemeDLL::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect)
{
    return Bound(m_functions->drawThemeBackground, m_module, "DrawThemeBackground")(
        theme, dc, part, state, rect, nullptr);
}

HRESULT UxThemeDLL::GetThemeColor(HTHEME theme, int property, COLORREF* color)
{
    return Bound(m_functions->getThemeColor, m_module, "GetThemeColor")(theme, 4, 1, property,
                                                                        color);
}

HRESULT UxThemeDLL::GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                     int sizeKind, SIZE* size)
{
    return Bound(m_functions->getThemePartSize, m_module, "GetThemePartSize")(
        theme, dc, part, state, rect, sizeKind, size);
}

HRESULT UxThemeDLL::GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state,
                                             const RECT* rect, HRGN* region)
{
    return Bound(m_functions->getThemeBackgroundRegion, m_module, "GetThemeBackgroundRegion")(
        theme, dc, part, state, rect, region);
}

HRESULT UxThemeDLL::GetThemeTextExtent(HTHEME theme, HDC dc, int part, int state, LPCWSTR text,
                                       DWORD format, const RECT* bounds, RECT* extent)
{
    return Bound(m_functions->getThemeTextExtent, m_module, "GetThemeTextExtent")(
        theme, dc, part, state, text, -1, format, bounds, extent);
}

HRESULT UxThemeDLL::DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text,
                                  DWORD format, const RECT* rect)
{
    return Bound(m_functions->drawThemeText, m_module, "DrawThemeText")(theme, dc, part, state,
                                                                        text, -1, format, 0, rect);
}

HRESULT UxThemeDLL::BufferedPaintInit()
{
    return Bound(m_functions->bufferedPaintInit, m_module, "BufferedPaintInit")();
}

HRESULT UxThemeDLL::BufferedPaintUnInit()
{
    return Bound(m_functions->bufferedPaintUnInit, m_module, "BufferedPaintUnInit")();
}

HANIMATIONBUFFER UxThemeDLL::BeginBufferedAnimation(HWND window, HDC target, const RECT* rect,
                                                    BP_BUFFERFORMAT format, BP_PAINTPARAMS* paint,
                                                    BP_ANIMATIONPARAMS* animation, HDC* from,
                                                    HDC* to)
{
    return Bound(m_functions->beginBufferedAnimation, m_module, "BeginBufferedAnimation")(
        window, target, rect, format, paint, animation, from, to);
}

bool UxThemeDLL::BufferedPaintRenderAnimation(HWND window, HDC dc)
{
    return Bound(m_functions->bufferedPaintRenderAnimation, m_module,
                 "BufferedPaintRenderAnimation")(window, dc) != FALSE;
}

HRESULT UxThemeDLL::DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect)
{
    return Bound(m_functions->drawThemeParentBackground, m_module, "DrawThemeParentBackground")(
        window, dc, rect);
}

HRESULT UxThemeDLL::SetWindowTheme(HWND window, LPCWSTR application, LPCWSTR idList)
{
    return Bound(m_functions->setWindowTheme, m_module, "SetWindowTheme")(window, application, idList);
}

HRESULT UxThemeDLL::EndBufferedAnimation(HANIMATIONBUFFER buffer)
{
    return Bound(m_functions->endBufferedAnimation, m_module, "EndBufferedAnimation")(buffer, TRUE);
}

bool UxThemeDLL::IsAppThemed()
{
    return Bound(m_functions->isAppThemed, m_module, "IsAppThemed")() != FALSE;
}

bool UxThemeDLL::IsThemeActive()
{
    return Bound(m_functions->isThemeActive, m_module, "IsThemeActive")() != FALSE;
}

ShcoreDLL& ShcoreDLL::Instance()
{
    static ShcoreDLL instance;
    return instance;
}

ShcoreDLL::ShcoreDLL() : m_module(L"shcore.dll"), m_getDpiForMonitor(m_module, "GetDpiForMonitor")
{
}

HRESULT ShcoreDLL::GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* x, UINT* y)
{
    return m_getDpiForMonitor(monitor, type, x, y);
}

}  // namespace VSKLinkingUtils
