/*
 * Checks how MergedEventIterator interleaves the events of several channels into one stream
 * ordered by tick. The fixture builds a document with two records and tags its channels as items
 * of the document data, which the iterator then takes as its source. Since an event's value tells
 * which channel it was added to, comparing (tick, value) pairs checks both the order and the
 * origin. The tests cover both directions, ties, record and tick limits, the source of the latest
 * event, and inputs that have no event sources.
 */
#include "analysis/merged_event_iterator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "analysis/record_tags.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/document_data.h"
#include "kymora/document.h"
#include "platform/com/com_ptr.h"

namespace {

using Tavrin::MergedEventIterator;

// Lays out a 16-byte record with the tick in bytes 0 to 3 and the value in bytes 8 to 15; the
// bytes between stay zero. Read takes the fields from the same offsets, so the two must change
// together.
kymora::Event EventAt(std::int32_t record, std::int32_t tick, double value)
{
    kymora::Event event{{record, tick}, std::vector<std::byte>(16)};
    std::memcpy(event.data.data(), &tick, sizeof tick);
    std::memcpy(event.data.data() + 8, &value, sizeof value);
    return event;
}

// (tick, value) of an event record.
std::pair<std::int32_t, double> Read(const MergedEventIterator::EventRecord& event)
{
    std::int32_t tick = 0;
    double value = 0;
    std::memcpy(&tick, event->data(), sizeof tick);
    std::memcpy(&value, event->data() + 8, sizeof value);
    return {tick, value};
}

// A host channel showing the events of channels 1 and 2 (tagged twice over for channel 1),
// each event's value naming its channel: 100 + tick on channel 1, 200 + tick on channel 2.
class MergedEvents : public ::testing::Test {
protected:
    MergedEvents()
    {
        for (const wchar_t* title : {L"Pressure", L"Marks", L"Beats"})
            document.add_channel(title, L"mmHg");
        // Both records get 100 samples on each channel, so the event ticks added below, 60 at
        // most, lie within the sampled range.
        for (int record = 0; record < 2; ++record) {
            document.add_record(0.0, 0.001);
            for (std::size_t channel = 0; channel < 3; ++channel)
                document.append_samples(static_cast<std::size_t>(record), channel,
                                        std::vector<float>(100, 0.0f));
        }
        // Tick 30 occurs on both channels to give the tests a tie, told apart by the values 130
        // and 230.
        for (const int tick : {10, 30, 50})
            document.channel(1).add_event(EventAt(0, tick, 100 + tick));
        for (const int tick : {20, 30, 60})
            document.channel(2).add_event(EventAt(0, tick, 200 + tick));
        // The only event in record 1; it would show up as (5, 105) in a record 0 listing if the
        // iterator mixed records.
        document.channel(1).add_event(EventAt(1, 5, 105));
        data.Attach(kymora::calc::create_document_data(engine));
        // The second item carries a different tag type and the last repeats channel 1. Neither may
        // add a source, so the four items leave two: channel 1 at index 0 and channel 2 at index
        // 1.
        const CalcChannelItem items[] = {{1, 4, Tavrin::RecordTagType, 0},
                                         {7, 4, 0x801D0002, 0},
                                         {2, 4, Tavrin::RecordTagType, 0},
                                         {1, 4, Tavrin::RecordTagType, 0}};
        for (const CalcChannelItem& item : items) data->AddItem(0, 0, 0xC0000000, &item);
    }

    // Reads until Next returns something other than S_OK, then requires that to be S_FALSE with
    // the event pointer cleared, so a failure code cannot pass for a normal end.
    std::vector<std::pair<std::int32_t, double>> All(MergedEventIterator& events)
    {
        std::vector<std::pair<std::int32_t, double>> read;
        MergedEventIterator::EventRecord event;
        HRESULT hr = S_OK;
        while ((hr = events.Next(event)) == S_OK) read.push_back(Read(event));
        EXPECT_EQ(hr, S_FALSE);
        EXPECT_EQ(event, nullptr);
        return read;
    }

