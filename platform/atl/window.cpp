#include "platform/atl/window.h"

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

}  // namespace ATL
