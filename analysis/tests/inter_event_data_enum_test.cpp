/*
 * Checks an enumerator that cuts a sample stream at event ticks, passes each complete interval
 * between two events to TransformInterval and serves the results as a stream of the same length,
 * with a fill value elsewhere. Started connects it to a sample source and an event source and
 * gives up the caller's references, Read collects what it yields as bit patterns, and Expected
 * computes the same from the ticks alone. The sources read either a Recording, which has to
 * outlive them, or lists in memory that a test can change while the stream is running.
 */
#include "analysis/calc_enum_agg.h"
#include "analysis/inter_event_data_enum.h"
#include "item_list_source.h"
#include "memory_sources.h"

#include "kymora/calc/channel_events.h"
#include "kymora/calc/channel_source.h"
#include "kymora/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace tavrin_test {
namespace {

using InterEventEnums::InterEventDataEnumBase;

// Reverses each interval, so a sample taken from the wrong interval or the wrong place in it
// shows.
class Reversing final : public InterEventDataEnumBase {
public:
    using InterEventDataEnumBase::InterEventDataEnumBase;

protected:
    // The output must have one value for each sample of the interval. For the samples 100 to 249
    // it begins with 249 and ends with 100.
    void TransformInterval(const std::vector<float>& samples, std::vector<float>& output) override
    {
        output.assign(samples.rbegin(), samples.rend());
    }
};

// A bit pattern, so results are compared as bits; that works for any pattern, even a NaN, which no
// float comparison would match.
constexpr std::uint32_t Fill = InterEventDataEnumBase::FillBits;

// The samples 0, 1, 2, ... as channel 1 and events at `ticks` on channel 2 of one record.
class Recording {
public:
    Recording(LONG length, const std::vector<LONG>& ticks)
    {
        document_.add_channel(L"Pressure", L"mmHg");
        kymora::Channel& events = document_.add_channel(L"Beats", L"");
        document_.add_record(0.0, 0.001);
        std::vector<float> samples(static_cast<std::size_t>(length));
        // Each sample equals its own tick, so a value that comes out tells where it was taken
        // from. Float holds whole numbers exactly up to 2^24, far above the lengths used here.
        for (LONG t = 0; t < length; ++t)
            samples[static_cast<std::size_t>(t)] = static_cast<float>(t);
        document_.append_samples(0, 0, samples);
        for (LONG tick : ticks) {
            VSKEventBase head{tick, 0.0f, 1.0};
            // The tick is stored twice, as the event's position and at the head of its data, and
            // the two have to agree.
            kymora::Event event{{0, tick}, std::vector<std::byte>(sizeof head)};
            std::memcpy(event.data.data(), &head, sizeof head);
            events.add_event(std::move(event));
        }
    }

    // Each call makes a new source that the caller has to release, and that reads document_ for as
    // long as it lives.
    IUnknown* Samples() const { return kymora::calc::ChannelSource::create(document_, 0, 0, false); }
    IUnknown* Events() const { return kymora::calc::ChannelEventSource::create(document_, 0, 1); }

private:
    kymora::Document document_;
};

// What a reversing enumerator gives at each tick of a ramp cut at `ticks` (ascending).
std::vector<std::uint32_t> Expected(LONG length, const std::vector<LONG>& ticks)
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(length), Fill);
    // Within [a, b) a reversed ramp has a + b - 1 - t at tick t: between 100 and 250, tick 100
    // gives 249 and tick 249 gives 100. The last tick opens no interval, so fewer than two ticks
    // leave only fill.
    for (std::size_t i = 0; i + 1 < ticks.size(); ++i)
        for (LONG t = ticks[i]; t < ticks[i + 1]; ++t)
            out[static_cast<std::size_t>(t)] = std::bit_cast<std::uint32_t>(static_cast<float>(ticks[i] + ticks[i + 1] - 1 - t));
    return out;
}

// Starts an enumerator on the two sources, each given with its own reference (adopted).
template <class E = Reversing>
E* Started(IUnknown* samples, IUnknown* events, HRESULT expected = S_OK)
{
    // Made with one reference, which passes to the calling test.
    auto* calculation = new E(nullptr, 0);
    IUnknown* sources[] = {samples, events};
    // Samples come first and events second; the enumerator tells its sources apart by this order.
    EXPECT_EQ(calculation->Start(0, 2, sources, nullptr, 0.001, 0), expected);
    if (samples != nullptr)
        samples->Release();
    // After this only the enumerator keeps the sources alive, so a test may go on using a list it
    // passed in just as long as the calculation holds it.
    if (events != nullptr)
        events->Release();
    return calculation;
}

