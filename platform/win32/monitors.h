#pragma once

// One monitor, the primary: a 1920 × 1080 screen with a work area above a 40-pixel task bar,
// and a DPI that tests may set (96 at start).

#include "platform/platform_api.h"
#include "platform/win32/geometry.h"
#include "platform/win32/windows_types.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

struct MONITORINFOEXW : MONITORINFO {
    WCHAR szDevice[32];
};

// A window or rectangle that meets no monitor gives null with MONITOR_DEFAULTTONULL, the
// primary monitor otherwise.
PLATFORM_API HMONITOR MonitorFromWindow(HWND window, DWORD flags);
PLATFORM_API HMONITOR MonitorFromPoint(POINT point, DWORD flags);
PLATFORM_API HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
// cbSize: sizeof(MONITORINFO) or sizeof(MONITORINFOEXW).
PLATFORM_API BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);

namespace standin {

inline constexpr int screen_width = 1920;
inline constexpr int screen_height = 1080;

STANDIN_API RECT primary_work_area();
STANDIN_API UINT monitor_dpi();
// The monitor's DPI, which GetDpiForMonitor and the screen's LOGPIXELSX/Y report.
STANDIN_API void set_monitor_dpi(UINT dpi);
// The display's colour depth, which the screen's and windows' BITSPIXEL report (32 at first).
STANDIN_API int screen_bits_per_pixel();
STANDIN_API void set_screen_bits_per_pixel(int bits);

}  // namespace standin
