#pragma once

#include "platform/win32/windows_types.h"

namespace VSK {

// A timer of the calling thread that calls the owner's TimerCallback each time it fires.
class LowPriorityTimer {
public:
    // A period of 0 (or below, or NaN) starts nothing; others are rounded to milliseconds.
    explicit LowPriorityTimer(double seconds);
    virtual ~LowPriorityTimer();
    LowPriorityTimer(const LowPriorityTimer&) = delete;
    LowPriorityTimer& operator=(const LowPriorityTimer&) = delete;

    virtual void TimerCallback() = 0;

protected:
    // (Re)starts the timer with this period; a period that starts nothing stops it.
    void StartTimer(double seconds);
    void StopTimer();
    bool IsTimerRunning() const { return m_timerId != 0; }

private:
    UINT_PTR m_timerId = 0;
};

} // namespace VSK
