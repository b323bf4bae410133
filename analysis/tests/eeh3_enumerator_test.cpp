/*
 * Exercises EEH3Enumerator through a level-crossing calculation, once directly over its COM
 * interfaces (Direct) and once from expressions evaluated on a document (ThroughEngine). Pulse
 * trains make the expected events plain arithmetic: Pulses builds the samples, Multiples the
 * ticks, and ReadAll drains an event stream and keeps how it ended. A calculation gets its
 * settings first, then its sources by Start, and only then is it read or searched. The `delivered`
 * counter of the memory source shows how many samples a search cost.
 */
#include "interface_query.h"
#include "level_crossing.h"
#include "memory_sources.h"

#include "foundation/host_seams.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/prefixed_units.h"
#include "kymora/document.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin_test {
namespace {

using EEH3::EndTick;

// A pulse of 1 every `period` ticks (none at tick 0): the level 0.5 is crossed at each.
std::vector<float> Pulses(std::size_t length, std::size_t period)
{
    std::vector<float> samples(length, 0.0f);
    for (std::size_t t = period; t < length; t += period)
        samples[t] = 1.0f;
    return samples;
}

// The ticks Pulses(…, period) has in [from, below). `from` is rounded up to a multiple: 250500
// with period 1000 gives 251499 / 1000 * 1000 = 251000. Tick 0 is left out because Pulses puts no
// pulse there.
std::vector<LONG> Multiples(LONG period, LONG from, LONG below)
{
    std::vector<LONG> ticks;
    for (LONG t = (from + period - 1) / period * period; t < below; t += period)
        if (t > 0)
            ticks.push_back(t);
    return ticks;
}

// How a read ended matters as much as its ticks: `last` is S_FALSE when the stream is finished and
// S_OK when it merely stopped at `end` or ran out of data that may still grow.
struct Read {
    std::vector<LONG> ticks;
    HRESULT last = S_OK;
    LONG position = 0;
};

// Calls Next() until it returns something other than S_OK, or gives nothing with the position at
// `end`. A `perCall` of 1 forces a separate call for each event, which tests that the scan's state
// survives between calls.
Read ReadAll(IEnumEventEx* events, ULONG perCall = 16, LONG end = EndTick)
{
    Read read;
    std::vector<VSKEventBase> buffer(perCall);
    // Bounds the loop for a stream that keeps answering S_OK without events and without reaching
    // `end`.
    for (int guard = 0; guard < 100000; ++guard) {
        ULONG count = 0;
        read.last = events->Next(perCall * sizeof(VSKEventBase), end, buffer.data(), &count, &read.position);
        for (ULONG i = 0; i < count; ++i) {
            // The crossing is expected on the pulse's own sample, not interpolated between it and
            // the zero before it.
            EXPECT_EQ(buffer[i].value, 1.0);
            EXPECT_EQ(buffer[i].fraction, 0.0f);
            read.ticks.push_back(buffer[i].tick);
        }
        if (read.last != S_OK || (count == 0 && read.position >= end))
            break;
    }
    return read;
}

// The caller owns the returned reference and must Release() it; it outlives the temporary string
// object.
IVSKString* Text(const wchar_t* text) { return VSK::String(text).GetInterface(); }

// The calculation made through its class object and started on memory sources.
class Direct {
public:
    // Settings are loaded before any Start(). `events_` is a second interface on the same object
    // as `calc_`, so both act on one position.
    explicit Direct(const wchar_t* settings = L"0\t0.5")
    {
        EXPECT_EQ(LevelCrossingClass().CreateEnum(0, calc_.ReleaseAndGetAddressOf()), S_OK);
        Load(settings);
        events_ = As<IEnumEventEx>(calc_.Get(), IID_IEnumEventEx);
    }
    void Load(const wchar_t* settings)
    {
        IVSKString* text = Text(settings);
        ULONG kind = 0;
        EXPECT_EQ(calc_->LoadSettings(text, &kind), S_OK);
        EXPECT_EQ(kind, CalcKindEventSource);
        text->Release();
    }
    // The returned pointer is borrowed from `source_`: it lets a test steer or count the reads,
    // and must not be used after another Start() on this object, which replaces the source. The
    // tick period is 0.001, that is 1000 ticks per second.
    VectorFloatSource* Start(std::vector<float> samples, LONG record = 0, ULONG flags = 0)
    {
        source_.Attach(VectorFloatSource::Create(std::move(samples)));
        IUnknown* sources[] = {source_.Get()};
        EXPECT_EQ(calc_->Start(record, 1, sources, nullptr, 0.001, flags), S_OK);
        // The downcast holds because `source_` is only ever set here, to a VectorFloatSource.
        return static_cast<VectorFloatSource*>(source_.Get());
    }
    ICalcEnum* calc() const { return calc_.Get(); }
    IEnumEventEx* events() const { return events_.Get(); }
    LONG Position() const
    {
        LONG position = 0;
        events_->GetPosition(&position);
        return position;
    }

private:
    ComPtr<ICalcEnum> calc_;
    ComPtr<IEnumEventEx> events_;
    ComPtr<IEnumFloatEx> source_;
};

// Records of a document read through the engine, from an expression.
class ThroughEngine : public ::testing::Test {
protected:
    ThroughEngine()
    {
        // The class must be registered before an expression naming it is bound. The registry is a
        // singleton, so each test's new fixture registers it again under the same GUID.
        kymora::calc::CalcRegistry::instance().register_class(LevelCrossingGuid, &LevelCrossingClass());
        document.add_channel(L"Pressure", L"mmHg");
        document.add_record(0.0, 0.001);
        // Record 0 has pulses at 1000 to 349000, record 1 at 300 to 19800, and record 2 stays
        // without samples for the empty-source test.
        document.append_samples(0, 0, Pulses(350000, 1000));
        document.add_record(0.0, 0.001);
        document.append_samples(1, 0, Pulses(20000, 300));
        document.add_record(0.0, 0.001);
    }

