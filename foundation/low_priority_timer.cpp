#include "foundation/low_priority_timer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/win32/timers.h"

namespace VSK {
namespace {

// The timers of this thread by the id the system answered.
std::map<UINT_PTR, LowPriorityTimer*>& Bindings()
{
    thread_local std::map<UINT_PTR, LowPriorityTimer*> bindings;
    return bindings;
}

void TimerProcedure(HWND, UINT, UINT_PTR id, DWORD)
{
    const auto found = Bindings().find(id);
    if (found != Bindings().end())
        found->second->TimerCallback();
}

} // namespace

LowPriorityTimer::LowPriorityTimer(double seconds) { StartTimer(seconds); }

LowPriorityTimer::~LowPriorityTimer() { StopTimer(); }

void LowPriorityTimer::StartTimer(double seconds)
{
    if (!(seconds > 0)) {
        StopTimer();
        return;
    }
    const auto elapse = static_cast<UINT>(std::trunc(std::min(seconds * 1000, 2147483647.0) + 0.5));
    const UINT_PTR id = SetTimer(nullptr, m_timerId, elapse, TimerProcedure);
    if (id != m_timerId)
        Bindings().erase(m_timerId);
    m_timerId = id;
    if (id != 0)
        Bindings()[id] = this;
}

void LowPriorityTimer::StopTimer()
{
    if (m_timerId == 0)
        return;
    KillTimer(nullptr, m_timerId);
    Bindings().erase(m_timerId);
    m_timerId = 0;
}

} // namespace VSK
