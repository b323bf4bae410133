#include "platform/atl/window.h"

#include <algorithm>

namespace ATL {

BOOL CWindow::DestroyWindow()
{
    if (::DestroyWindow(m_hWnd) == FALSE) return FALSE;
    m_hWnd = nullptr;
    return TRUE;
}

std::wstring CWindow::GetWindowText() const
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CWindow::ScreenToClient(RECT* rect) const
{
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
    return ::IsWindow(m_hWnd);
}

BOOL CWindow::ModifyStyle(DWORD remove, DWORD add) const
{
    const DWORD style = GetStyle();
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    return TRUE;
}

BOOL CWindow::CenterWindow(HWND center) const
{
    const bool child = (GetStyle() & WS_CHILD) != 0;
    if (center == nullptr) center = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(center != nullptr ? center : m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor) ==
        FALSE)
        return FALSE;
    RECT area = monitor.rcWork;
    if (child && center != nullptr) {
        ::GetClientRect(center, &area);
        MapWindowPoints(center, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&area), 2);
    } else if (center != nullptr && ::IsWindowVisible(center) != FALSE) {
        ::GetWindowRect(center, &area);
    }
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    int left = (area.left + area.right - width) / 2;
    int top = (area.top + area.bottom - height) / 2;
    if (!child) {
        const RECT& work = monitor.rcWork;
        left = std::max(std::min(left, static_cast<int>(work.right) - width), static_cast<int>(work.left));
        top = std::max(std::min(top, static_cast<int>(work.bottom) - height), static_cast<int>(work.top));
    }
    return ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ATL
