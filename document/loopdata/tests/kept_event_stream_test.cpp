/*
 * Checks the stream that replays events from a cache by first index and count. The cache numbers
 * events across records, so a stream must be given the range of one record, with ticks in order.
 * One stream is read, searched and cloned in sequence, and each step relies on the position left
 * by the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/vsk_event_base.h"
#include "document/loopdata/kept_event_stream.h"

namespace loopdata_tests {
namespace {

using Tavrin::EventRecordCache;
using Tavrin::KeptEventStream;

constexpr LONG End = CalcEndTick;

// Events 2-4 of the cache at ticks 100, 200, 300, after two of an earlier record.
std::shared_ptr<EventRecordCache> ThreeEvents()
{
    auto kept = std::make_shared<EventRecordCache>();
    const std::int32_t ticks[] = {500, 600, 100, 200, 300};
    for (LONG i = 0; i < 5; ++i) {
        // The value is ten times the cache index, so 20.0 identifies event 2, the first of the
        // later record.
        const VSKEventBase event{ticks[i], 0.0f, 10.0 * i};
        kept->Keep(i, &event, sizeof event);
    }
    return kept;
}

std::vector<LONG> Ticks(const std::vector<VSKEventBase>& events, ULONG count)
{
    std::vector<LONG> ticks;
    for (ULONG i = 0; i < count; ++i) ticks.push_back(events[i].tick);
    return ticks;
}

// As a channel's stored events: whole events below the end, the position at the next one, the
// record's end (S_FALSE) once the last is given.
TEST(KeptEventStream, NextAndFindAnswerAsAChannelsStoredEvents)
{
    const ComPtr<IEnumEventEx> stream = KeptEventStream::Create(ThreeEvents(), 2, 3, {{1, 1000, 0}, 7});
    ASSERT_TRUE(stream);
    std::vector<VSKEventBase> buffer(2);
    const ULONG bytes = 2 * sizeof(VSKEventBase);
    ULONG count = 0;
    LONG position = 0;
    // Only tick 100 lies below 150. The position is the next event's tick, 200, and is not cut to
    // the end asked for.
    EXPECT_EQ(stream->Next(bytes, 150, buffer.data(), &count, &position), S_OK);
    EXPECT_EQ(Ticks(buffer, count), (std::vector<LONG>{100}));
    EXPECT_EQ(buffer[0].value, 20.0);
    EXPECT_EQ(position, 200);
    // Nothing more lies below 150, yet the result is S_OK because events remain.
    EXPECT_EQ(stream->Next(bytes, 150, buffer.data(), &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    // The two events left fill the buffer exactly, and the same call already reports the record's
    // end.
    EXPECT_EQ(stream->Next(bytes, End, buffer.data(), &count, &position), S_FALSE);
    EXPECT_EQ(Ticks(buffer, count), (std::vector<LONG>{200, 300}));
    EXPECT_EQ(position, End);
    EXPECT_EQ(stream->Next(bytes, End, buffer.data(), &count, &position), S_FALSE);
    EXPECT_EQ(count, 0u);

    // No event lies from 150 up to 151. The failed search still moves the finished stream back to
    // 150, so the next fetch gives 200 and 300 again.
    EXPECT_EQ(stream->Find(0, 150, 150, 151), S_FALSE);
    stream->GetPosition(&position);
    EXPECT_EQ(position, 150) << "a search that finds nothing stays where it began";
    EXPECT_EQ(stream->Next(bytes, End, buffer.data(), &count, &position), S_FALSE);
    EXPECT_EQ(Ticks(buffer, count), (std::vector<LONG>{200, 300}));
    EXPECT_EQ(stream->Find(0, 0, 0, End), S_OK);
    stream->GetPosition(&position);
    EXPECT_EQ(position, 100);
    // With 1 as the first argument the search runs backwards and leaves out its starting tick:
    // from 300 it finds 200, and from 100 it finds nothing.
    EXPECT_EQ(stream->Find(1, 300, 0, End), S_OK);
    stream->GetPosition(&position);
    EXPECT_EQ(position, 200);
    EXPECT_EQ(stream->Find(1, 100, 0, End), S_FALSE);

    ComPtr<IEnumEventEx> twin;
    // The clone starts at position 0 wherever its source stands, but keeps the record size, event
    // type and time base.
    ASSERT_EQ(stream->Clone(twin.ReleaseAndGetAddressOf()), S_OK);
    twin->GetPosition(&position);
    EXPECT_EQ(position, 0);
    ULONG size = 0, type = 0;
    CalcStreamInfo info;
    twin->GetRecordSize(&size);
    twin->GetEventTypeId(&type);
    twin->GetTimeBase(&info);
    EXPECT_EQ(size, sizeof(VSKEventBase));
    EXPECT_EQ(type, 7u);
    EXPECT_EQ(info, (CalcStreamInfo{1, 1000, 0}));
}

TEST(KeptEventStream, NoStreamOfEventsMissingOrOutOfOrder)
{
    auto kept = ThreeEvents();
    // The range 2-5 needs four events, and the cache ends at event 4.
    EXPECT_FALSE(KeptEventStream::Create(kept, 2, 4, {})) << "event 5 is not kept";
    EXPECT_FALSE(KeptEventStream::Create(kept, 1, 3, {})) << "600 before 100";
    // A missing cache is refused even when no events are asked for, while a count of zero on a
    // real cache gives a stream.
    EXPECT_FALSE(KeptEventStream::Create(nullptr, 0, 0, {}));
    EXPECT_TRUE(KeptEventStream::Create(kept, 2, 0, {})) << "a record without events";
}

}  // namespace
}  // namespace loopdata_tests
