// bin/shcore.so: the shell's DPI query (see shcore.h).

#include "platform/com/hresult.h"
#include "platform/win32/shcore.h"

PLATFORM_API HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* x, UINT* y)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || x == nullptr || y == nullptr || type > MDT_RAW_DPI ||
        GetMonitorInfoW(monitor, &info) == FALSE)
        return E_INVALIDARG;
    *x = *y = standin::monitor_dpi();
    return 0;
}