std::vector<std::uint32_t> Read(IEnumFloatEx* values, ULONG perCall, std::size_t limit = 1u << 20)
{
    std::vector<std::uint32_t> out;
    std::vector<float> buffer(perCall);
    // The limit is looked at between calls only, so a limit that perCall does not divide is
    // overshot: 7 per call with a limit of 10 can return 14.
    while (out.size() < limit) {
        ULONG fetched = 0;
        const HRESULT hr = values->Next(perCall, buffer.data(), &fetched);
        for (ULONG i = 0; i < fetched; ++i)
            out.push_back(std::bit_cast<std::uint32_t>(buffer[i]));
        // Checked after the values are stored, so what a last, short read delivers still counts.
        if (hr != S_OK || fetched == 0)
            break;
    }
    return out;
}

TEST(InterEventDataEnum, SamplesOutsideCompleteIntervalsReadAsTheFillValue)
{
    const std::vector<LONG> ticks = {100, 250, 400};
    Recording recording(1000, ticks);
    auto* calculation = Started<InterEventDataEnumBase>(recording.Samples(), recording.Events());
    std::vector<float> out(1000);
    ULONG fetched = 0;
    // One call has to cross everything: the fill before 100, both intervals and the fill from 400
    // on.
    EXPECT_EQ(calculation->Next(1000, out.data(), &fetched), S_OK);
    ASSERT_EQ(fetched, 1000u);
    for (LONG t = 0; t < 1000; ++t) {
        SCOPED_TRACE(t);
        // Intervals are half open. Tick 250 belongs to the second one, and 400 opens an interval
        // that no event closes, so it already reads as fill.
        if (t >= 100 && t < 400)
            EXPECT_EQ(out[static_cast<std::size_t>(t)], static_cast<float>(t));  // the base copies
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(out[static_cast<std::size_t>(t)]), Fill);
    }
    LONG position = 0;
    calculation->GetPosition(&position);
    EXPECT_EQ(position, 1000);
    // At the end of the samples: nothing more, and said so.
    EXPECT_EQ(calculation->Next(10, out.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    calculation->Release();
}

TEST(InterEventDataEnum, ReadsTheSameInBlocksOfAnySize)
{
    // The events at 400 and 401 enclose a single sample, the shortest interval there can be.
    const std::vector<LONG> ticks = {100, 250, 400, 401, 977};
    Recording recording(1000, ticks);
    // The intervals from 100 and from 250 are 150 long, so 149 and 150 are a block just too short
    // for one and a block that fits exactly; 4096 asks for more than there is.
    for (ULONG perCall : {1u, 7u, 10u, 149u, 150u, 1000u, 4096u}) {
        SCOPED_TRACE(perCall);
        auto* calculation = Started(recording.Samples(), recording.Events());
        EXPECT_EQ(Read(calculation, perCall), Expected(1000, ticks));
        calculation->Release();
    }
}

// A skip or a seek may land inside an interval: the values read from there are those a reading
// from the start gives there, in either direction.
TEST(InterEventDataEnum, ResumesInsideAnIntervalAfterSkipOrSeek)
{
    // The event on tick 0 leaves no fill in front, so a move back to the very start lands on an
    // interval too.
    const std::vector<LONG> ticks = {0, 100, 250, 400};
    Recording recording(1000, ticks);
    const auto all = Expected(1000, ticks);
    auto* calculation = Started(recording.Samples(), recording.Events());
    std::vector<float> some(130);
    ULONG fetched = 0;
    calculation->Next(130, some.data(), &fetched);  // now inside [100, 250), gathered to 250
    // From 130, the target 170 lies in the interval already gathered and 50 in the one before it.
    // 399 is the last tick of the last interval, 400 the first fill after it, and 999 the last
    // sample.
    for (LONG target : {170, 50, 300, 399, 400, 999, 100, 0}) {
        SCOPED_TRACE(target);
        LONG at = 0;
        calculation->GetPosition(&at);
        LONG skipped = 0;
        // The first round skips 170 - 130 = 40 ahead. Each later one starts at 1000, where the
        // reading before it ended, so the target 50 is a skip of -950.
        EXPECT_EQ(calculation->Skip(target - at, &skipped), S_OK);
        EXPECT_EQ(skipped, target - at);
        // Three calls of 40 make up the 120. Near the end the samples run out first: from 999
        // there is a single value.
        EXPECT_EQ(Read(calculation, 40, 120), std::vector<std::uint32_t>(all.begin() + target, all.begin() + std::min(1000, target + 120)));
        // The same place again by absolute position, after the reading has moved past it.
        EXPECT_EQ(calculation->SetPosition(target), S_OK);
        EXPECT_EQ(Read(calculation, 1000), std::vector<std::uint32_t>(all.begin() + target, all.end()));
    }
    calculation->Release();
}

TEST(InterEventDataEnum, RefusesWrongSourceCountsMissingSourcesAndMismatchedTimeBases)
{
    Recording recording(100, {10, 20});
    auto* calculation = new InterEventDataEnumBase(nullptr, 0);
    IUnknown* samples = recording.Samples();
    IUnknown* events = recording.Events();
    IUnknown* three[] = {samples, events, samples};
    // Exactly two sources are taken; one more and one fewer are both refused, though the pointers
    // themselves are good.
    EXPECT_EQ(calculation->Start(0, 3, three, nullptr, 0.001, 0), E_FAIL);
    EXPECT_EQ(calculation->Start(0, 1, three, nullptr, 0.001, 0), E_FAIL);
    IUnknown* noEvents[] = {samples, nullptr};
    EXPECT_EQ(calculation->Start(0, 2, noEvents, nullptr, 0.001, 0), E_FAIL);
    IUnknown* noSamples[] = {nullptr, events};
    EXPECT_EQ(calculation->Start(0, 2, noSamples, nullptr, 0.001, 0), E_FAIL);
    // A sample stream cannot serve as the events, nor events as the samples.
    IUnknown* swapped[] = {events, samples};
    EXPECT_EQ(calculation->Start(0, 2, swapped, nullptr, 0.001, 0), E_FAIL);
    // Without sources nothing is read.
    float value = 0;
    ULONG fetched = 0;
    // Five refused starts leave the enumerator without sources, but it can still be started, as
    // the last Start here shows.
    EXPECT_EQ(calculation->Next(1, &value, &fetched), E_FAIL);

    VectorItemList* list = VectorItemList::Create({10, 20}, nullptr);
    // The second number differs from that of the samples. A mismatched time base is told apart
    // from a wrong or missing source by E_INVALIDARG in place of E_FAIL.
    list->timeBase = CalcStreamInfo{1, 2, 0};
    IUnknown* mismatched[] = {samples, list};
    EXPECT_EQ(calculation->Start(0, 2, mismatched, nullptr, 0.001, 0), E_INVALIDARG);
    // The offset is not part of the comparison.
    list->timeBase = CalcStreamInfo{1, 1, 55};
    EXPECT_EQ(calculation->Start(0, 2, mismatched, nullptr, 0.001, 0), S_OK);
    list->Release();
    samples->Release();
    events->Release();
    calculation->Release();
}

// An event at or before the start of the interval being opened opens none: it is passed over
// and the interval runs to the next later event.
TEST(InterEventDataEnum, PassesOverEventsAtOrBeforeTheIntervalStart)
{
    Recording recording(600, {});
    CountedObject object;
    // 100 opens an interval and its repeat is passed over; 250 closes it and opens the next, for
    // which 180 is too early and the second 250 falls on the start; 400 closes that. What remains
    // is the cut at 100, 250 and 400.
    VectorItemList* list = VectorItemList::Create({100, 100, 250, 180, 250, 400}, &object);
    auto* calculation = Started(recording.Samples(), list);
    EXPECT_EQ(Read(calculation, 64), Expected(600, {100, 250, 400}));
    // The enumerator may still hold items at the end of the reading, so the count is looked at
    // only after the sources are let go.
    calculation->DetachSources();
    EXPECT_EQ(object.count, 0u) << "every item's object is given back";
    calculation->Release();
}

TEST(InterEventDataEnum, AnItemListCutsAsAnEventStreamDoes)
{
    const std::vector<LONG> ticks = {5, 90, 91, 300, 512};
    Recording recording(700, ticks);
    CountedObject object;
    // Only the kind of event source differs from the earlier tests; the expected values follow
    // from the ticks in the same way.
    auto* calculation = Started(recording.Samples(), VectorItemList::Create(ticks, &object));
    EXPECT_EQ(Read(calculation, 13), Expected(700, ticks));
    calculation->Release();
    // Here the last Release alone gives the items back, without DetachSources before it.
    EXPECT_EQ(object.count, 0u);
}

// Online: the events come later than the samples. A read stops where the events end for now
// and goes on once more have come; nothing is filled that a later event would cut.
TEST(InterEventDataEnum, WaitsForEventsThatHaveNotComeYet)
{
    std::vector<float> ramp(500);
    for (std::size_t t = 0; t < ramp.size(); ++t)
        ramp[t] = static_cast<float>(t);
    VectorFloatSource* samples = VectorFloatSource::Create(ramp);
    VectorItemList* source = VectorItemList::Create({50}, nullptr);
    // Says that the list may still grow. Otherwise its end would be final and everything after 50
    // would read as fill.
    source->more = true;
    source->timeBase = CalcStreamInfo{1, 1000, 0};  // as the sample source's
    auto* calculation = Started(samples, source);
    std::vector<float> out(500);
    ULONG fetched = 0;
    calculation->Next(500, out.data(), &fetched);
    EXPECT_EQ(fetched, 50u) << "only the samples before the first event are certain";
    // The list is still alive through the enumerator's reference, since Started released the one
    // the test had.
    source->ticks = {50, 120, 300};
    calculation->Next(450, out.data() + 50, &fetched);
    // Of the 450 asked for, 300 - 50 = 250 come: the intervals from 50 and from 120 are now
    // closed, while the one from 300 waits for its end.
    EXPECT_EQ(fetched, 250u);
    std::vector<std::uint32_t> bits;
    for (std::size_t t = 0; t < 300; ++t)
        bits.push_back(std::bit_cast<std::uint32_t>(out[t]));
    const auto expected = Expected(300, {50, 120, 300});
    EXPECT_EQ(bits, expected);
    calculation->Release();
}

TEST(InterEventDataEnum, KeepsItsSettingsTextAndClonesWithoutSources)
{
    auto* calculation = new InterEventDataEnumBase(nullptr, 0);
    // The interface has a reference of its own, so it outlives the temporary String and is
    // released after loading.
    IVSKString* text = VSK::String(L"3\t0.25").GetInterface();
    ULONG kind = 0;
    EXPECT_EQ(calculation->LoadSettings(text, &kind), S_OK);
    text->Release();
    EXPECT_EQ(kind, 0x20000000u);
    IVSKString* saved = nullptr;
    ASSERT_EQ(calculation->SaveSettings(&saved), S_OK);
    // The base gives the text back as it was loaded, tab included.
    EXPECT_STREQ(saved->GetText(), L"3\t0.25");
    saved->Release();

    IUnknown* copy = nullptr;
    // A clone takes the settings along but has to be given sources by its own Start.
    ASSERT_EQ(calculation->Clone(nullptr, &copy), S_OK);
    ICalcEnum* twin = nullptr;
    ASSERT_EQ(copy->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(&twin)), S_OK);
    // The twin holds a reference of its own from QueryInterface, so the copy lives on through it.
    copy->Release();
    ASSERT_EQ(twin->SaveSettings(&saved), S_OK);
    EXPECT_STREQ(saved->GetText(), L"3\t0.25");
    saved->Release();
    IEnumFloatEx* values = nullptr;
    ASSERT_EQ(twin->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(&values)), S_OK);
    float value = 0;
    ULONG fetched = 0;
    EXPECT_EQ(values->Next(1, &value, &fetched), E_FAIL) << "a clone has no sources";
    values->Release();
    twin->Release();
    calculation->Release();
}

