#include "calc_test_support.h"

#include "kymora/calc/builtins/random_value.h"
#include "kymora/calc/calc_document.h"
#include "kymora/document.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace kymora::calc {
namespace {

// Built-ins as expressions name them, through the engine and its registry.
class BuiltinsInTheEngine : public ::testing::Test {
protected:
    BuiltinsInTheEngine()
    {
        document.add_channel(L"Pressure", L"mmHg");
        document.add_record(0.0, 0.001);
        std::vector<float> ramp(n);
        for (int i = 0; i < n; ++i)
            ramp[static_cast<std::size_t>(i)] = static_cast<float>(i);
        document.append_samples(0, 0, ramp);
        engine.set_seed(99);
    }

    // The first n values, or fewer where the stream ends before.
    std::vector<float> samples(const std::wstring& expression)
    {
        const auto stream = test_support::query<IEnumFloatEx>(
            engine.open(*engine.bind(expression).plan, 0).Get(), IID_IEnumFloatEx);
        std::vector<float> values(n);
        ULONG done = 0;
        while (done < values.size()) {
            ULONG fetched = 0;
            const HRESULT hr = stream->Next(std::min<ULONG>(100, n - done), values.data() + done, &fetched);
            done += fetched;
            if (hr != S_OK || fetched == 0)
                break;
        }
        values.resize(done);
        return values;
    }

    static constexpr int n = 2000;
    Document document;
    CalcDocument engine{document};
};

struct ExpressionCase {
    const wchar_t* text;
    // The value at tick i of ch1 = i, 1 ms a tick; NaN where the expression gives NaN, none
    // where the case does not say.
    std::function<std::optional<double>(int)> expected;
};

TEST_F(BuiltinsInTheEngine, EvaluatesEachBuiltIn)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const ExpressionCase cases[] = {
        {L"sin(ch1 / 100)", [](int i) { return std::sin(i / 100.0); }},
        {L"threshold(ch1, 1000 + 5)", [](int i) { return i >= 1005 ? 1.0 : 0.0; }},
        {L"-ch1 * 2 + 1", [](int i) { return -2.0 * i + 1; }},
        {L"(ch1 - 4) / 8", [](int i) { return (i - 4) / 8.0; }},
        {L"shift(ch1, -0.1)", [](int i) { return i + 100 < n ? i + 100.0 : nan; }},
        {L"shift(ch1, 0.25)", [](int i) { return i >= 250 ? i - 250.0 : nan; }},
        // Found by fuzzing: a delay of 6e8 ticks once filled 2.4 GB with NaN.
        {L"shift(ch1,------------606666)", [](int) { return nan; }},
        {L"random()", [](int i) { return double(random_value(99, 0, i)); }},
        // The ramp's slope is 1000 per second; at the edges the repeated samples flatten it.
        {L"SGDeriv(ch1, 5, 1, 2)",
         [](int i) { return i == 0 || i == n - 1 ? 500.0 : i == 1 || i == n - 2 ? 800.0 : 1000.0; }},
        // i²/2 is (t / 1 ms)² / 2: its second derivative is 1e6 per second².
        {L"SGDeriv(ch1 * ch1 / 2, 5, 2)",
         [](int i) { return i < 2 || i >= n - 2 ? std::nullopt : std::optional(1e6); }},
    };
    for (const auto& c : cases) {
        const auto values = samples(c.text);
        const auto text = ::testing::PrintToString(std::wstring(c.text));
        ASSERT_EQ(values.size(), std::size_t(n)) << text;
        for (int i = 0; i < n; ++i) {
            const auto want = c.expected(i);
            if (!want)
                continue;
            if (std::isnan(*want))
                EXPECT_TRUE(std::isnan(values[i])) << text << " at " << i;
            else
                EXPECT_NEAR(values[i], *want, 1e-5 * std::max(1.0, std::abs(*want))) << text << " at " << i;
        }
    }
}

// The end-diastole self-test's data and detector: one event per cycle of the sine.
TEST_F(BuiltinsInTheEngine, PeakDetectionOfTheSelfTestFormula)
{
    Document data;
    data.add_channel(L"Data", L"V");
    data.add_record(0.0, 0.001);
    const std::size_t length = 326000;
    data.append_samples(0, 0, std::vector<float>(length, 0.0f));
    CalcDocument formula{data};
    formula.set_seed(26123);
    const auto stream = formula.open(
        *formula.bind(L"threshold(t,120+5)*(1.5*sin(10*t) + random())").plan, 0);
    const auto signal = test_support::read_all(stream.Get());
    ASSERT_EQ(signal.size(), length);
    EXPECT_EQ(signal[124999], 0.0f);
    EXPECT_NEAR(signal[200000], 1.5 * std::sin(2000.0) + random_value(26123, 0, 200000), 1e-5);

    Document recorded;
    recorded.add_channel(L"Data", L"V");
    recorded.add_record(0.0, 0.001);
    recorded.append_samples(0, 0, signal);
    CalcDocument detection{recorded};
    const auto peaks = test_support::events_of(
        detection.open(*detection.bind(L"CMPeakDet(ch1,0.1,0,120)").plan, 0).Get());
    // sin(10t) has its crests at (π/2 + 2πk) / 10 s; those from 125 s to 0.2 s before the end.
    int crests = 0;
    for (int k = 0;; ++k) {
        const double t = (std::numbers::pi / 2 + 2 * std::numbers::pi * k) / 10;
        if (t > length * 0.001 - 0.2)
            break;
        crests += t >= 125 ? 1 : 0;
    }
    EXPECT_GT(crests, 300);
    EXPECT_GE(int(peaks.size()), crests);
    EXPECT_LE(int(peaks.size()), crests + 1);
    for (std::size_t i = 1; i < peaks.size(); ++i)
        EXPECT_NEAR((peaks[i].tick - peaks[i - 1].tick) * 0.001, 2 * std::numbers::pi / 10, 0.15);
}

// A clone is an independent cursor that starts where the original stands: the module reads
// one record through two of them.
TEST_F(BuiltinsInTheEngine, AClonedStreamGoesOnFromTheOriginalsPosition)
{
    const auto stream = test_support::query<IEnumFloatEx>(
        engine.open(*engine.bind(L"SGDeriv(ch1, 7, 1)").plan, 0).Get(), IID_IEnumFloatEx);
    LONG skipped = 0;
    ASSERT_EQ(stream->Skip(n / 2, &skipped), S_OK);
    ComPtr<IEnumFloatEx> clone;
    ASSERT_EQ(stream->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    LONG position = -1;
    clone->GetPosition(&position);
    EXPECT_EQ(position, n / 2);

    std::vector<float> fromClone(n / 2);
    std::vector<float> fromOriginal(n / 2);
    ULONG fetchedClone = 0;
    ULONG fetchedOriginal = 0;
    clone->Next(n / 4, fromClone.data(), &fetchedClone);
    stream->Next(n / 4, fromOriginal.data(), &fetchedOriginal);
    ASSERT_EQ(fetchedClone, static_cast<ULONG>(n / 4));
    ASSERT_EQ(fetchedOriginal, fetchedClone);
    // d/dt of a ramp of one unit a millisecond.
    EXPECT_FLOAT_EQ(fromClone[0], 1000.0f);
    EXPECT_EQ(fromClone, fromOriginal);
}

}  // namespace
}  // namespace kymora::calc
