#include "foundation/window_placement.h"

#include "foundation/application_queries.h"
#include "platform/win32/monitors.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

namespace VSK {

DlgItemPlacement::DlgItemPlacement(HWND parent, int id) : id(id)
{
    if (GetWindowRect(GetDlgItem(parent, id), &rect) != FALSE)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
}

void WindowPlacement::Apply(HWND window)
{
    RECT current{};
    if (GetWindowRect(window, &current) == FALSE) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const LONG width = current.right - current.left;
    const LONG height = current.bottom - current.top;
    if (!remembered || rect.right - rect.left != width || rect.bottom - rect.top != height) {
        const LONG left = work.left + (work.right - work.left - width) / 2;
        const LONG top = work.top + (work.bottom - work.top - height) / 2;
        rect = {left, top, left + width, top + height};
        remembered = true;
    }
    RECT placed = rect;
    if (placed.bottom > work.bottom) OffsetRect(&placed, 0, work.bottom - placed.bottom);
    if (placed.right > work.right) OffsetRect(&placed, work.right - placed.right, 0);
    if (placed.top < work.top) OffsetRect(&placed, 0, work.top - placed.top);
    if (placed.left < work.left) OffsetRect(&placed, work.left - placed.left, 0);
    MoveWindow(window, placed.left, placed.top, width, height, TRUE);
}

TopmostWindow::TopmostWindow()
{
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() &&
                (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0) {
                reinterpret_cast<std::vector<Entry>*>(data)->push_back(
                    {window, IsWindowEnabled(window) != FALSE});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&m_windows));
}

HWND GetTopmostOwnerWindow()
{
    if (const HWND main = ApplicationMainWindow()) return main;
    const TopmostWindow windows;
    return windows.Windows().empty() ? nullptr : windows.Windows().front().window;
}

}  // namespace VSK