TEST(InterEventDataEnum, AnswersItsKindsAndTakesVariables)
{
    auto* calculation = new InterEventDataEnumBase(nullptr, 0);
    ULONG value = 0;
    EXPECT_EQ(calculation->GetBlockLimit(&value), S_OK);
    EXPECT_EQ(value, 0x20008000u);
    EXPECT_EQ(calculation->GetDataKind(&value), S_OK);
    EXPECT_EQ(value, CalcDataKindValues);
    struct KindCase {
        ULONG flags;
        ULONG answer;
    };
    // 0x10000000 and 0x20000000 come back as given, alone or together, and low bits are dropped:
    // 0x30000005 answers 0x30000000. In the last two cases a higher bit is set and the answer is
    // 0x40000000 alone, even for 0x60000000, which also contains 0x20000000.
    for (const KindCase& c : {KindCase{0, 0}, KindCase{0x20000000, 0x20000000},
                              KindCase{0x10000000, 0x10000000}, KindCase{0x30000005, 0x30000000},
                              KindCase{0x80000000, 0x40000000}, KindCase{0x60000000, 0x40000000}}) {
        SCOPED_TRACE(c.flags);
        ULONG kind = 0;
        EXPECT_EQ(calculation->GetInputKindMask(0, c.flags, &kind), S_OK);
        EXPECT_EQ(kind, c.answer);
    }
    CalcStreamInfo info{7, 7, 7};
    EXPECT_EQ(calculation->GetTimeBase(&info), S_FALSE) << "no event side yet";

    IVSKSetCalcVariables* setter = nullptr;
    ASSERT_EQ(calculation->QueryInterface(IID_IVSKSetCalcVariables, reinterpret_cast<void**>(&setter)), S_OK);
    CountedObject variables;
    EXPECT_EQ(setter->SetCalcVariables(&variables), S_OK);
    // The calculation, not the setter interface, keeps the variables: the reference outlasts the
    // setter's Release and goes with the calculation.
    EXPECT_EQ(variables.count, 1u);
    setter->Release();
    calculation->Release();
    EXPECT_EQ(variables.count, 0u);
}

