/*
 * Drives simulated mouse and keyboard input into a parent window with two children and checks
 * which messages arrive, where and in what order. Input is injected first and mostly reaches the
 * windows only when the queue is pumped, while focus and capture changes are logged at once,
 * without pumping. Time moves by an explicit clock, so hover and double-click limits are tested
 * without waiting. The log keeps growing within a test, so tests clear it when earlier messages
 * would blur a check.
 */
#include <gtest/gtest.h>

#include "platform/win32/cursor.h"
#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/tests/message_log.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_position.h"

namespace {

using standin::MouseButton;
using test_support::MessageLog;

// Used as a filter, so that other messages the windows receive do not disturb exact comparisons.
const std::vector<UINT> mouse{WM_NCHITTEST,   WM_SETCURSOR,  WM_MOUSEMOVE,
                              WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_LBUTTONDBLCLK,
                              WM_MOUSELEAVE,  WM_MOUSEHOVER, WM_CAPTURECHANGED};

// On screen the left child covers x from 100 to 199 and the right child x from 200 to 299, both
// with y from 100 to 199. The coordinates in the tests are chosen from this layout.
class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        standin::reset_cursor();
        parent = log.create(L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
        // The final true sets this child apart from the right one: only the left window receives
        // double-click messages.
        left = log.create(L"left", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, 0, true);
        right = log.create(L"right", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, parent);
        // Delivers what creating the windows left in the queue. Only then is the log cleared, so
        // each test starts with an empty one.
        standin::pump_messages();
        log.clear();
    }

    MessageLog log;
    HWND parent = nullptr;
    HWND left = nullptr;
    HWND right = nullptr;
};

TEST_F(InputTest, AMouseMoveGoesToTheWindowUnderThePointerOrTheCapture)
{
    standin::mouse_move(130, 140);
    standin::pump_messages();
    EXPECT_EQ(log.messages(left, mouse),
              (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}));
    EXPECT_EQ(standin::current_cursor(), LoadCursorW(nullptr, IDC_ARROW))
        << "the class cursor is set";
    // The move arrives last, in client coordinates: 130 - 100 = 30 and 140 - 100 = 40.
    const auto moved = log.all().back();
    EXPECT_EQ(GET_X_LPARAM(moved.lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(moved.lParam), 40);

    log.clear();
    EXPECT_EQ(SetCapture(left), nullptr);
    standin::mouse_move(250, 190);
    standin::pump_messages();
    EXPECT_EQ(log.messages(right, mouse), std::vector<UINT>{});
    // With the capture set, neither a hit test nor a cursor message precedes the move.
    ASSERT_EQ(log.messages(left, mouse), std::vector<UINT>{WM_MOUSEMOVE});
    // 250 - 100 = 150, although the window is only 100 wide.
    EXPECT_EQ(GET_X_LPARAM(log.all().back().lParam), 150)
        << "outside the captured window's client area";
    EXPECT_TRUE(ReleaseCapture());
    // Checked without pumping: the notice is sent while ReleaseCapture runs, not queued.
    EXPECT_EQ(log.messages(left, {WM_CAPTURECHANGED}), std::vector<UINT>{WM_CAPTURECHANGED});
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, MouseMovesWaitingInTheQueueAreOne)
{
    standin::mouse_move(110, 110);
    standin::mouse_move(111, 110);
    standin::mouse_move(112, 110);
    standin::pump_messages();
    EXPECT_EQ(log.messages(left, {WM_MOUSEMOVE}), std::vector<UINT>{WM_MOUSEMOVE});
}

TEST_F(InputTest, LeavingATrackedWindowPostsOneMouseLeave)
{
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, left, HOVER_DEFAULT};
    standin::mouse_move(120, 120);
    ASSERT_TRUE(TrackMouseEvent(&track));
    standin::mouse_move(130, 120);
    // The first move stays inside the left window; this one crosses into the right and uses up the
    // request. The move to 260 therefore adds no second leave message.
    standin::mouse_move(250, 120);
    standin::mouse_move(260, 120);
    standin::pump_messages();
    EXPECT_EQ(log.messages(left, {WM_MOUSELEAVE}), std::vector<UINT>{WM_MOUSELEAVE});

    log.clear();
    ASSERT_TRUE(TrackMouseEvent(&track)) << "asked while the pointer is elsewhere";
    standin::pump_messages();
    EXPECT_EQ(log.messages(left, {WM_MOUSELEAVE}), std::vector<UINT>{WM_MOUSELEAVE});

    // The structure size is validated, and one byte less is enough for a refusal.
    TRACKMOUSEEVENT wrong{sizeof track - 1, TME_LEAVE, left, 0};
    EXPECT_FALSE(TrackMouseEvent(&wrong));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(InputTest, ARestOfTheHoverTimePostsMouseHover)
{
    standin::mouse_move(150, 150);
    TRACKMOUSEEVENT track{sizeof track, TME_HOVER, left, 100};
    ASSERT_TRUE(TrackMouseEvent(&track));
    // One millisecond short of the 100 requested above, so that the next step hits the limit
    // exactly.
    standin::advance_clock(99);
    standin::pump_messages();
    EXPECT_TRUE(log.messages(left, {WM_MOUSEHOVER}).empty());
    standin::advance_clock(1);
    standin::pump_messages();
    EXPECT_EQ(log.messages(left, {WM_MOUSEHOVER}), std::vector<UINT>{WM_MOUSEHOVER});
}

