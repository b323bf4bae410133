/*
 * Runs the sample-valued built-ins on small in-memory sources and compares what they give tick by
 * tick. The table-driven tests go through evaluate, which wraps the inputs as sources, starts the
 * named calculation on them and reads it to its end. Other tests hold on to the started
 * calculation to seek, clone or feed it between reads. They query it for IEnumFloatEx, and the two
 * interfaces share one read position, so a seek through one moves the reads of the other.
 */
#include "calc_test_support.h"
#include "foundation/tests/allocation_watch.h"
#include "vector_source.h"

#include "kymora/calc/builtins/random_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kymora::calc {
namespace {

using test_support::VectorSource;

// Attach takes over the reference that create returns without adding one, so the source goes away
// with its last ComPtr.
ComPtr<VectorSource> vector_source(std::vector<float> values)
{
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(std::move(values)));
    return source;
}

std::vector<float> evaluate(const std::wstring& name, const std::wstring& settings,
                            std::vector<std::vector<float>> inputs, double dt = 0.001,
                            ULONG block = 128)
{
    // sources holds bare pointers; held keeps the objects behind them alive until read_all has
    // returned.
    std::vector<ComPtr<VectorSource>> held;
    std::vector<IUnknown*> sources;
    for (auto& input : inputs) {
        held.push_back(vector_source(std::move(input)));
        sources.push_back(held.back().Get());
    }
    return test_support::read_all(test_support::started(name, settings, sources, dt).Get(), block);
}

struct PointCase {
    const wchar_t* name;
    const wchar_t* settings;
    std::vector<std::vector<float>> inputs;
    std::vector<float> expected;
};

class Pointwise : public ::testing::TestWithParam<PointCase> {};

TEST_P(Pointwise, ComputesEachTick)
{
    const auto& c = GetParam();
    const auto values = evaluate(c.name, c.settings, c.inputs);
    ASSERT_EQ(values.size(), c.expected.size());
    // The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-6 for an expected
    // 0.1, 9e-5 for 90.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], c.expected[i], 1e-6 * std::max(1.0f, std::abs(c.expected[i]))) << i;
}

// As a float, twice this is not exactly pi, so its sine is about 1e-7 in size rather than 0, still
// inside the tolerance of the cases below.
constexpr float pi_2 = 1.57079632679f;

