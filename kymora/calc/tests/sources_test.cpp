#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/channel_events.h"
#include "kymora/calc/channel_source.h"
#include "kymora/document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kymora::calc {
namespace {

struct SourceEvent16 {
    std::int32_t tick;
    float fraction;
    double value;
};

Event event_at(std::int32_t record, std::int32_t tick, double value)
{
    Event event{{record, tick}, std::vector<std::byte>(16)};
    const SourceEvent16 header{tick, 0.0f, value};
    std::memcpy(event.data.data(), &header, sizeof header);
    return event;
}

class Sources : public ::testing::Test {
protected:
    Sources()
    {
        document.add_channel(L"Pressure", L"mmHg");
        document.add_channel(L"ECG", L"mV");
        document.add_record(0.0, 0.002);
        document.record(0).channel(0).conversion = Conversion{2.0, 1.0};
        std::vector<float> ramp(3000);
        for (int i = 0; i < 3000; ++i) ramp[i] = static_cast<float>(i);
        document.append_samples(0, 0, ramp);
        for (int tick : {100, 400, 900})
            document.channel(1).add_event(event_at(0, tick, tick / 100.0));
    }

    ComPtr<IEnumFloatEx> samples(bool base)
    {
        ComPtr<IEnumFloatEx> source;
        source.Attach(ChannelSource::create(document, 0, 0, base));
        return source;
    }

    ComPtr<IEnumEventEx> events()
    {
        ComPtr<IEnumEventEx> source;
        source.Attach(ChannelEventSource::create(document, 0, 1));
        return source;
    }

    Document document;
};

TEST_F(Sources, SampleSourceReadsCalibratedOrBaseValuesAndSkipsBothWays)
{
    auto source = samples(false);
    float buffer[128];
    ULONG fetched = 0;
    ASSERT_EQ(source->Next(128, buffer, &fetched), S_OK);
    EXPECT_EQ(fetched, 128u);
    EXPECT_EQ(buffer[127], 127.0f * 2 + 1);

    LONG skipped = 0;
    LONG position = 0;
    ASSERT_EQ(source->Skip(-28, &skipped), S_OK);
    EXPECT_EQ(skipped, -28);
    source->GetPosition(&position);
    EXPECT_EQ(position, 100);
    EXPECT_EQ(source->Skip(-500, &skipped), S_FALSE);
    EXPECT_EQ(skipped, -100);

    auto base = samples(true);
    base->Skip(2990, &skipped);
    EXPECT_EQ(base->Next(128, buffer, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 10u);
    EXPECT_EQ(buffer[9], 2999.0f);
    EXPECT_EQ(base->Skip(5, &skipped), S_FALSE);
    EXPECT_EQ(skipped, 0);
}

// A source open on a growing record sees its samples arrive, and its end once the record stops
// growing.
TEST_F(Sources, GrowingSampleSourceHasNoDataYetRatherThanAnEnd)
{
    document.record(0).set_growing(true);
    auto source = samples(true);
    LONG skipped = 0;
    source->Skip(3000, &skipped);
    float buffer[4];
    ULONG fetched = 7;
    EXPECT_EQ(source->Next(4, buffer, &fetched), S_OK);
    EXPECT_EQ(fetched, 0u);
    document.append_samples(0, 0, std::vector<float>{5.0f, 6.0f});
    EXPECT_EQ(source->Next(4, buffer, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(buffer[1], 6.0f);
    document.record(0).set_growing(false);
    EXPECT_EQ(source->Next(4, buffer, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(Sources, EventSourceGivesWholeRecordsAndEndsOnlyAtTheRecordsEnd)
{
    auto source = events();
    ULONG size = 0;
    source->GetRecordSize(&size);
    ASSERT_EQ(size, 16u);

    SourceEvent16 buffer[2];
    ULONG count = 0;
    LONG position = 0;
    // 40 bytes hold two whole records, never a part of a third.
    ASSERT_EQ(source->Next(40, CalcEndTick, buffer, &count, &position), S_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(buffer[1].tick, 400);
    EXPECT_EQ(position, 900);
    // An end tick stops before the event at 900 without ending the record.
    ASSERT_EQ(source->Next(sizeof buffer, 900, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(source->Next(sizeof buffer, CalcEndTick, buffer, &count, &position), S_FALSE);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buffer[0].value, 9.0);
    EXPECT_EQ(position, CalcEndTick);
}

// The module's wrappers seek by "find forwards from t within [0, t + 1)": a miss must leave the
// stream in the record, not at its end.
TEST_F(Sources, EventFindThatMissesStaysInsideTheRecord)
{
    auto source = events();
    LONG position = 0;
    EXPECT_EQ(source->Find(0, 250, 0, 251), S_FALSE);
    source->GetPosition(&position);
    EXPECT_EQ(position, 250);
    SourceEvent16 buffer[4];
    ULONG count = 0;
    source->Next(sizeof buffer, CalcEndTick, buffer, &count, &position);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(buffer[0].tick, 400);

    EXPECT_EQ(source->Find(0, 400, 0, 401), S_OK);
    source->GetPosition(&position);
    EXPECT_EQ(position, 400);
    EXPECT_EQ(source->Find(1, 400, 0, CalcEndTick), S_OK);
    source->GetPosition(&position);
    EXPECT_EQ(position, 100);
    EXPECT_EQ(source->Find(1, 100, 0, CalcEndTick), S_FALSE);
}

TEST_F(Sources, GrowingEventSourceHasNoDataYetRatherThanAnEnd)
{
    document.record(0).set_growing(true);
    auto source = events();
    SourceEvent16 buffer[4];
    ULONG count = 0;
    LONG position = 0;
    EXPECT_EQ(source->Next(sizeof buffer, CalcEndTick, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(source->Next(sizeof buffer, CalcEndTick, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(position, CalcEndTick);
    document.record(0).set_growing(false);
    EXPECT_EQ(source->Next(sizeof buffer, CalcEndTick, buffer, &count, &position), S_FALSE);
    EXPECT_EQ(position, CalcEndTick);
}

TEST_F(Sources, ARecordedChannelWithEventsServesAnEventParameter)
{
    CalcRegistry registry;
    const CalcParamInfo params[] = {{L"Events", 0, 0, CalcKindEventSource}};
    const CalcDescriptor descriptor{L"Count", L"", GUID{0x7E57AAAA, 0, 0, {}}, params, 1, {}, CalcOutputEvents,
                                    CalcKindEventSource, [](ICalcEnumClass2*, ULONG) -> ICalcEnum* { return nullptr; }};
    CalcClassObject object(descriptor);
    registry.register_class(descriptor.clsid, static_cast<ICalcEnumClass2*>(&object));
    CalcDocument engine(document, registry);
    const auto plan = engine.bind(L"Count(ch2)").plan;
    ASSERT_EQ(plan->sources[0]->output_kind, CalcKindEventSource);
    const auto stream = engine.open(*plan->sources[0], 0);
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    EXPECT_TRUE(events);
    registry.revoke_class(descriptor.clsid);
}

}  // namespace
}  // namespace kymora::calc
