#include "platform/win32/monitors.h"

#include <atomic>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"
#include "platform/win32/window_position.h"

struct HMONITOR__ {
    int index;
};

namespace {

HMONITOR__ primary{0};
std::atomic<UINT> dpi{96};
std::atomic<int> screen_bits{32};

constexpr RECT screen{0, 0, standin::screen_width, standin::screen_height};

HMONITOR fallback(DWORD flags) { return flags == MONITOR_DEFAULTTONULL ? nullptr : &primary; }

}  // namespace

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT overlap;
    // An empty rectangle counts as its top-left point.
    if (IsRectEmpty(rect) != FALSE) return MonitorFromPoint({rect->left, rect->top}, flags);
    return IntersectRect(&overlap, rect, &screen) != FALSE ? &primary : fallback(flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    return PtInRect(&screen, point) != FALSE ? &primary : fallback(flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    RECT rect;
    if (GetWindowRect(window, &rect) == FALSE) return nullptr;
    return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info)
{
    if (monitor != &primary || info == nullptr ||
        (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = screen;
    info->rcWork = standin::primary_work_area();
    info->dwFlags = MONITORINFOF_PRIMARY;
    if (info->cbSize == sizeof(MONITORINFOEXW)) {
        constexpr wchar_t name[] = L"\\\\.\\DISPLAY1";
        std::copy(std::begin(name), std::end(name), static_cast<MONITORINFOEXW*>(info)->szDevice);
    }
    return TRUE;
}

namespace standin {

RECT primary_work_area() { return {0, 0, screen_width, screen_height - 40}; }

UINT monitor_dpi() { return dpi.load(); }

void set_monitor_dpi(UINT value)
{
    dpi = value;
    win32_detail::scale_stock_fonts();
}

int screen_bits_per_pixel() { return screen_bits.load(); }

void set_screen_bits_per_pixel(int bits) { screen_bits = bits; }

}  // namespace standin
