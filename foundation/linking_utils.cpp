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
    std::optional<OWL::TModuleProc<HRESULT, HWND, HDC, const RECT*>> drawThemeParentBackground;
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

HRESULT UxThemeDLL::DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect)
{
    return Bound(m_functions->drawThemeParentBackground, m_module, "DrawThemeParentBackground")(
        window, dc, rect);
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