// The threshold cases pin the boundary: a sample equal to the level counts as reaching it, so at
// 125 the sample 125 gives 1 and 124.999 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pointwise,
    ::testing::Values(
        PointCase{L"sin", L"", {{0, pi_2, -pi_2, 2 * pi_2}}, {0, 1, -1, 0}},
        PointCase{L"threshold", L"125", {{124, 124.999f, 125, 126, -200}}, {0, 0, 1, 1, 0}},
        PointCase{L"threshold", L"-1", {{-2, -1, 0}}, {0, 1, 1}},
        PointCase{L"negate", L"", {{1, -2, 0.5f}}, {-1, 2, -0.5f}},
        PointCase{L"add", L"", {{1, 2, 3}, {10, 20, 30}}, {11, 22, 33}},
        PointCase{L"subtract", L"", {{1, 2, 3}, {10, 20, 30}}, {-9, -18, -27}},
        PointCase{L"multiply", L"", {{1, 2, 3}, {10, 20, 30}}, {10, 40, 90}},
        PointCase{L"divide", L"", {{1, 2, 3}, {10, 20, 30}}, {0.1f, 0.1f, 0.1f}},
        // Two sources of different lengths: the shorter one ends the stream.
        PointCase{L"add", L"", {{1, 2, 3, 4}, {10, 20}}, {11, 22}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Sourceless streams do not end by themselves: the engine bounds them by the record.
TEST(SampleCalculations, ConstantAndRandomAreEndless)
{
    const auto constant = test_support::started(L"constant", L"2.5", {}, 0.001);
    const auto stream = test_support::query<IEnumFloatEx>(constant.Get(), IID_IEnumFloatEx);
    std::vector<float> values(128);
    ULONG fetched = 0;
    // Each of the 100 reads must fill its block, 12800 ticks in all; S_FALSE would mean that the
    // stream had ended.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(stream->Next(128, values.data(), &fetched), S_OK);
    EXPECT_EQ(values, std::vector<float>(128, 2.5f));

    // The last argument is the record number, which comes back as the second argument of
    // random_value below.
    const auto random = test_support::started(L"random", L"", {}, 0.001, 3);
    const auto noise = test_support::query<IEnumFloatEx>(random.Get(), IID_IEnumFloatEx);
    EXPECT_EQ(noise->Next(128, values.data(), &fetched), S_OK);
    // An engine context that names no document has seed 0.
    for (LONG tick = 0; tick < 128; ++tick)
        EXPECT_EQ(values[static_cast<std::size_t>(tick)], random_value(0, 3, tick));
}

// random() is a function of the tick: a seek back re-reads the same values.
TEST(SampleCalculations, RandomRereadsAfterASeek)
{
    const auto random = test_support::started(L"random", L"", {}, 0.001);
    const auto stream = test_support::query<IEnumFloatEx>(random.Get(), IID_IEnumFloatEx);
    std::vector<float> first(100), again(100);
    ULONG fetched = 0;
    LONG skipped = 0;
    ASSERT_EQ(stream->Skip(5000, &skipped), S_OK);
    ASSERT_EQ(stream->Next(100, first.data(), &fetched), S_OK);
    // The read above ended at tick 5100, so 100 ticks back is 5000 again. SetPosition then reaches
    // the same tick by its absolute number.
    ASSERT_EQ(stream->Skip(-100, &skipped), S_OK);
    ASSERT_EQ(stream->Next(100, again.data(), &fetched), S_OK);
    EXPECT_EQ(first, again);
    EXPECT_EQ(random->SetPosition(5000), S_OK);
    ASSERT_EQ(stream->Next(100, again.data(), &fetched), S_OK);
    EXPECT_EQ(first, again);
}

// Each sample equals its own tick, so a value read back tells which tick of the source it came
// from. Floats hold these small integers exactly, which allows comparison without a tolerance.
std::vector<float> ramp(int n)
{
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(i);
    return x;
}

struct ShiftCase {
    const wchar_t* seconds;
    int ticks;  // the shift in samples at 1 kHz
};

class Shift : public ::testing::TestWithParam<ShiftCase> {};

// y(t) = src(t - s), over the record's length, NaN where t - s lies outside it.
TEST_P(Shift, MovesTheSignalInTime)
{
    const auto [seconds, ticks] = GetParam();
    const int n = 1000;
    // Blocks of 7 divide neither the record nor the shifts of 100 and 250 ticks, so the change
    // between NaN and samples falls inside a block and the last block is a short one of 6.
    for (ULONG block : {7u, 128u}) {
        const auto y = evaluate(L"shift", seconds, {ramp(n)}, 0.001, block);
        ASSERT_EQ(y.size(), std::size_t(n)) << block;
        for (int t = 0; t < n; ++t) {
            // With -0.1 s, tick 0 reads sample 100 and ticks from 900 on are NaN. With 0.25 s,
            // ticks 0 to 249 are NaN and tick 250 reads sample 0.
            const int from = t - ticks;
            if (from < 0 || from >= n)
                EXPECT_TRUE(std::isnan(y[t])) << t;
            else
                EXPECT_EQ(y[t], float(from)) << t;
        }
    }
}

// 0.0004 s is less than half a tick at 1 kHz and moves nothing. -2 s and 1.5 s are longer than the
// record, so the output is NaN throughout but keeps its 1000 ticks.
INSTANTIATE_TEST_SUITE_P(Shifts, Shift,
                         ::testing::Values(ShiftCase{L"-0.1", -100}, ShiftCase{L"0.25", 250},
                                           ShiftCase{L"0", 0}, ShiftCase{L"0.0004", 0},
                                           ShiftCase{L"-2", -2000}, ShiftCase{L"1.5", 1500}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A delay far beyond the record gives NaN throughout and holds no more than the record: the
// ticks before the record's start are counted, not stored. 20000 s at 1 kHz once took a line of
// 2e7 NaNs (80 MB, its deque's map alone over 1 MB); the record here is 4 KB.
TEST(SampleCalculations, ShiftFarBeyondTheRecordHoldsOnlyTheRecord)
{
    // The watch has to exist before evaluate runs, or the allocations made there would go unseen.
    const AllocationWatch watch;
    const auto y = evaluate(L"shift", L"20000", {ramp(1000)});
    ASSERT_EQ(y.size(), 1000u);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float value) { return std::isnan(value); }));
    EXPECT_LT(watch.Largest(), 64 * 1024u);
}

// Seeks land on the same values as a read from the start.
TEST(SampleCalculations, ShiftSeeksByTick)
{
    for (const wchar_t* seconds : {L"-0.1", L"0.1"}) {
        auto source = vector_source(ramp(1000));
        const auto shift = test_support::started(L"shift", seconds, {source.Get()}, 0.001);
        const auto all = test_support::read_all(shift.Get());
        ASSERT_EQ(all.size(), 1000u);
        // Each read runs to the end, so each seek goes backwards from there. The ticks lie on both
        // sides of the places where NaN starts or stops: 900 for the look-ahead, 100 for the
        // delay.
        for (LONG tick : {950, 0, 50, 899, 120}) {
            ASSERT_EQ(shift->SetPosition(tick), S_OK);
            const auto rest = test_support::read_all(shift.Get());
            ASSERT_EQ(rest.size(), std::size_t(1000 - tick));
            for (std::size_t i = 0; i < rest.size(); ++i) {
                const float want = all[tick + i];
                // NaN is unequal to itself, so a plain comparison would fail on the ticks outside
                // the record.
                EXPECT_TRUE(rest[i] == want || (std::isnan(rest[i]) && std::isnan(want)));
            }
        }
        const auto stream = test_support::query<IEnumFloatEx>(shift.Get(), IID_IEnumFloatEx);
        ASSERT_EQ(shift->SetPosition(0), S_OK);
        LONG skipped = 0;
        // The shifted stream is as long as its record: a skip past the end stops at tick 1000 and
        // reports the distance really moved.
        EXPECT_EQ(stream->Skip(1200, &skipped), S_FALSE);
        EXPECT_EQ(skipped, 1000);
    }
}

// A look-ahead on a growing record waits for the samples it reads: its values come as they are
// added, NaN only past the record's final end, the same as a read of the finished record.
TEST(SampleCalculations, ShiftAheadWaitsForAGrowingRecord)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    ComPtr<VectorSource> growing;
    growing.Attach(VectorSource::create(ramp(10), 0, true));
    const auto shift = test_support::started(L"shift", L"-0.1", {growing.Get()}, 0.001);
    const auto stream = test_support::query<IEnumFloatEx>(shift.Get(), IID_IEnumFloatEx);
    std::vector<float> values;
    std::vector<float> block(300);
    for (int added = 10; added < 1000; added += 10) {
        ULONG fetched = 0;
        // While the record can still grow, a short or even empty read answers S_OK. S_FALSE comes
        // only after stop_growing, once no further sample can arrive.
        ASSERT_EQ(stream->Next(300, block.data(), &fetched), S_OK) << added;
        // Tick i reads i + 100: nothing is given before that tick has come.
        EXPECT_EQ(values.size() + fetched, static_cast<std::size_t>(std::max(added - 100, 0))) << added;
        values.insert(values.end(), block.begin(), block.begin() + fetched);
        // The last ten values of the longer ramp are added to added + 9, so the growing record
        // stays one unbroken ramp and ends at 1000 samples.
        const std::vector<float> more = ramp(added + 10);
        growing->append(std::vector<float>(more.end() - 10, more.end()));
    }
    growing->stop_growing();
    ULONG fetched = 0;
    // The last read in the loop saw 990 samples and brought the total to 890. This one gives the
    // remaining 110 ticks, samples 990 to 999 and then 100 NaNs, which is short of 300 and so
    // S_FALSE.
    EXPECT_EQ(stream->Next(300, block.data(), &fetched), S_FALSE);
    values.insert(values.end(), block.begin(), block.begin() + fetched);
    ASSERT_EQ(values.size(), 1000u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float want = i + 100 < 1000 ? static_cast<float>(i + 100) : nan;
        EXPECT_TRUE(values[i] == want || (std::isnan(values[i]) && std::isnan(want))) << i;
    }
}

