#include "document/loopdata/event_stats.h"

#include "analysis/tavrin_event.h"

namespace Tavrin {

EventStats::EventStats() : m_records(8), m_states(17) { m_states.max_load_factor(1.0f); }

void EventStats::AddEvent(LONG record, std::uint32_t state)
{
    if (record < 0) return;
    if (record >= m_records.GetSize()) {
        m_records.SetSize(record + 1);
        m_records[record].firstEventIndex = static_cast<std::int32_t>(m_totalEvents);
    }
    if (state != 0) m_states[m_totalEvents] = state;
    const bool startsLoop = state != static_cast<std::uint32_t>(LoopTerminal);
    RecordStats& stats = m_records[record];
    ++stats.eventCount;
    if (startsLoop) ++stats.loopCount;
    ++m_totalEvents;
    if (startsLoop) ++m_totalLoops;
}

void EventStats::SetEventState(std::uint32_t eventIndex, std::uint32_t state)
{
    if (eventIndex == 0xFFFFFFFFu) return;
    if (const auto found = m_states.find(eventIndex); found != m_states.end()) {
        if (state == 0)
            m_states.erase(found);
        else
            found->second = state;
    } else if (state == static_cast<std::uint32_t>(LoopExcluded)) {
        m_states.emplace(eventIndex, state);
    }
}

std::uint32_t EventStats::GetEventState(std::uint32_t eventIndex) const
{
    const auto found = m_states.find(eventIndex);
    return found != m_states.end() ? found->second : 0;
}

LONG EventStats::RecordOfEvent(LONG eventIndex, LONG* offset) const
{
    for (LONG r = 0; r < m_records.GetSize(); ++r) {
        const RecordStats& stats = m_records[r];
        if (stats.eventCount > 0 && stats.firstEventIndex + stats.eventCount - 1 >= eventIndex) {
            if (offset != nullptr) *offset = eventIndex - stats.firstEventIndex;
            return r;
        }
    }
    if (offset != nullptr) *offset = 0;
    return 0;
}

LONG EventStats::RecordOfLoop(LONG loopIndex, LONG* offset) const
{
    LONG before = 0;
    for (LONG r = 0; r < m_records.GetSize(); ++r) {
        const LONG sum = before + m_records[r].loopCount;
        if (sum > loopIndex) {
            if (offset != nullptr) *offset = loopIndex - before;
            return r;
        }
        before = sum;
    }
    if (offset != nullptr) *offset = 0;
    return 0;
}

// Adding the counts record by record, the first record at which the sum exceeds the index:
// how many records before it hold events; -1 past the last record.
LONG EventStats::RecordsWithEventsBefore(LONG index, std::int32_t RecordStats::*count) const
{
    LONG sum = 0;
    LONG recordsWithEvents = 0;
    for (LONG r = 0; r < m_records.GetSize(); ++r) {
        sum += m_records[r].*count;
        if (sum > index) return recordsWithEvents;
        if (m_records[r].eventCount > 0) ++recordsWithEvents;
    }
    return -1;
}

LONG EventStats::EventToLoopIndex(LONG eventIndex) const
{
    const LONG before = RecordsWithEventsBefore(eventIndex, &RecordStats::eventCount);
    return before < 0 ? 0 : eventIndex - before;
}

LONG EventStats::LoopToEventIndex(LONG loopIndex) const
{
    const LONG before = RecordsWithEventsBefore(loopIndex, &RecordStats::loopCount);
    return before < 0 ? 0 : loopIndex + before;
}

LONG EventStats::FirstEventIndexOf(LONG record) const
{
    if (record < 0 || record >= m_records.GetSize()) return -1;
    return m_records[record].firstEventIndex;
}

}  // namespace Tavrin
