#pragma once

// Counts the events of a virtual channel and the loops among them per host record, as the
// events arrive, and converts between the two numberings: the event index (every event,
// record after record) and the loop index (only the events that start a loop; the last event
// of a record starts none). Non-zero event states are kept by event index.

#include <boost/unordered_map.hpp>

#include <cstdint>

#include "foundation/value_array.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

class EventStatsBase {
public:
    virtual ~EventStatsBase() = default;
};

class EventStats final : public EventStatsBase {
public:
    struct RecordStats {
        std::int32_t eventCount = 0;
        // The event index of the record's first event.
        std::int32_t firstEventIndex = 0;
        std::int32_t loopCount = 0;
    };

    EventStats();

    // One event of the record, in the state its record carries.
    void AddEvent(LONG record, std::uint32_t state);
    // 0 removes a stored state, any other replaces it; without a stored state only 1 (excluded)
    // is stored. Index 0xFFFFFFFF does nothing.
    void SetEventState(std::uint32_t eventIndex, std::uint32_t state);
    // The stored state of an event, 0 when none is stored.
    std::uint32_t GetEventState(std::uint32_t eventIndex) const;

    // The conversions walk the records from the first and give record 0 (offset 0, index 0) for
    // an index past the last record: callers test the index against the totals first.
    LONG RecordOfEvent(LONG eventIndex, LONG* offset) const;
    LONG RecordOfLoop(LONG loopIndex, LONG* offset) const;
    LONG EventToLoopIndex(LONG eventIndex) const;
    LONG LoopToEventIndex(LONG loopIndex) const;

    // The event index of the record's first event; -1 for a record past the table.
    LONG FirstEventIndexOf(LONG record) const;

    std::uint32_t TotalEvents() const { return m_totalEvents; }
    std::uint32_t TotalLoops() const { return m_totalLoops; }
    LONG RecordCount() const { return m_records.GetSize(); }
    const RecordStats& Record(LONG record) const { return m_records[record]; }

private:
    LONG RecordsWithEventsBefore(LONG index, std::int32_t RecordStats::*count) const;

    CArrayCtorInit<RecordStats> m_records;
    std::uint32_t m_totalEvents = 0;
    std::uint32_t m_totalLoops = 0;
    boost::unordered_map<std::uint32_t, std::uint32_t> m_states;
};

}  // namespace Tavrin
