#include <gtest/gtest.h>

#include <cmath>

#include "foundation/low_priority_timer.h"
#include "platform/win32/timers.h"

namespace {

class CountingTimer : public VSK::LowPriorityTimer {
public:
    explicit CountingTimer(double seconds) : LowPriorityTimer(seconds) {}
    void TimerCallback() override { ++calls; }
    using LowPriorityTimer::IsTimerRunning;
    using LowPriorityTimer::StartTimer;
    using LowPriorityTimer::StopTimer;

    int calls = 0;
};

// Advances the clock in steps of 1 ms, pumping after each, as a message loop would.
void RunFor(DWORD milliseconds)
{
    for (DWORD i = 0; i < milliseconds; ++i) {
        standin::advance_clock(1);
        standin::pump_messages();
    }
}

TEST(LowPriorityTimerTest, CallsItsOwnerEachPeriod)
{
    CountingTimer fast(0.1);
    CountingTimer slow(0.25);
    RunFor(1000);
    EXPECT_EQ(fast.calls, 10);
    EXPECT_EQ(slow.calls, 4);
}

TEST(LowPriorityTimerTest, RoundsToMillisecondsAndClampsToTheMinimum)
{
    CountingTimer rounded(0.0995);  // 99.5 ms: 100
    CountingTimer tiny(0.001);      // 1 ms: 10
    RunFor(200);
    EXPECT_EQ(rounded.calls, 2);
    EXPECT_EQ(tiny.calls, 20);
}

// A NaN period is mended to start nothing, like 0; a negative one too.
TEST(LowPriorityTimerTest, PeriodsThatStartNothing)
{
    CountingTimer zero(0);
    CountingTimer nan(std::nan(""));
    CountingTimer negative(-1);
    RunFor(100);
    EXPECT_EQ(zero.calls + nan.calls + negative.calls, 0);
    EXPECT_FALSE(zero.IsTimerRunning() || nan.IsTimerRunning() || negative.IsTimerRunning());
}

TEST(LowPriorityTimerTest, RestartsStopsAndDies)
{
    int calls = 0;
    {
        CountingTimer timer(0.1);
        timer.StartTimer(0.05);  // restarts with the same id
        RunFor(100);
        EXPECT_EQ(timer.calls, 2);
        timer.StopTimer();
        RunFor(100);
        EXPECT_EQ(timer.calls, 2);
        timer.StartTimer(0.02);
        RunFor(100);
        calls = timer.calls;
        EXPECT_EQ(calls, 7);
    }
    // The destroyed timer's system timer is gone: nothing is left to call.
    MSG message;
    RunFor(100);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
}

} // namespace
