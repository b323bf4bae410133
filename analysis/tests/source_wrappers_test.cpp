#include "analysis/event_wrapper.h"
#include "analysis/float_ex_wrapper.h"
#include "level_crossing.h"
#include "memory_sources.h"

#include "foundation/wide_string.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tavrin_test {
namespace {

using EEH3::EndTick;

std::vector<float> Ascending(std::size_t n)
{
    std::vector<float> values(n);
    std::iota(values.begin(), values.end(), 0.0f);
    return values;
}

TEST(FloatExWrapperTest, SeeksInsideItsBufferWithoutTouchingTheSource)
{
    auto* source = VectorFloatSource::Create(Ascending(3000));
    EEH3::FloatExWrapper cursor(source);
    ASSERT_TRUE(cursor.IsValid());
    EXPECT_EQ(source->reads, 1);
    cursor.SeekTo(500);
    EXPECT_EQ(cursor.Position(), 500);
    EXPECT_EQ(cursor.Value(), 500.0f);
    EXPECT_EQ(source->reads, 1);
    EXPECT_EQ(source->skips, 0);

    cursor.SeekTo(2000);
    ASSERT_TRUE(cursor.IsValid());
    EXPECT_EQ(cursor.Value(), 2000.0f);
    EXPECT_EQ(source->skips, 1);
    source->Release();
}

// The last sample before the end limit is delivered, also when a read would start at it.
TEST(FloatExWrapperTest, DeliversTheLastSampleBeforeTheEndLimit)
{
    for (LONG limit : {1024, 1025, 1500, 2048}) {
        SCOPED_TRACE(limit);
        auto* source = VectorFloatSource::Create(Ascending(3000));
        EEH3::FloatExWrapper cursor(source);
        cursor.SetEndLimit(limit);
        LONG count = 0;
        float last = -1.0f;
        for (bool valid = cursor.IsValid(); valid; valid = cursor.Next()) {
            last = cursor.Value();
            ++count;
        }
        EXPECT_EQ(count, limit);
        EXPECT_EQ(last, static_cast<float>(limit - 1));
        EXPECT_TRUE(cursor.Finished());
        EXPECT_FALSE(cursor.Ended());
        EXPECT_EQ(cursor.Position(), limit);
        // A larger limit and a seek to where it stopped go on from there.
        cursor.SetEndLimit(limit + 1);
        cursor.SeekTo(limit);
        ASSERT_TRUE(cursor.IsValid());
        EXPECT_EQ(cursor.Value(), static_cast<float>(limit));
        source->Release();
    }
}

TEST(FloatExWrapperTest, AMissingOrEmptySourceHasEndedAndAGrowingOneWaits)
{
    EEH3::FloatExWrapper missing(nullptr);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.Next());
    EXPECT_TRUE(missing.Ended());
    EXPECT_EQ(missing.Position(), EndTick);

    auto* empty = VectorFloatSource::Create({});
    EEH3::FloatExWrapper cursor(empty);
    EXPECT_FALSE(cursor.IsValid());
    EXPECT_TRUE(cursor.Ended());
    EXPECT_EQ(cursor.SavedPosition(), EndTick);
    empty->Release();

    auto* growing = VectorFloatSource::Create(Ascending(100));
    growing->available = 10;
    growing->growing = true;
    EEH3::FloatExWrapper live(growing);
    int read = 0;
    for (bool valid = live.IsValid(); valid; valid = live.Next())
        ++read;
    EXPECT_EQ(read, 10);
    EXPECT_FALSE(live.Finished());
    EXPECT_EQ(live.Position(), 10);
    growing->available = 100;
    ASSERT_TRUE(live.IsValid());
    EXPECT_EQ(live.Value(), 10.0f);
    growing->Release();
}

std::vector<VSKEventBase> EveryHundred(int n)
{
    std::vector<VSKEventBase> events;
    for (int k = 1; k <= n; ++k)
        events.push_back({100 * k, 0.0f, static_cast<double>(k)});
    return events;
}