// Events past the end of the samples: the unfinished interval reads as the fill value and the
// stream still ends where the samples do.
TEST(InterEventDataEnum, AnIntervalCutShortByTheEndOfTheSamplesReadsAsTheFillValue)
{
    Recording recording(1000, {});
    // 64 does not divide 1000, so the last block holds only 40 values, while the other size takes
    // the whole record in one call.
    for (ULONG perCall : {64u, 1000u}) {
        SCOPED_TRACE(perCall);
        // The event at 1500 would close the interval from 250, but the samples end at 1000. Ticks
        // 250 to 999 therefore read as if 250 were the last event.
        auto* calculation = Started(recording.Samples(), VectorItemList::Create({100, 250, 1500, 1700}, nullptr));
        EXPECT_EQ(Read(calculation, perCall), Expected(1000, {100, 250}));
        LONG position = 0;
        calculation->GetPosition(&position);
        EXPECT_EQ(position, 1000);
        calculation->Release();
    }
}

// The sine fit is served as an aggregate: its sample stream clones as the aggregate, settings
// and all, and each interface reaches the calculation variables.
TEST(InterEventDataEnum, AnAggregateClonesItsSampleStreamAsOne)
{
    IUnknown* inner = CalcEnums::CalcEnumAgg<InterEventDataEnumBase>::Create(nullptr, nullptr, 0);
    ASSERT_NE(inner, nullptr);
    ICalcEnum* calculation = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(&calculation)), S_OK);
    IVSKString* text = VSK::String(L"7").GetInterface();
    ULONG kind = 0;
    calculation->LoadSettings(text, &kind);
    text->Release();
    IEnumFloatEx* values = nullptr;
    ASSERT_EQ(calculation->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(&values)), S_OK);
    IEnumFloatEx* copy = nullptr;
    // Cloned through the sample interface and not through ICalcEnum; the copy must still be the
    // whole aggregate, which the queries on it below show.
    ASSERT_EQ(values->Clone(&copy), S_OK);
    ICalcEnum* twin = nullptr;
    ASSERT_EQ(copy->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(&twin)), S_OK);
    IVSKString* saved = nullptr;
    ASSERT_EQ(twin->SaveSettings(&saved), S_OK);
    EXPECT_STREQ(saved->GetText(), L"7");
    saved->Release();
    IVSKSetCalcVariables* setter = nullptr;
    EXPECT_EQ(twin->QueryInterface(IID_IVSKSetCalcVariables, reinterpret_cast<void**>(&setter)), S_OK);
    // EXPECT_EQ does not end the test, so the pointer can be null here, and the remaining
    // references are still released.
    if (setter != nullptr)
        setter->Release();
    twin->Release();
    copy->Release();
    values->Release();
    calculation->Release();
    inner->Release();
}

}  // namespace
}  // namespace tavrin_test
