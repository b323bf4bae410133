/*
 * Checks timers against a clock that moves only when a test advances it, so no test has to wait.
 * Due timers reach their callback through pump_messages(), whose result is the number of messages
 * handled. The callback notes each id in a shared list that the fixture empties before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/tests/plain_window.h"
#include "platform/win32/last_error.h"
#include "platform/win32/timers.h"
#include "platform/win32/window.h"

namespace {

// The callback's signature has no room for a context pointer, so the ids are gathered at namespace
// scope.
std::vector<UINT_PTR> fired;

void record(HWND, UINT message, UINT_PTR id, DWORD)
{
    if (message == WM_TIMER) {
        fired.push_back(id);
    }
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { fired.clear(); }
};

TEST_F(TimerTest, FiresOncePerPumpWhenDueAndRestartsThePeriod)
{
    const UINT_PTR id = SetTimer(nullptr, 0, 100, record);
    ASSERT_NE(id, 0u);
    standin::advance_clock(99);
    EXPECT_EQ(standin::pump_messages(), 0);
    standin::advance_clock(1);
    EXPECT_EQ(standin::pump_messages(), 1);
    // Several periods elapsed give one message; the next period starts when it is taken.
    standin::advance_clock(350);
    // The clock now stands at 450 ms after SetTimer, and the next message is due at 550, not at
    // 500 as it would be on a fixed grid.
    EXPECT_EQ(standin::pump_messages(), 1);
    standin::advance_clock(99);
    EXPECT_EQ(standin::pump_messages(), 0);
    standin::advance_clock(1);
    EXPECT_EQ(standin::pump_messages(), 1);
    EXPECT_EQ(fired, (std::vector<UINT_PTR>{id, id, id}));

    EXPECT_TRUE(KillTimer(nullptr, id));
    standin::advance_clock(1000);
    EXPECT_EQ(standin::pump_messages(), 0);
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, ARunningIdIsReplacedAndAnyOtherIgnored)
{
    const UINT_PTR first = SetTimer(nullptr, 0, 100, record);
    // Setting a running id again keeps the id but replaces its period: nothing comes at 100 ms,
    // and one message comes at 500.
    EXPECT_EQ(SetTimer(nullptr, first, 500, record), first);
    standin::advance_clock(100);
    EXPECT_EQ(standin::pump_messages(), 0);
    standin::advance_clock(400);
    EXPECT_EQ(standin::pump_messages(), 1);

    // Without a window the caller cannot choose an id: one that is not running is ignored and a
    // new one is returned.
    const UINT_PTR unknown = first + 1000;
    const UINT_PTR second = SetTimer(nullptr, unknown, 100, record);
    EXPECT_NE(second, unknown);
    EXPECT_NE(second, first);
    EXPECT_FALSE(KillTimer(nullptr, unknown));
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
}

TEST_F(TimerTest, ElapseIsClamped)
{
    // A period of 0 is raised to 10 ms, and below 0xFFFFFFFF is cut to 0x7FFFFFFF, so each timer
    // stays silent until one millisecond before its limit.
    const UINT_PTR fast = SetTimer(nullptr, 0, 0, record);
    standin::advance_clock(9);
    EXPECT_EQ(standin::pump_messages(), 0);
    standin::advance_clock(1);
    EXPECT_EQ(standin::pump_messages(), 1);
    KillTimer(nullptr, fast);

    const UINT_PTR slow = SetTimer(nullptr, 0, 0xFFFFFFFF, record);
    standin::advance_clock(0x7FFFFFFE);
    EXPECT_EQ(standin::pump_messages(), 0);
    standin::advance_clock(1);
    EXPECT_EQ(standin::pump_messages(), 1);
    KillTimer(nullptr, slow);
}

TEST_F(TimerTest, WindowTimersKeepTheirIdAndGoWithTheWindow)
{
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x4), 7, 100, record), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

    const HWND window = test_support::plain_window(L"");
    EXPECT_EQ(SetTimer(window, 7, 100, record), 7u);
    standin::advance_clock(100);
    MSG message{};
    // PM_NOREMOVE leaves the message in place, so the pump below still finds one to handle.
    ASSERT_TRUE(PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.time, GetTickCount());
    EXPECT_EQ(standin::pump_messages(), 1);

    DestroyWindow(window);
    // A full period passes after the window is destroyed, so a timer that had survived it would
    // fire here.
    standin::advance_clock(100);
    EXPECT_EQ(standin::pump_messages(), 0);
    EXPECT_FALSE(KillTimer(window, 7));
}

}  // namespace
