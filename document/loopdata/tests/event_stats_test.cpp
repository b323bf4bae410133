/*
 * Checks how EventStats numbers events and loops across records as events are added one by one.
 * Terminal events count as events but not as loops, so the two numberings drift apart by one with
 * each finished record. The tests compare totals, per-record figures and conversions in both
 * directions, then the growth of the table and the storing of event states.
 */
#include <gtest/gtest.h>

#include "analysis/tavrin_event.h"
#include "document/loopdata/event_stats.h"

namespace {

using Tavrin::EventStats;
using Tavrin::LoopTerminal;

// Records 0 and 2 with events, record 1 without: each record's last event ends its last loop.
void AddTwoRecordsWithAGap(EventStats& stats)
{
    // Record 0 takes events 0-4 and loops 0-3; record 2 takes events 5-7 and loops 4-5. Record 1
    // takes no number in either.
    for (int i = 0; i < 5; ++i) stats.AddEvent(0, i == 4 ? LoopTerminal : 0);
    for (int i = 0; i < 3; ++i) stats.AddEvent(2, i == 2 ? LoopTerminal : 0);
}

TEST(EventStats, CountsEventsAndLoopsPerRecord)
{
    EventStats stats;
    AddTwoRecordsWithAGap(stats);
    EXPECT_EQ(stats.TotalEvents(), 8u);
    // Eight events less the two terminal ones.
    EXPECT_EQ(stats.TotalLoops(), 6u);
    ASSERT_EQ(stats.RecordCount(), 3);
    EXPECT_EQ(stats.Record(0).eventCount, 5);
    EXPECT_EQ(stats.Record(0).loopCount, 4);
    EXPECT_EQ(stats.Record(1).eventCount, 0);
    EXPECT_EQ(stats.Record(2).firstEventIndex, 5);
    EXPECT_EQ(stats.Record(2).loopCount, 2);
    EXPECT_EQ(stats.FirstEventIndexOf(2), 5);
    // Record 3 lies past the table, which differs from an empty record inside it.
    EXPECT_EQ(stats.FirstEventIndexOf(3), -1);
    EXPECT_EQ(stats.GetEventState(4), static_cast<std::uint32_t>(LoopTerminal));
}

TEST(EventStats, ConvertsBetweenTheNumberingsSkippingTheEmptyRecord)
{
    EventStats stats;
    AddTwoRecordsWithAGap(stats);
    struct Case {
        LONG event;
        LONG record;
        LONG offset;
        LONG loop;
    };
    // Event 4 is record 0's terminal event: it maps to the loop index the next event starts.
    const Case cases[] = {{0, 0, 0, 0}, {3, 0, 3, 3}, {4, 0, 4, 4}, {5, 2, 0, 4}, {6, 2, 1, 5}};
    for (const Case& c : cases) {
        // Preset to a value no case expects, so a conversion that leaves the offset unwritten
        // fails.
        LONG offset = -1;
        EXPECT_EQ(stats.RecordOfEvent(c.event, &offset), c.record) << c.event;
        EXPECT_EQ(offset, c.offset) << c.event;
        EXPECT_EQ(stats.EventToLoopIndex(c.event), c.loop) << c.event;
    }
    // Event 4 has no row here: loop 4 converts back to event 5, the first of record 2, so the
    // terminal event can't be reached from a loop.
    const Case loops[] = {{0, 0, 0, 0}, {3, 0, 3, 3}, {5, 2, 0, 4}, {6, 2, 1, 5}};
    for (const Case& c : loops) {
        LONG offset = -1;
        EXPECT_EQ(stats.RecordOfLoop(c.loop, &offset), c.record) << c.loop;
        EXPECT_EQ(offset, c.offset) << c.loop;
        EXPECT_EQ(stats.LoopToEventIndex(c.loop), c.event) << c.loop;
    }
    // Past the last record every conversion gives 0: callers test the totals first.
    LONG offset = -1;
    // Event 8 and loop 6 are the first indices past the totals.
    EXPECT_EQ(stats.RecordOfEvent(8, &offset), 0);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(stats.RecordOfLoop(6, &offset), 0);
    EXPECT_EQ(stats.EventToLoopIndex(8), 0);
    EXPECT_EQ(stats.LoopToEventIndex(6), 0);
}

TEST(EventStats, GrowsItsTableToTheRecordOfAnEvent)
{
    EventStats stats;
    // The first event goes straight to record 20, so records 0-19 are made empty and its own first
    // index is still 0.
    stats.AddEvent(20, 0);
    ASSERT_EQ(stats.RecordCount(), 21);
    for (LONG r = 0; r < 20; ++r) EXPECT_EQ(stats.Record(r).eventCount, 0) << r;
    EXPECT_EQ(stats.Record(20).firstEventIndex, 0);
}

TEST(EventStats, KeepsOnlyStatesOtherThanZero)
{
    EventStats stats;
    for (int i = 0; i < 3; ++i) stats.AddEvent(0, 0);
    stats.SetEventState(1, LoopTerminal);
    EXPECT_EQ(stats.GetEventState(1), 0u) << "without a stored state only 1 is stored";
    stats.SetEventState(1, 1);
    EXPECT_EQ(stats.GetEventState(1), 1u);
    stats.SetEventState(1, 0);
    EXPECT_EQ(stats.GetEventState(1), 0u);
    // The index lies far past the three events, and the state set there must not read back.
    stats.SetEventState(0xFFFFFFFFu, 1);
    EXPECT_EQ(stats.GetEventState(0xFFFFFFFFu), 0u);
}

}  // namespace
