/*
 * Pins down how windows in a parent, child and owner tree behave: the order of their messages,
 * z-order, hit tests, coordinates, class registration and the monitor they lie on. Most tests
 * create windows through a MessageLog, act on them, and then compare the logged messages or the
 * queried state with literal expectations. A test that wants the messages of one action clears the
 * log just before it. Where a test needs a special window procedure or extra bytes, it registers a
 * class of its own and unregisters it at the end, because a class outlives its windows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/resource.h"
#include "platform/win32/tests/message_log.h"
#include "platform/win32/window_position.h"

namespace {

using test_support::MessageLog;

// The filter for the log. It also names messages that must not turn up during creation, such as
// WM_DESTROY and WM_PARENTNOTIFY, so a stray one fails the comparison.
const std::vector<UINT> lifecycle{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                  WM_SIZE,     WM_MOVE,       WM_SHOWWINDOW,
                                  WM_DESTROY,  WM_NCDESTROY,  WM_PARENTNOTIFY};

TEST(WindowTree, CreationAndDestructionSendTheirMessagesInWindowsOrder)
{
    MessageLog log;
    const HWND parent = log.create(L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
    EXPECT_EQ(log.messages(parent, lifecycle),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                 WM_SHOWWINDOW}));
    // WM_GETMINMAXINFO is not in the lifecycle filter, so its place ahead of WM_NCCREATE is
    // checked on the unfiltered log.
    EXPECT_EQ(log.messages(parent).front(), static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(GetFocus(), parent);

    log.clear();
    const HWND child = log.create(L"child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, parent);
    const HWND grandchild = log.create(L"grandchild", WS_CHILD, 1, 1, 10, 10, child);
    EXPECT_EQ(log.messages(child).front(), static_cast<UINT>(WM_NCCREATE))
        << "a child gets no WM_GETMINMAXINFO";
    EXPECT_EQ(log.messages(parent, {WM_PARENTNOTIFY}),
              (std::vector<UINT>{WM_PARENTNOTIFY, WM_PARENTNOTIFY}))
        << "the parent hears of its child and, through it, of the grandchild";
    // For a WS_POPUP window the parent argument names an owner, not a parent. GetParent answers
    // the owner for such a window, so both queries give the same handle.
    const HWND owned = log.create(L"owned", WS_POPUP, 0, 0, 10, 10, parent);
    EXPECT_EQ(GetParent(owned), parent);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);

    log.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // Window and message are kept as pairs, since a list for one window could not show how the
    // messages of several interleave.
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& logged : log.all())
        if (logged.message == WM_DESTROY || logged.message == WM_NCDESTROY)
            order.emplace_back(logged.window, logged.message);
    // The owned window goes completely before its owner gets any message. In the tree itself
    // WM_DESTROY runs from the parent down, while children still exist, and WM_NCDESTROY runs from
    // the grandchild back up.
    const std::vector<std::pair<HWND, UINT>> expected{
        {owned, WM_DESTROY},   {owned, WM_NCDESTROY},    {parent, WM_DESTROY},
        {child, WM_DESTROY},   {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
        {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND window : {parent, child, grandchild, owned}) EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST(WindowTree, AClassOrParentThatIsMissingFails)
{
    MessageLog log;
    // Clears the last error so that the code read below must come from this CreateWindowExW.
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // WS_CHILD without a parent is refused, and with a different error from the missing class.
    EXPECT_EQ(log.create(L"orphan", WS_CHILD, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST(WindowTree, CreateAnsweringMinusOneDestroysTheWindow)
{
    MessageLog log;
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    registered.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) -> LRESULT {
        // Returning here keeps WM_CREATE out of the log, so the expectation below lists
        // WM_NCCREATE, WM_DESTROY and WM_NCDESTROY without it.
        if (message == WM_CREATE) return -1;
        return MessageLog::procedure(window, message, wParam, lParam);
    };
    registered.lpszClassName = L"TestRefusing";
    RegisterClassExW(&registered);
    EXPECT_EQ(CreateWindowExW(0, L"TestRefusing", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    ASSERT_FALSE(log.all().empty());
    // CreateWindowExW answered null, so the log is the one place to learn the handle of the window
    // that existed for a moment.
    const HWND gone = log.all().front().window;
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(log.messages(gone, {WM_NCCREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_NCCREATE, WM_DESTROY, WM_NCDESTROY}));
    // The failed window leaves its class registered, so a second registration of the same name is
    // refused.
    EXPECT_FALSE(RegisterClassExW(&registered));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_TRUE(UnregisterClassW(L"TestRefusing", nullptr));
}

TEST(WindowTree, SetWindowPosSendsChangingUnlessAskedNotTo)
{
    MessageLog log;
    const HWND parent = log.create(L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    const HWND child = log.create(L"child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, parent);
    // Widens every requested change to 77 pixels. The request below asks for 60 by 60, so the
    // window should end up 77 wide and still 60 high.
    log.handle(child, [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lParam)->cx = 77;
        return std::nullopt;
    });
    log.clear();
    SetWindowPos(child, nullptr, 20, 30, 60, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(log.messages(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 77) << "the procedure's change to the WINDOWPOS holds";
    EXPECT_EQ(client.bottom, 60);

    log.clear();
    // SWP_NOSIZE makes the zero width and height count for nothing, and SWP_NOSENDCHANGING leaves
    // the handler above out. The window just moves from x 20 to 25, which is why WM_SIZE is
    // missing from the expected list.
    SetWindowPos(child, nullptr, 25, 30, 0, 0,
                 SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    EXPECT_EQ(log.messages(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_MOVE}));
    RECT rect;
    GetWindowRect(child, &rect);
    // GetWindowRect answers screen coordinates. The parent is a frameless popup at 0, 0, so the
    // child's 25 is the same number in both systems.
    EXPECT_EQ(rect.left, 25);
    EXPECT_EQ(rect.right - rect.left, 77);
}

// A library that registered a class and was unloaded leaves a procedure in no loaded library
// (here: memory that is no library's). Loaded again at another address it finds no class of
// its own and registers the class again; windows then get the new procedure, not the stale one.
TEST(WindowTree, AClassWhoseProcedureLiesInNoLoadedLibraryIsForgotten)
{
    // Static, so the address stays valid as long as the class may refer to it. No window is made
    // from the first registration, so these bytes are never run as code.
    static const std::vector<unsigned char> unloaded(64, 0xCC);
    // Two made-up instance handles stand for the two addresses at which the same library is
    // loaded.
    const auto first = reinterpret_cast<HINSTANCE>(0x7000000);
    const auto second = reinterpret_cast<HINSTANCE>(0x9000000);
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    registered.lpfnWndProc = reinterpret_cast<WNDPROC>(const_cast<unsigned char*>(unloaded.data()));
    registered.hInstance = first;
    registered.lpszClassName = L"TestReloaded";
    ASSERT_NE(RegisterClassExW(&registered), 0);

    WNDCLASSEXW info{};
    // The first registration belongs to another instance, so the reloaded library does not find it
    // and goes on to register its own.
    EXPECT_FALSE(GetClassInfoExW(second, L"TestReloaded", &info));
    registered.lpfnWndProc = DefWindowProcW;
    registered.hInstance = second;
    ASSERT_NE(RegisterClassExW(&registered), 0);
    // A lookup without an instance has to find the second registration; finding the first would
    // hand out the stale procedure.
    ASSERT_TRUE(GetClassInfoExW(nullptr, L"TestReloaded", &info));
    EXPECT_EQ(info.lpfnWndProc, &DefWindowProcW);
    const HWND window = CreateWindowExW(0, L"TestReloaded", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(&DefWindowProcW));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassW(L"TestReloaded", second));
}

TEST(WindowTree, WindowDataTakesPointersOnlyInThePtrForms)
{
    MessageLog log;
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    // Twelve bytes hold one 8-byte value at offset 0 and one 4-byte value at offset 8.
    registered.cbWndExtra = 12;
    registered.lpfnWndProc = DefWindowProcW;
    registered.lpszClassName = L"TestExtra";
    RegisterClassExW(&registered);
    const HWND window = CreateWindowExW(0, L"TestExtra", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The setter answers the previous value, which is 0 because a window's extra bytes start out
    // zeroed.
    EXPECT_EQ(SetWindowLongPtrW(window, 0, 0x1122334455667788), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, 0), 0x1122334455667788);
    // Four bytes at offset 8 end exactly at 12 and fit, whereas the 8-byte read at the same offset
    // below would end at 16.
    EXPECT_EQ(GetWindowLongW(window, 8), 0);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(window, 8), 0) << "8 bytes at 8 pass the 12 the class has";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // The 32-bit form would cut a procedure's address in half, so the index is refused instead of
    // answered in part.
    EXPECT_EQ(GetWindowLongW(window, GWLP_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    // A subclass sees messages first and passes them on with CallWindowProcW.
    static WNDPROC previous = nullptr;
    // These are static because the lambda below may capture nothing: only a captureless lambda
    // converts to a plain function pointer, which the leading plus forces.
    static int seen = 0;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        window, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_SETTEXT) ++seen;
            return CallWindowProcW(previous, w, m, wp, lp);
        })));
    // Replacing the procedure answers the old one, which the subclass needs in order to pass
    // messages on.
    EXPECT_EQ(previous, &DefWindowProcW);
    SetWindowTextW(window, L"subclassed");
    EXPECT_EQ(seen, 1);
    wchar_t text[16];
    EXPECT_EQ(GetWindowTextW(window, text, 16), 10);
    EXPECT_STREQ(text, L"subclassed");
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassW(L"TestExtra", nullptr));
}

TEST(WindowTree, HitTestsFollowZOrderRegionsAndTransparency)
{
    MessageLog log;
    const HWND parent = log.create(L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    const HWND lower = log.create(L"lower", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent);
    const HWND upper = log.create(L"upper", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), upper) << "a new window goes on top";
    // On the screen, lower covers 100 to 200 and upper 150 to 250 in both directions. Thus 160
    // lies in both and goes to the one on top, 120 lies in lower alone, and 280 in neither but
    // still in the parent.
    EXPECT_EQ(WindowFromPoint({160, 160}), upper);
    EXPECT_EQ(WindowFromPoint({120, 120}), lower);
    EXPECT_EQ(WindowFromPoint({280, 280}), parent);
    EXPECT_EQ(WindowFromPoint({20, 20}), nullptr);

    // The upper window's region leaves its top-left corner to what lies below.
    SetWindowRgn(upper, CreateEllipticRgn(0, 0, 100, 100), TRUE);
    // This is 2, 2 within upper. The ellipse has its centre at 50, 50 and a radius of 50, and the
    // point is about 68 away from the centre, so it falls through to lower. The next point is the
    // centre itself.
    EXPECT_EQ(WindowFromPoint({152, 152}), lower);
    EXPECT_EQ(WindowFromPoint({200, 200}), upper);

    log.handle(upper, [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_NCHITTEST) return HTTRANSPARENT;
        return std::nullopt;
    });
    // HTTRANSPARENT sends the search on to the windows below. Lower ends just before 200, since
    // right and bottom edges are exclusive, so the parent is what remains.
    EXPECT_EQ(WindowFromPoint({200, 200}), parent);
    BringWindowToTop(lower);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), lower);
    // Lower is now topmost, yet a hidden window takes no part in hit tests. Upper starts at 150,
    // so the parent answers for 120, 120.
    ShowWindow(lower, SW_HIDE);
    EXPECT_EQ(WindowFromPoint({120, 120}), parent);
}

TEST(WindowTree, ClientCoordinatesAllowForTheFrames)
{
    MessageLog log;
    const HWND top = log.create(L"top", WS_OVERLAPPED | WS_VISIBLE, 100, 50, 300, 200);
    const HWND child = log.create(L"child", WS_CHILD | WS_BORDER | WS_VISIBLE, 10, 20, 50, 50, top);
    // An overlapped window has a caption: a 3-pixel frame below a 19-pixel caption.
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    EXPECT_EQ(origin.x, 103);
    EXPECT_EQ(origin.y, 50 + 3 + 19);
    POINT inner{0, 0};
    ClientToScreen(child, &inner);
    // The child's position counts from the client area of top, which begins at 103, 72. Its own
    // border adds 1 more pixel on each axis.
    EXPECT_EQ(inner.x, 103 + 10 + 1);
    EXPECT_EQ(inner.y, 72 + 20 + 1);
    POINT mapped{5, 6};
    MapWindowPoints(child, top, &mapped, 1);
    // Mapping adds the child's position and its border: 5 + 10 + 1 = 16 and 6 + 20 + 1 = 27.
    EXPECT_EQ(mapped.x, 16);
    EXPECT_EQ(mapped.y, 27);
    RECT adjusted{0, 0, 100, 100};
    AdjustWindowRectEx(&adjusted, WS_CHILD | WS_BORDER, FALSE, WS_EX_CLIENTEDGE);
    // The border takes 1 pixel and the client edge 2, so the rectangle grows by 3 on each side,
    // from 0 to -3 and from 100 to 103.
    EXPECT_EQ(adjusted.left, -3);
    EXPECT_EQ(adjusted.bottom, 103);
}

TEST(Monitors, OneScreenWithAWorkAreaAndAnAdjustableDpi)
{
    MessageLog log;
    const HWND on = log.create(L"on", WS_POPUP, 10, 10, 50, 50);
    // Spans -500 to -450 on both axes and so touches no part of the screen. The flag then decides
    // between null and the nearest monitor.
    const HWND off = log.create(L"off", WS_POPUP, -500, -500, 50, 50);
    const HMONITOR monitor = MonitorFromWindow(on, MONITOR_DEFAULTTONULL);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(MonitorFromWindow(off, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromWindow(off, MONITOR_DEFAULTTONEAREST), monitor);
    MONITORINFO info{};
    EXPECT_FALSE(GetMonitorInfoW(monitor, &info)) << "cbSize not set";
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
    EXPECT_EQ(info.rcMonitor.right, 1920);
    EXPECT_EQ(info.rcWork.bottom, 1040);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    standin::set_monitor_dpi(144);
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 144);
    ReleaseDC(nullptr, screen);
    // Puts the dpi back, so that later tests in this process do not measure at 144.
    standin::set_monitor_dpi(96);
}

}  // namespace