TEST_F(InputTest, ARightReleaseAsksForTheContextMenuAtTheScreenPoint)
{
    standin::click(MouseButton::right, 250, 150);
    standin::pump_messages();
    std::vector<test_support::LoggedMessage> menus;
    for (const test_support::LoggedMessage& m : log.all())
        if (m.message == WM_CONTEXTMENU) menus.push_back(m);
    // The child is asked first and, leaving it to the default, its parent next.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].window, right);
    EXPECT_EQ(menus[1].window, parent);
    for (const test_support::LoggedMessage& m : menus) {
        // wParam names the window that was clicked, even in the copy the parent receives, and
        // lParam holds screen coordinates: 250, not the 50 it would be inside the right child.
        EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), right);
        EXPECT_EQ(GET_X_LPARAM(m.lParam), 250);
        EXPECT_EQ(GET_Y_LPARAM(m.lParam), 150);
    }
}

TEST_F(InputTest, TheMenuKeyAndShiftF10AskForTheContextMenuAtNoPoint)
{
    // Searches the whole log each time, so the counts add up: 2 after the menu key and 4 after
    // Shift+F10.
    const auto menus = [&] {
        std::vector<test_support::LoggedMessage> found;
        for (const test_support::LoggedMessage& m : log.all())
            if (m.message == WM_CONTEXTMENU) found.push_back(m);
        return found;
    };
    SetFocus(right);
    standin::press_key(VK_APPS);
    standin::pump_messages();
    ASSERT_EQ(menus().size(), 2u) << "the focus first, then its parent";
    standin::key_down(VK_SHIFT);
    standin::press_key(VK_F10);
    standin::key_up(VK_SHIFT);
    standin::press_key(VK_F10);
    standin::pump_messages();
    const auto all = menus();
    ASSERT_EQ(all.size(), 4u) << "F10 alone asks for none";
    for (const test_support::LoggedMessage& m : all) {
        EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), right);
        // A request from the keyboard carries -1 for both coordinates instead of a position.
        EXPECT_EQ(m.lParam, MAKELPARAM(-1, -1));
    }
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem)
{
    // Each window gets five clicks. Three quick ones give down, double, down on the left window.
    // The fourth comes after 600 ms and the fifth is 20 pixels away, so neither pairs with the
    // click before it.
    for (HWND window : {left, right}) {
        RECT rect;
        GetWindowRect(window, &rect);
        for (int i = 0; i < 3; ++i)
            standin::click(MouseButton::left, rect.left + 10, rect.top + 10);
        standin::advance_clock(600);
        standin::click(MouseButton::left, rect.left + 10, rect.top + 10);
        standin::advance_clock(100);
        standin::click(MouseButton::left, rect.left + 30, rect.top + 10);
        standin::pump_messages();
    }
    using V = std::vector<UINT>;
    EXPECT_EQ(log.messages(left, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (V{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}))
        << "the third click starts again; a slow or distant second click is no double click";
    // The right window gets a plain button-down for each of its five clicks.
    EXPECT_EQ(log.messages(right, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), V(5, WM_LBUTTONDOWN));
}

TEST_F(InputTest, FocusMovesWithKillThenSet)
{
    SetFocus(left);
    log.clear();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(right), left);
    // Pairs of window and message are collected because the order across both windows is what
    // counts here.
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& logged : log.all())
        if (logged.message == WM_KILLFOCUS || logged.message == WM_SETFOCUS)
            order.emplace_back(logged.window, logged.message);
    EXPECT_EQ(order,
              (std::vector<std::pair<HWND, UINT>>{{left, WM_KILLFOCUS}, {right, WM_SETFOCUS}}));
    EXPECT_EQ(GetFocus(), right);
    EnableWindow(left, FALSE);
    EXPECT_EQ(SetFocus(left), nullptr) << "a disabled window takes no focus";
    EXPECT_EQ(GetFocus(), right);
    // The right child itself is still enabled; it loses the focus only because of its parent.
    EnableWindow(parent, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "disabling an ancestor of the focus takes it";
}

