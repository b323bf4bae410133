/*
 * Registers one window class on the first call and creates each host window from its atom; the
 * caller gets null when creation fails.
 */
#include "kymora/hostobjects/host_window.h"

#include "platform/win32/resource.h"
#include "platform/win32/system_colors.h"

namespace kymora::hostobjects {

HWND create_host_window(const wchar_t* title)
{
    static const ATOM window_class = [] {
        WNDCLASSEXW registered{};
        registered.cbSize = sizeof registered;
        registered.lpfnWndProc = DefWindowProcW;
        // Windows takes a system color in place of a brush only as its index plus one, which keeps
        // index 0 distinct from no brush.
        registered.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_APPWORKSPACE + 1));
        registered.lpszClassName = L"KymoraHostWindow";
        return RegisterClassExW(&registered);
    }();
    return CreateWindowExW(0, MAKEINTRESOURCEW(window_class), title,
                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace kymora::hostobjects