    // Declaration order matters: the engine is built on the document and the data on the engine,
    // and destruction in reverse releases the data first.
    kymora::Document document;
    kymora::calc::CalcDocument engine{document};
    ComPtr<IDocumentData> data;
};

TEST_F(MergedEvents, ForwardTheSmallestPositionFirstAndTheFirstSourceOnATie)
{
    MergedEventIterator events(data.Get(), 0, 0, CalcEndTick,
                               MergedEventIterator::Direction::Forward);
    EXPECT_EQ(events.SourceCount(), 2) << "a channel tagged twice is one source";
    const std::vector<std::pair<std::int32_t, double>> expected{{10, 110}, {20, 220}, {30, 130},
                                                                {30, 230}, {50, 150}, {60, 260}};
    EXPECT_EQ(All(events), expected);
}

TEST_F(MergedEvents, BackwardTheLargestFirst)
{
    MergedEventIterator events(data.Get(), 0, 0, CalcEndTick,
                               MergedEventIterator::Direction::Backward);
    // Not the forward list reversed: at tick 30 channel 1 still comes before channel 2, because
    // the first source wins a tie in either direction.
    const std::vector<std::pair<std::int32_t, double>> expected{{60, 260}, {50, 150}, {30, 130},
                                                                {30, 230}, {20, 220}, {10, 110}};
    EXPECT_EQ(All(events), expected);
}

TEST_F(MergedEvents, OnlyTheRecordAndRangeAsked)
{
    // The range 15 to 55 cuts off 10 on channel 1 and 60 on channel 2, so each source loses one
    // event at a different end.
    MergedEventIterator middle(data.Get(), 0, 15, 55, MergedEventIterator::Direction::Forward);
    const std::vector<std::pair<std::int32_t, double>> forward{
        {20, 220}, {30, 130}, {30, 230}, {50, 150}};
    EXPECT_EQ(All(middle), forward);
    MergedEventIterator back(data.Get(), 0, 15, 55, MergedEventIterator::Direction::Backward);
    const std::vector<std::pair<std::int32_t, double>> backward{
        {50, 150}, {30, 130}, {30, 230}, {20, 220}};
    EXPECT_EQ(All(back), backward);
    MergedEventIterator second(data.Get(), 1, 0, CalcEndTick,
                               MergedEventIterator::Direction::Forward);
    EXPECT_EQ(All(second), (std::vector<std::pair<std::int32_t, double>>{{5, 105}}));
}

TEST_F(MergedEvents, TheCurrentSourceIsTheOneTheLastEventCameFrom)
{
    MergedEventIterator events(data.Get(), 0, 0, CalcEndTick,
                               MergedEventIterator::Direction::Forward);
    // A non-null start value that is never dereferenced; the null check below passes only if the
    // call itself writes the pointer.
    IEnumEventEx* source = reinterpret_cast<IEnumEventEx*>(1);
    ULONG index = 99;
    EXPECT_EQ(events.GetCurrentSource(&source, &index), S_OK);
    EXPECT_EQ(source, nullptr) << "nothing returned yet";
    EXPECT_EQ(events.CurrentChannel(), MergedEventIterator::NoChannel);

    MergedEventIterator::EventRecord event;
    // Two steps, to tick 10 from channel 1 and then tick 20 from channel 2, so the current source
    // has to change between them.
    ASSERT_EQ(events.Next(event), S_OK);
    ASSERT_EQ(events.Next(event), S_OK);
    ASSERT_EQ(events.GetCurrentSource(&source, &index), S_OK);
    EXPECT_EQ(index, 1u) << "20 came from channel 2";
    EXPECT_EQ(events.CurrentChannel(), 2);
    ASSERT_NE(source, nullptr);
    ULONG size = 0;
    EXPECT_EQ(source->GetRecordSize(&size), S_OK);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(event->size(), 16u) << "copied at the record size";
    // GetCurrentSource hands out a reference with the pointer, which the caller gives back here.
    source->Release();
}

TEST(MergedEventIterator, ADocumentWithoutEventSourcesEndsAtOnce)
{
    kymora::Document document;
    document.add_channel(L"Pressure", L"mmHg");
    kymora::calc::CalcDocument engine{document};
    ComPtr<IDocumentData> data;
    data.Attach(kymora::calc::create_document_data(engine));
    // Two ways of having no sources: document data to which no item was added, and no source
    // object at all.
    for (IUnknown* source : {static_cast<IUnknown*>(data.Get()), static_cast<IUnknown*>(nullptr)}) {
        MergedEventIterator events(source, 0, 0, CalcEndTick,
                                   MergedEventIterator::Direction::Forward);
        // Starts out holding a 4-byte record, so the null check below shows that Next clears the
        // pointer even when it has no event to return.
        MergedEventIterator::EventRecord event = std::make_shared<const std::vector<std::byte>>(4);
        EXPECT_EQ(events.Next(event), S_FALSE);
        EXPECT_EQ(event, nullptr) << "what the pointer held is let go";
    }
}

}  // namespace
