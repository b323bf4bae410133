#include "foundation/window_dpi.h"

#include <mutex>
#include <optional>

#include "foundation/linking_utils.h"
#include "foundation/system_version.h"
#include "platform/com/hresult.h"
#include "platform/win32/gdi.h"
#include "platform/win32/painting.h"

namespace VSK {
namespace {

struct DpiCache {
    std::mutex mutex;
    std::optional<std::pair<int, int>> last;
    std::optional<std::pair<int, int>> screen;
};

DpiCache& Cache()
{
    static DpiCache cache;
    return cache;
}

std::optional<std::pair<int, int>> MonitorDpi(HWND window)
{
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONULL);
    UINT x = 0;
    UINT y = 0;
    try {
        if (FAILED(VSKLinkingUtils::ShcoreDLL::Instance().GetDpiForMonitor(
                monitor, MDT_EFFECTIVE_DPI, &x, &y)))
            return std::nullopt;
    } catch (const OWL::TXOwl&) {
        return std::nullopt;
    }
    return std::pair<int, int>(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

std::pair<int, int> GetWindowDpi(HWND window)
{
    DpiCache& cache = Cache();
    const std::lock_guard lock(cache.mutex);
    if (window != nullptr && IsWindows8Point1OrGreater()) {
        // A window on no monitor has no monitor DPI: it keeps nothing and takes the screen's.
        if (const auto monitor = MonitorDpi(window)) return *(cache.last = monitor);
    } else if (window == nullptr && cache.last) {
        return *cache.last;
    }
    if (!cache.screen) {
        const HDC screen = GetDC(nullptr);
        cache.screen = std::pair<int, int>(GetDeviceCaps(screen, LOGPIXELSX),
                                           GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(nullptr, screen);
    }
    return *(cache.last = cache.screen);
}

double GetWindowDpiScale(HWND window) { return GetWindowDpi(window).second / 96.0; }

int ScaleToDpi(int pixels, int dpi) { return pixels * dpi / 96; }

}  // namespace VSK