TEST_F(InputTest, KeysReachTheFocusAndCharactersComeFromTranslation)
{
    SetFocus(right);
    log.clear();
    SHORT control = 0, left_control = 0, right_control = 0;
    log.handle(right, [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Samples the key states while the first A is being handled. Once control is non-zero, the
        // A from the typed text cannot overwrite them. Returning nullopt leaves the message to its
        // normal handling.
        if (message == WM_KEYDOWN && wParam == 'A' && control == 0) {
            control = GetKeyState(VK_CONTROL);
            left_control = GetKeyState(VK_LCONTROL);
            right_control = GetKeyState(VK_RCONTROL);
        }
        return std::nullopt;
    });
    standin::key_down(VK_LCONTROL);
    // A negative value means the key is down. The asynchronous state changes when the key is
    // injected, the other only when its message is taken from the queue.
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "until the key's message is read";
    standin::press_key('A');
    standin::key_up(VK_LCONTROL);
    standin::type_text(L"a!");
    standin::pump_messages();
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const auto& logged : log.all())
        if (logged.window == right && logged.message >= WM_KEYFIRST && logged.message <= WM_KEYLAST)
            keys.emplace_back(logged.message, logged.wParam);
    // The left Ctrl key arrives as the general VK_CONTROL. Ctrl+A translates to character 1, and
    // typing an exclamation mark presses Shift and the 1 key.
    const std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 1},   {WM_KEYUP, 'A'},
        {WM_KEYUP, VK_CONTROL},   {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'},
        {WM_KEYDOWN, VK_SHIFT},   {WM_KEYDOWN, '1'}, {WM_CHAR, '!'}, {WM_KEYUP, '1'},
        {WM_KEYUP, VK_SHIFT}};
    EXPECT_EQ(keys, expected);
    EXPECT_LT(control, 0);
    EXPECT_LT(left_control, 0);
    EXPECT_GE(right_control, 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(InputTest, AKeyboardHookSeesKeysAsTheyAreReadAndMayDiscardThem)
{
    SetFocus(left);
    // The hook is a plain function pointer and cannot capture, so its record has to be static. It
    // is cleared because it would survive a repeated run.
    static std::vector<std::pair<int, WPARAM>> seen;
    seen.clear();
    const HHOOK hook = SetWindowsHookExW(
        WH_KEYBOARD,
        [](int code, WPARAM key, LPARAM flags) -> LRESULT {
            seen.emplace_back(code, key);
            // A non-zero result discards the key; other keys are passed on to the next hook.
            return key == VK_ESCAPE ? 1 : CallNextHookEx(nullptr, code, key, flags);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(SetWindowsHookExW(
                  7, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_FILTER);
    standin::key_down(VK_ESCAPE);
    standin::key_down(VK_RETURN);
    MSG peeked;
    // Peeking runs the hook too. Escape is dropped from the queue, so the search goes on to
    // Return, which the hook sees once now and again when it is really read.
    ASSERT_TRUE(PeekMessageW(&peeked, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(peeked.wParam, static_cast<WPARAM>(VK_RETURN)) << "the discarded key is gone";
    standin::pump_messages();
    EXPECT_EQ(log.messages(left, {WM_KEYDOWN}), std::vector<UINT>{WM_KEYDOWN});
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, WPARAM>>{
                  {HC_NOREMOVE, VK_ESCAPE}, {HC_NOREMOVE, VK_RETURN}, {HC_ACTION, VK_RETURN}}));
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    // Releases both keys, so that they do not stay down in the simulated keyboard state for later
    // tests.
    standin::key_up(VK_ESCAPE);
    standin::key_up(VK_RETURN);
}

TEST_F(InputTest, WithoutFocusKeysGoToTheActiveWindowAsSystemKeys)
{
    SetActiveWindow(parent);
    SetFocus(nullptr);
    log.clear();
    standin::press_key('B');
    standin::pump_messages();
    // The filter includes WM_KEYDOWN to prove that the ordinary message does not arrive as well.
    EXPECT_EQ(log.messages(parent, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP}));
}

TEST_F(InputTest, AClickOnAnInactiveWindowActivatesIt)
{
    // Creating this visible popup makes it the active window, which sets up the change tested
    // below.
    const HWND other = log.create(L"other", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50);
    EXPECT_EQ(GetActiveWindow(), other);
    log.clear();
    standin::click(MouseButton::left, 150, 150);
    standin::pump_messages();
    // The click hits the left child, but activation goes to the top-level window that contains it.
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(log.messages(left, {WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // The single message here is for the loss of activation, since creation was cleared from the
    // log.
    EXPECT_EQ(log.messages(other, {WM_ACTIVATE}), std::vector<UINT>{WM_ACTIVATE});
}

}  // namespace