TEST(EventWrapperTest, ReadsEightRecordsAtATimeAndSeeksInsideThemWithoutFetching)
{
    auto* source = VectorEventSource::Create(EveryHundred(20));
    EEH3::EventWrapperEx<VSKEventBase> cursor(source);
    ASSERT_TRUE(cursor.IsValid());
    EXPECT_EQ(cursor.Position(), 100);
    EXPECT_EQ(source->fetches, 1);
    cursor.SeekTo(450);
    EXPECT_EQ(cursor.Position(), 500);
    EXPECT_EQ(cursor.Record().value, 5.0);
    EXPECT_EQ(source->fetches, 1);
    int seen = 1;
    while (cursor.Next())
        ++seen;
    EXPECT_EQ(seen, 16);
    EXPECT_TRUE(cursor.Ended());
    EXPECT_EQ(cursor.Position(), EndTick);
    source->Release();
}

TEST(EventWrapperTest, StopsAtItsEndLimitAndAMissingSourceIsEmpty)
{
    auto* source = VectorEventSource::Create(EveryHundred(20));
    EEH3::EventWrapper cursor(source);
    cursor.SetEndLimit(350);
    int seen = 0;
    for (bool valid = cursor.IsValid(); valid; valid = cursor.Next())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(cursor.Finished());
    EXPECT_FALSE(cursor.Ended());
    source->Release();

    EEH3::EventWrapper missing(nullptr);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.Position(), EndTick);
}

// A level-crossing calculation started over `samples` samples that are 1 every 1000th tick from
// 1000 on and 0 between: an event every 1000 ticks. The caller releases `source`.
ComPtr<ICalcEnum> CrossingEveryThousandTicks(std::size_t samples, VectorFloatSource*& source)
{
    ComPtr<ICalcEnum> calc;
    EXPECT_EQ(LevelCrossingClass().CreateEnum(0, calc.ReleaseAndGetAddressOf()), S_OK);
    IVSKString* text = VSK::String(L"0\t0.5").GetInterface();
    calc->LoadSettings(text, nullptr);
    text->Release();
    std::vector<float> values(samples, 0.0f);
    for (std::size_t t = 1000; t < values.size(); t += 1000)
        values[t] = 1.0f;
    source = VectorFloatSource::Create(values);
    IUnknown* sources[] = {source};
    calc->Start(0, 1, sources, nullptr, 0.001, 0);
    return calc;
}

// The step after a chunk end goes on where the source calculation stopped, without making it
// resume its own scan from a kept state.
TEST(EventWrapperTest, GoesOnOverACalculationAtItsEndLimitWithoutMakingItRescan)
{
    VectorFloatSource* source = nullptr;
    const ComPtr<ICalcEnum> calc = CrossingEveryThousandTicks(300000, source);

    EEH3::EventWrapper cursor(calc.Get());
    int seen = 0;
    for (LONG limit : {150000, 300000}) {
        cursor.SetEndLimit(limit);
        cursor.SeekTo(cursor.Position());
        for (bool valid = cursor.IsValid(); valid; valid = cursor.Next())
            ++seen;
        EXPECT_EQ(cursor.Position(), limit);
    }
    EXPECT_EQ(seen, 299);
    EXPECT_LE(source->delivered, 300000);
    source->Release();
}

// A step that stops short of its saved cursor drops the buffer, and the next step seeks back to
// the cursor: a calculation whose last fill ended on that very event stands on it, having
// given it already, and must be asked for it again rather than read on past it.
TEST(EventWrapperTest, SeeksBackOntoTheLastEventOfAFillAfterDroppingIt)
{
    VectorFloatSource* source = nullptr;
    const ComPtr<ICalcEnum> calc = CrossingEveryThousandTicks(20000, source);

    // The first fill ends on the eighth event; the cursor stands on the seventh.
    EEH3::EventWrapper cursor(calc.Get());
    ASSERT_TRUE(cursor.IsValid());
    for (int k = 1; k < 7; ++k)
        ASSERT_TRUE(cursor.Next());
    ASSERT_EQ(cursor.Position(), 7000);
    const LONG eighth = 8000;

    cursor.SetEndLimit(eighth - 500);
    cursor.SeekTo(eighth);
    EXPECT_FALSE(cursor.IsValid());
    cursor.SetEndLimit(EndTick);
    cursor.SeekTo(eighth);
    ASSERT_TRUE(cursor.IsValid());
    EXPECT_EQ(cursor.Position(), eighth);
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.Position(), eighth + 1000);
    source->Release();
}

}  // namespace
}  // namespace tavrin_test