TEST(SampleCalculations, RefuseMissingSourcesAndBadSettings)
{
    ComPtr<ICalcEnum> calculation;
    ASSERT_EQ(test_support::builtin(L"add")->CreateEnum(0, calculation.ReleaseAndGetAddressOf()), S_OK);
    auto source = vector_source({1, 2});
    // add needs two sources: the first Start passes a null second one, the other a count of only
    // one.
    IUnknown* one[] = {source.Get(), nullptr};
    EXPECT_EQ(calculation->Start(0, 2, one, nullptr, 0.001, 0), E_INVALIDARG);
    EXPECT_EQ(calculation->Start(0, 1, one, nullptr, 0.001, 0), E_INVALIDARG);

    // threshold takes exactly one number: no field, two tab-separated fields and a number with
    // trailing text are each refused.
    ASSERT_EQ(test_support::builtin(L"threshold")->CreateEnum(0, calculation.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(test_support::load(calculation.Get(), L""), E_INVALIDARG);
    EXPECT_EQ(test_support::load(calculation.Get(), L"1\t2"), E_INVALIDARG);
    EXPECT_EQ(test_support::load(calculation.Get(), L"1x"), E_INVALIDARG);

    ASSERT_EQ(test_support::builtin(L"shift")->CreateEnum(0, calculation.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(test_support::load(calculation.Get(), L"0.1"), S_OK);
    IUnknown* sources[] = {source.Get()};
    // The settings loaded well, so the refusal comes from the tick period: with 0 there is no
    // number of ticks that makes up 0.1 s.
    EXPECT_EQ(calculation->Start(0, 1, sources, nullptr, 0.0, 0), E_INVALIDARG);
}

// A stream's clone reads on independently from the same place.
TEST(SampleCalculations, CloneReadsTheSameValues)
{
    auto a = vector_source(ramp(300));
    auto b = vector_source(ramp(300));
    const auto sum = test_support::started(L"add", L"", {a.Get(), b.Get()}, 0.001);
    const auto stream = test_support::query<IEnumFloatEx>(sum.Get(), IID_IEnumFloatEx);
    LONG skipped = 0;
    // The clone is taken at tick 100, not at the start, to show that it inherits the position: 200
    // ticks remain and the first sum is 100 + 100.
    stream->Skip(100, &skipped);
    ComPtr<IEnumFloatEx> twin;
    ASSERT_EQ(stream->Clone(twin.ReleaseAndGetAddressOf()), S_OK);
    const auto mine = test_support::read_all(sum.Get());
    // The original has been read to its end by now; a clone that shared its position would have
    // nothing left to give.
    const auto theirs = test_support::read_all(twin.Get());
    ASSERT_EQ(mine.size(), 200u);
    EXPECT_EQ(mine, theirs);
    EXPECT_EQ(mine[0], 200.0f);
}

// Both kinds of built-in answer the period they were started with and units of "?".
TEST(SampleCalculations, AnswerTheirTickPeriodAndUnits)
{
    auto source = vector_source(ramp(10));
    for (const auto& [name, settings] : {std::pair{L"sin", L""}, std::pair{L"CMPeakDet", L"0\t1\t0"}}) {
        const auto calculation = test_support::started(name, settings, {source.Get()}, 0.004);
        double period = 0;
        IUnitName* units = nullptr;
        ASSERT_EQ(calculation->GetTickInfo(&period, &units), S_OK);
        EXPECT_EQ(period, 0.004);
        ASSERT_NE(units, nullptr);
        // GetTickInfo and GetBaseUnit each hand over a reference, so both objects are released on
        // every pass of the loop.
        IVSKString* unit = nullptr;
        ASSERT_EQ(units->GetBaseUnit(&unit), S_OK);
        EXPECT_EQ(string_text(unit), L"?");
        unit->Release();
        units->Release();
    }
}

}  // namespace
}  // namespace kymora::calc
