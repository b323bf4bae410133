/*
 * Gives each page a known starting state and puts the shared settings back when its scope ends,
 * with helpers for capturing and placing windows. DPI, theme and input belong to the process, so a
 * PageScope should be constructed before the page creates its windows.
 */
#include "examples/gallery/page_scope.h"

#include <string>

#include "controls/ux_button_gadget.h"
#include "platform/win32/geometry.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/test_theme.h"
#include "platform/win32/window_class.h"
#include "platform/win32/window_position.h"

namespace gallery {

PageScope::PageScope(const PageOptions& options)
{
    standin::set_monitor_dpi(options.dpi);
    // The button gadgets keep the screen's resolution as a process keeps the system's: each page
    // is a screen of its own.
    UxSizableButtonGadget::ForgetScreenDpi();
    standin::reset_test_theme();
    // No else is needed, since the reset above has already removed any theme.
    if (options.themed) standin::set_test_theme(true);
    standin::reset_input();
    standin::mouse_move(0, 0);
    standin::pump_messages();
}

PageScope::~PageScope()
{
    // Handles messages still queued while the page's DPI and theme are in force.
    standin::pump_messages();
    standin::reset_test_theme();
    standin::reset_input();
    standin::set_monitor_dpi(96);
    UxSizableButtonGadget::ForgetScreenDpi();
}

int ScaledToPage(int pixels, unsigned dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

standin::Image WindowPicture(HWND window)
{
    standin::pump_messages();
    return standin::window_image(window);
}

HWND ShownBalloon()
{
    HWND found = nullptr;
    // The lambda captures nothing, as a Windows callback requires, so the result travels through
    // the LPARAM. Returning FALSE ends the search at the first match.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (std::wstring(name) != L"XPBalloonHelp" || IsWindowVisible(window) == FALSE)
                return TRUE;
            *reinterpret_cast<HWND*>(data) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

RECT Placed(HWND window, int x, int y)
{
    // A window at (200, 100) to (500, 180) placed at (10, 20) gives (10, 20) to (310, 100).
    RECT rect{};
    GetWindowRect(window, &rect);
    return {x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
}

}  // namespace gallery
