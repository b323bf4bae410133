/*
 * Draws one picture of five stacked accordion panes, each in a different state, and records where
 * the panes and the tip's balloon lie in it. The panes are real windows, brought into their states
 * by messages, mouse moves and an advanced clock. Order matters: the expansion has to finish
 * first, the stack is added to the scene while the mouse is on the hot header, and then the mouse
 * moves to the tip marker to open the balloon. The places are read while the windows still exist.
 */
#include <algorithm>
#include <array>
#include <memory>

#include "controls/accordion.h"
#include "examples/gallery/controls_pages.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/scene.h"
#include "examples/gallery/sheet.h"
#include "foundation/window_dpi.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_class.h"

namespace gallery {
namespace controls {
namespace {
using VSKControls::Accordion;

// The stack's sizes at 96 DPI, in proportion at another.
constexpr int PaneWidth = 320;
constexpr int HeaderHeight = 30;
constexpr int ContentHeight = 80;
constexpr int Gap = 4;

// The panes' parent: it gives each expanding pane a content window of a note.
LRESULT ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto& notify = *reinterpret_cast<VSKControls::AccordionNotify*>(lParam);
        const auto dpi = static_cast<unsigned>(VSK::GetWindowDpi(window).second);
        // The content window starts without WS_VISIBLE and goes back to the pane through the
        // notification's content field, which is written for the expanding code alone. Other
        // notifications are answered with 0 and left unchanged.
        if (notify.header.code == VSKControls::AccordionExpanding)
            notify.content = CreateWindowExW(
                0, L"Static", L"  Enter the two pressures of the calibration, then Apply.",
                WS_CHILD, 0, 0, ScaledToPage(PaneWidth, dpi), ScaledToPage(ContentHeight, dpi),
                window, nullptr, nullptr, nullptr);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The stack's window, its last header's middle `tip` pixels below its top: in the work area's
// upper half, where a balloon opens downwards and so leaves the headers above it in view.
HWND MakeParent(int width, int height, int tip)
{
    // Registered on the first call and kept in a static, since registering the same class name a
    // second time would fail; later calls reuse the atom.
    static const ATOM windowClass = [] {
        WNDCLASSEXW registered{};
        registered.cbSize = sizeof registered;
        registered.lpfnWndProc = &ParentProcedure;
        registered.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
        registered.lpszClassName = L"GalleryAccordionStack";
        return RegisterClassExW(&registered);
    }();
    // Clipping its children, or erasing what a growing pane uncovers would wipe its header.
    const RECT work = standin::primary_work_area();
    // With a work area from 0 to 1040 and a tip of 231, the middle gives 520 - 1 - 231 = 288, so
    // the limit of 100 wins. In an area 600 high it gives 300 - 1 - 231 = 68.
    const int top = std::min(100, static_cast<int>(work.top + work.bottom) / 2 - 1 - tip);
    return CreateWindowExW(0, MAKEINTRESOURCEW(windowClass), L"",
                           WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 200, top, width, height,
                           nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

Picture DrawAccordions(const PageOptions& options)
{
    const PageScope scope(options);
    const unsigned dpi = options.dpi;
    const int paneWidth = ScaledToPage(PaneWidth, dpi);
    const int headerHeight = ScaledToPage(HeaderHeight, dpi);
    const int gap = ScaledToPage(Gap, dpi);
    const int contentHeight = ScaledToPage(ContentHeight, dpi);
    const struct {
        const char* name;
        const wchar_t* title;
        int height;  // the room it takes in the stack
    } panes[] = {{"collapsed", L"Set-up", headerHeight},
                 {"expanded", L"Pressure calibration", headerHeight + contentHeight},
                 {"hot", L"Volume calibration", headerHeight},
                 {"done", L"Sampling", headerHeight},
                 {"tip", L"Analysis", headerHeight}};
    int stackHeight = 0;
    // At 96 DPI four headers of 30, an expanded pane of 110 and five gaps of 4 make 250. The gap
    // after the last pane is counted too, so the middle of the last header is at 250 - 4 - 15 =
    // 231.
    for (const auto& pane : panes) stackHeight += pane.height + gap;
    const HWND parent =
        MakeParent(paneWidth, stackHeight, stackHeight - gap - headerHeight / 2);
    std::array<Accordion, std::size(panes)> accordions;
    int paneTop = 0;
    for (std::size_t i = 0; i < accordions.size(); ++i) {
        // Each pane is created with the header's height alone, but the next top leaves the room of
        // its final state: the tops at 96 DPI are 0, 34, 148, 182 and 216.
        accordions[i].Create(parent, {0, paneTop, paneWidth, paneTop + headerHeight},
                             panes[i].title, WS_CHILD | WS_VISIBLE, static_cast<UINT>(100 + i));
        paneTop += panes[i].height + gap;
    }
    accordions[1].SetExpanded(true);
    // The expansion is animated: the clock moves on by its whole length and the messages are
    // pumped, so that the picture shows the pane fully open.
    standin::advance_clock(VSKControls::AccordionAnimationMilliseconds);
    standin::pump_messages();
    accordions[3].SendMessage(VSKControls::AccordionSetDone, TRUE);
    accordions[4].SendMessage(VSKControls::AccordionSetTip, reinterpret_cast<WPARAM>(L"Check"),
                              reinterpret_cast<LPARAM>(L"No loops were found in the selection."));
    RECT hot{};
    GetWindowRect(accordions[2].m_hWnd, &hot);
    standin::mouse_move(hot.left + paneWidth / 2, hot.top + headerHeight / 2);
    Scene scene;
    scene.Add(parent);

    // The tip's balloon, with the mouse on the marker.
    const RECT marker = accordions[4].TipMarkerRect();
    // The marker's rectangle is relative to its pane, so the pane's screen corner is added to aim
    // the mouse at the marker's middle.
    RECT tip{};
    GetWindowRect(accordions[4].m_hWnd, &tip);
    standin::mouse_move(tip.left + (marker.left + marker.right) / 2,
                        tip.top + (marker.top + marker.bottom) / 2);
    standin::pump_messages();
    const HWND balloon = ShownBalloon();
    scene.Add(balloon);

    Picture picture;
    picture.Take(
        *scene.Captioned(L"Collapsed, expanded, hot, done and with a tip (its balloon shown)"));
    const auto [x, y] = Scene::CaptionedOrigin();
    for (std::size_t i = 0; i < accordions.size(); ++i)
        picture.places[panes[i].name] = scene.Place(accordions[i].m_hWnd, x, y);
    picture.places["tip balloon"] = scene.Place(balloon, x, y);
    standin::mouse_move(0, 0);
    standin::pump_messages();
    for (Accordion& accordion : accordions) accordion.DestroyWindow();
    DestroyWindow(parent);
    return picture;
}

}  // namespace controls

standin::Image AccordionPage(const PageOptions& options)
{
    return controls::DrawAccordions(options).image;
}

}  // namespace gallery