    Read Evaluate(const std::wstring& expression, std::size_t record = 0)
    {
        const ComPtr<IUnknown> stream = engine.open(*engine.bind(expression).plan, record);
        // `stream` holds the calculation, and the temporary pointer from As() lives until
        // ReadAll() has returned.
        return ReadAll(As<IEnumEventEx>(stream.Get(), IID_IEnumEventEx).Get());
    }

    kymora::Document document;
    // Must stay declared after `document`: members are constructed in declaration order, and the
    // engine is built from the document.
    kymora::calc::CalcDocument engine{document};
};

TEST_F(ThroughEngine, RunsFromAnExpressionByNameOrAlias)
{
    const Read read = Evaluate(L"LevelCrossing(ch1, 0.5)");
    EXPECT_EQ(read.ticks, Multiples(1000, 0, 350000));
    EXPECT_EQ(read.last, S_FALSE);
    EXPECT_EQ(read.position, EndTick);
    EXPECT_EQ(Evaluate(L"levelx(ch1, 0.5)", 1).ticks, Multiples(300, 0, 20000));
}

// Limits are LimitStart Record, LimitStart Tick, LimitEnd Record, LimitEnd Tick.
TEST_F(ThroughEngine, LimitsShapeTheWindowOfEachRecord)
{
    // The start tick is inclusive and the end tick exclusive, each applying only in the record
    // named with it: 2000 to 10000 on record 0 gives 2000 up to 9000.
    const struct {
        const wchar_t* limits;
        std::size_t record;
        std::vector<LONG> ticks;
    } cases[] = {
        {L"0, 2000, 0, 10000", 0, Multiples(1000, 2000, 10000)},
        {L"-1, -1, -1, -1", 0, Multiples(1000, 0, 350000)},
        {L"0, 0, 0, 0", 0, Multiples(1000, 0, 350000)},  // four zeros: no limits
        {L"1, 0, 1, 5000", 0, {}},                        // before the start record
        {L"1, 0, 1, 5000", 1, Multiples(300, 0, 5000)},
        {L"0, 0, 0, 5000", 1, {}},                        // after the end record
        {L"0, 250500, 0, 2147483647", 0, Multiples(1000, 250500, 350000)},
        {L"0, 250500, 1, 2147483647", 1, Multiples(300, 0, 20000)},  // start tick on record 0 only
        {L"0, 0, 0, 3001", 0, {1000, 2000, 3000}},        // the last tick before the end limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limits << " record " << c.record);
        EXPECT_EQ(Evaluate(std::wstring(L"LevelCrossing(ch1, 0.5, ") + c.limits + L")", c.record).ticks, c.ticks);
    }
}

TEST_F(ThroughEngine, AMissingOrEmptySourceFinishesTheCalculation)
{
    // The engine refuses a call without its source; started without one, it is finished.
    auto* calc = new EEH3::EEH3Enumerator<LevelCrossing, 0>(&LevelCrossingClass(), 0);
    calc->Start(0, 0, nullptr, nullptr, 0.001, 0);
    // Both ways of having nothing to read must look alike to the caller: no events, S_FALSE and a
    // position at EndTick.
    for (const Read& read : {ReadAll(calc), Evaluate(L"LevelCrossing(ch1, 0.5)", 2)}) {
        EXPECT_TRUE(read.ticks.empty());
        EXPECT_EQ(read.last, S_FALSE);
        EXPECT_EQ(read.position, EndTick);
    }
    calc->Release();
}

// Unlike the expression with four zeros above, which gives every pulse, zeros loaded straight into
// this enumerator are taken literally: on record 0 the window from 0 up to 0 is empty, and record
// 1 lies after the end record.
TEST(EEH3EnumeratorTest, AnAnalyzerWithFourZeroLimitsHasAnEmptyWindowInEveryRecord)
{
    using Analyzer = EEH3::EEH3Enumerator<LevelCrossing, 0>;
    for (LONG record : {0, 1}) {
        auto* calc = new Analyzer(&LevelCrossingClass(), 0);
        IVSKString* text = Text(L"0\t0.5\t0\t0\t0\t0");
        calc->LoadSettings(text, nullptr);
        text->Release();
        ComPtr<IEnumFloatEx> source;
        source.Attach(VectorFloatSource::Create(Pulses(5000, 1000)));
        IUnknown* sources[] = {source.Get()};
        calc->Start(record, 1, sources, nullptr, 0.001, 0);
        const Read read = ReadAll(calc);
        EXPECT_TRUE(read.ticks.empty());
        EXPECT_EQ(read.last, S_FALSE);
        calc->Release();
    }
}

// Saving normalises the text: any white space becomes a tab, the tick 1.4 becomes 1, a negative
// end record becomes 2147483647, and so does 2.14748e+09, the largest LONG rounded to six digits.
// Empty text gives level 0 and limits that cut nothing off. Saving and loading again must change
// nothing more.
TEST(EEH3EnumeratorTest, SavedSettingsReloadExactly)
{
    const struct {
        const wchar_t* loaded;
        const wchar_t* saved;
    } cases[] = {
        {L"7\t0.3\t0\t1234567\t0\t2147483647", L"7\t0.3\t0\t1234567\t0\t2147483647"},
        {L"0\t-2.5\t3\t1.4\t-7\t2147483647.2", L"0\t-2.5\t3\t1\t2147483647\t2147483647"},
        {L"0 1e-07\n1 2 3 4", L"0\t1e-07\t1\t2\t3\t4"},
        {L"0\t0.5\t0\t0\t2.14748e+09\t2.14748e+09", L"0\t0.5\t0\t0\t2147483647\t2147483647"},
        {L"", L"0\t0\t0\t0\t2147483647\t2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loaded);
        Direct direct(c.loaded);
        IVSKString* saved = nullptr;
        ASSERT_EQ(direct.calc()->SaveSettings(&saved), S_OK);
        EXPECT_EQ(std::wstring(saved->GetText()), c.saved);
        // The text reloads to the same values.
        Direct again(saved->GetText());
        IVSKString* resaved = nullptr;
        again.calc()->SaveSettings(&resaved);
        EXPECT_EQ(std::wstring(resaved->GetText()), c.saved);
        saved->Release();
        resaved->Release();
    }
    Direct nothing;
    ULONG kind = 0;
    // Null settings are accepted, and the kind is still reported.
    EXPECT_EQ(nothing.calc()->LoadSettings(nullptr, &kind), S_OK);
    EXPECT_EQ(kind, CalcKindEventSource);
}

TEST(EEH3EnumeratorTest, ABufferTooSmallForARecordRunsNoStepAndLosesNoEvent)
{
    Direct direct;
    direct.Start(Pulses(5000, 1000));
    VSKEventBase buffer[2]{};
    // Nonsense start values prove that the call writes both outputs even when it gives no event.
    ULONG count = 9;
    LONG position = -9;
    EXPECT_EQ(direct.events()->Next(sizeof(VSKEventBase) - 1, EndTick, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(buffer[0].tick, 0);
    // Four events, as the multiple 5000 would lie just past the last sample.
    EXPECT_EQ(ReadAll(direct.events(), 1).ticks, (std::vector<LONG>{1000, 2000, 3000, 4000}));
}

TEST(EEH3EnumeratorTest, StartLetsTheOldSourcesAndScanGo)
{
    Direct direct;
    direct.Start(Pulses(5000, 1000));
    // Stops the scan halfway through the first source, so that leftovers from it would show in the
    // next read.
    EXPECT_EQ(ReadAll(direct.events(), 1, 1500).ticks, std::vector<LONG>{1000});
    // Another record without DetachSources: only its own source is read, from its start.
    direct.Start(Pulses(2000, 300), 1);
    EXPECT_EQ(ReadAll(direct.events()).ticks, Multiples(300, 0, 2000));
    // And back to record 0 after the host detached and sought first.
    direct.calc()->DetachSources();
    // The seek happens while no source is attached; Start() must still read the new source from
    // its beginning.
    direct.calc()->SetPosition(0);
    direct.Start(Pulses(5000, 1000));
    EXPECT_EQ(ReadAll(direct.events()).ticks, Multiples(1000, 0, 5000));
}

TEST(EEH3EnumeratorTest, SetPositionBelowTheStartTickOfTheStartRecordStartsThere)
{
    Direct direct(L"0\t0.5\t0\t2500\t0\t2147483647");
    direct.Start(Pulses(5000, 1000));
    // 100 lies before the start limit, so the position is raised to 2500.
    direct.calc()->SetPosition(100);
    EXPECT_EQ(direct.Position(), 2500);
    // An end at or below the position takes nothing.
    VSKEventBase buffer[4]{};
    ULONG count = 9;
    LONG position = 0;
    // An empty interval is no end of stream, hence S_OK and not S_FALSE; the events after it are
    // still given below.
    EXPECT_EQ(direct.events()->Next(sizeof buffer, 2500, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(position, 2500);
    EXPECT_EQ(ReadAll(direct.events()).ticks, (std::vector<LONG>{3000, 4000}));
}

// A search far into a long record resumes from the state kept at the chunk before it.
TEST(EEH3EnumeratorTest, FindsFarIntoALongRecordWithoutRescanningFromItsStart)
{
    Direct direct;
    VectorFloatSource* source = direct.Start(Pulses(3500000, 1000));
    // Nothing has been scanned yet, so this first search has to read the record from its start and
    // keeps states on the way. The later ones profit from them.
    EXPECT_EQ(direct.events()->Find(0, 3400500, 0, EndTick), S_OK);
    EXPECT_EQ(direct.Position(), 3401000);
    EXPECT_GE(source->delivered, 3400000);

    const struct {
        ULONG backward;
        LONG from;
        LONG found;
    } searches[] = {{1, 3350000, 3349000}, {0, 50500, 51000}, {0, 1234567, 1235000}, {1, 2000001, 2000000}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.from);
        // Reset so that the count is this search's own: at most 102048 samples, where the first
        // search took at least 3400000.
        source->delivered = 0;
        EXPECT_EQ(direct.events()->Find(s.backward, s.from, 0, EndTick), S_OK);
        EXPECT_EQ(direct.Position(), s.found);
        EXPECT_LE(source->delivered, 100000 + 2048);
    }
}

TEST(EEH3EnumeratorTest, FindsBackwardsAcrossManyEmptyChunks)
{
    std::vector<float> samples(350000, 0.0f);
    samples[1000] = samples[345000] = 1.0f;
    Direct direct;
    direct.Start(samples);
    EXPECT_EQ(direct.events()->Find(1, 340000, 0, EndTick), S_OK);
    EXPECT_EQ(direct.Position(), 1000);
    // Find() leaves the event it found pending, so reading starts with 1000 itself and goes on to
    // 345000.
    EXPECT_EQ(ReadAll(direct.events()).ticks, (std::vector<LONG>{1000, 345000}));
    // The third argument is the lower bound of the search: the pulse at 1000 lies below 2000. In
    // the next call a backward search excludes its own start tick.
    EXPECT_EQ(direct.events()->Find(1, 340000, 2000, EndTick), S_FALSE);
    EXPECT_EQ(direct.events()->Find(1, 1000, 0, EndTick), S_FALSE);
}

// From far beyond the data, the search steps back over the empty chunks it has already seen
// instead of rescanning the record's last one for each chunk number below `from`.
TEST(EEH3EnumeratorTest, FindsBackwardsFromFarBeyondTheDataInOnePass)
{
    std::vector<float> samples(350000, 0.0f);
    samples[1000] = 1.0f;
    Direct direct;
    VectorFloatSource* source = direct.Start(samples);
    EXPECT_EQ(direct.events()->Find(1, 2000000000, 0, EndTick), S_OK);
    EXPECT_EQ(direct.Position(), 1000);
    // Allows two passes over the data at most, however far beyond it the search begins.
    EXPECT_LE(source->delivered, 2 * 350000);
}

// The record's first kept state is at its start tick; a search before it in the same chunk
// starts from a fresh state at the chunk's first tick, never from a later one.
TEST(EEH3EnumeratorTest, ASearchRestartsFromAKeptStateAtOrBeforeItsTick)
{
    Direct direct(L"0\t0.5\t0\t250500\t0\t2147483647");
    direct.Start(Pulses(500000, 1000));
    // Reading the whole record first leaves kept states behind, which the searches below could
    // wrongly start from.
    EXPECT_EQ(ReadAll(direct.events()).ticks, Multiples(1000, 250500, 500000));
    for (LONG from : {250600, 250499, 120000, 299999, 300000, 300001}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(direct.events()->Find(0, from, 0, EndTick), S_OK);
        // A forward search includes its start tick: 300000 finds 300000, while 300001 gives
        // 301000. Starts before the window, such as 120000, find its first pulse, 251000.
        EXPECT_EQ(direct.Position(), std::max<LONG>(251000, (from + 999) / 1000 * 1000));
    }
}

TEST(EEH3EnumeratorTest, OnlineNextGivesWhatThereIsAndGoesOnAsDataArrive)
{
    Direct direct;
    VectorFloatSource* source = direct.Start(Pulses(10000, 1000), 0, CalcStartOnline);
    // Set after Start() but before the first read, so the calculation sees only 2500 of the 10000
    // samples at first.
    source->growing = true;
    source->available = 2500;
    Read read = ReadAll(direct.events());
    EXPECT_EQ(read.ticks, (std::vector<LONG>{1000, 2000}));
    // S_OK with no more events means that data may still come; S_FALSE follows once the source has
    // stopped growing and is used up.
    EXPECT_EQ(read.last, S_OK);
    source->available = 6000;
    EXPECT_EQ(ReadAll(direct.events()).ticks, (std::vector<LONG>{3000, 4000, 5000}));
    source->available = 10000;
    source->growing = false;
    read = ReadAll(direct.events());
    EXPECT_EQ(read.ticks, (std::vector<LONG>{6000, 7000, 8000, 9000}));
    EXPECT_EQ(read.last, S_FALSE);
}

TEST(EEH3EnumeratorTest, ACloneHasNoSourcesUntilStartedButKeepsThePendingEvent)
{
    Direct direct;
    direct.Start(Pulses(5000, 1000));
    // Leaves the event at 3000 pending, and the clone takes a copy of it. Reading the clone must
    // not use up the original's, which still gives 3000 and then 4000.
    ASSERT_EQ(direct.events()->Find(0, 2500, 0, EndTick), S_OK);
    ComPtr<IEnumEventEx> copy;
    ASSERT_EQ(direct.events()->Clone(copy.ReleaseAndGetAddressOf()), S_OK);
    const Read read = ReadAll(copy.Get());
    EXPECT_EQ(read.ticks, std::vector<LONG>{3000});
    EXPECT_EQ(read.last, S_FALSE);
    EXPECT_EQ(ReadAll(direct.events()).ticks, (std::vector<LONG>{3000, 4000}));
}

TEST(EEH3EnumeratorTest, AnswersItsTickPeriodUnitsTimeBaseAndInputKinds)
{
    VSK::HostSeams::SetObjectFactoryGetter(kymora::calc::prefixed_unit_factory);
    Direct direct;
    CalcStreamInfo info;
    EXPECT_EQ(direct.calc()->GetTimeBase(&info), S_OK);
    // Before Start() there is no tick period, so the time base is 1/1; a period of 0.001 turns it
    // into 1/1000.
    EXPECT_EQ(info, (CalcStreamInfo{1, 1, 0}));
    direct.Start(Pulses(10, 5));
    EXPECT_EQ(direct.calc()->GetTimeBase(&info), S_OK);
    EXPECT_EQ(info, (CalcStreamInfo{1, 1000, 0}));

    double period = 0.0;
    IUnitName* units = nullptr;
    EXPECT_EQ(direct.calc()->GetTickInfo(&period, &units), S_OK);
    EXPECT_EQ(period, 0.001);
    ASSERT_NE(units, nullptr);
    IVSKString* text = nullptr;
    units->GetText(&text);
    EXPECT_EQ(std::wstring(text->GetText()), L"?");
    text->Release();
    units->Release();

    ULONG kind = 7;
    direct.calc()->GetInputKindMask(0, 1, &kind);
    EXPECT_EQ(kind, CalcKindEventSource);
    direct.calc()->GetInputKindMask(0, 0, &kind);
    EXPECT_EQ(kind, 0u);
}

// An outer object that counts the references the aggregate passes on to it.
class Outer final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // By the COM rules of aggregation the outer object answers for IUnknown itself; other
        // interfaces come from the inner object, and their AddRef and Release arrive here.
        if (iid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        return inner->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return ++count; }
    // Never deletes: the object lives on the test's stack, and the count, starting at 1 for the
    // test itself, is only watched.
    ULONG Release() override { return --count; }

    // The aggregate's own, non-delegating IUnknown; the test owns this reference and releases it
    // last.
    IUnknown* inner = nullptr;
    ULONG count = 1;
};

TEST(EEH3EnumeratorTest, AggregatedItDelegatesToItsOuterAndClonesAsAnAggregate)
{
    Outer outer;
    ASSERT_EQ(LevelCrossingClass().CreateAggregatedEnum(&outer, 0, &outer.inner), S_OK);
    ComPtr<ICalcEnum> calc;
    ASSERT_EQ(outer.QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(calc.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(outer.count, 2u);
    ComPtr<IEnumEventEx> events = As<IEnumEventEx>(calc.Get(), IID_IEnumEventEx);
    EXPECT_EQ(outer.count, 3u);

    ComPtr<IUnknown> copy;
    ASSERT_EQ(calc->Clone(nullptr, copy.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(As<IEnumEventEx>(copy.Get(), IID_IEnumEventEx));
    // Still 3 while `copy` is alive: the clone holds no reference to this outer object.
    EXPECT_EQ(outer.count, 3u);

    events = nullptr;
    calc = nullptr;
    EXPECT_EQ(outer.count, 1u);
    // Must follow the release of `calc` and `events`: their references are counted by the outer
    // object, so they do not keep the inner one alive, and this call destroys it.
    EXPECT_EQ(outer.inner->Release(), 0u);
}

}  // namespace
}  // namespace tavrin_test
