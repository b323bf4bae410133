/*
 * Checks the numeric helpers against results worked out by hand: fractions, a least-squares line,
 * its crossing with y = x, and the mean of a stretch of channel samples. The mean needs an
 * enumerator from the host, so a fake one is put in through HostSeams and records how it was
 * opened and read. Input that has no answer must come back as false or as the no-value NaN,
 * depending on the function.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/host_seams.h"
#include "foundation/marker_nan.h"
#include "foundation/numeric_utilities.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool IsNoValue(double value) { return Tavrin::IsNoValueNaN(value); }

TEST(RationalApproximationTest, ContinuedFractionsWithinTheIntRange)
{
    // The sign goes to the numerator and the denominator stays positive. For 0.75 the continued
    // fraction has the terms 0, 1, 3, which give 0/1, 1/1 and 3/4 in turn.
    const struct {
        double x;
        int numerator;
        int denominator;
    } cases[] = {
        {0.5, 1, 2},
        {-0.75, -3, 4},
        {3.0, 3, 1},
        {0.0, 0, 1},
        {0.1, 1, 10},
        {1.0 / 3, 1, 3},
        {-2.5, -5, 2},
        {1e-12, 0, 1},                 // below 2^-31: nothing after the whole part
        {1e9 + 0.5, 1000000000, 1},    // the next term would overflow the numerator
        // Mended: beyond the int range the terms saturate, a NaN is 0 / 1.
        {1e12, 2147483647, 1},
        {-Infinity, -2147483647, 1},
        {NaN, 0, 1},
    };
    for (const auto& c : cases) {
        // No row expects 99, so an output that isn't written is noticed.
        int numerator = 99;
        int denominator = 99;
        VSK::RationalApproximation(&numerator, &denominator, c.x);
        EXPECT_EQ(numerator, c.numerator) << c.x;
        EXPECT_EQ(denominator, c.denominator) << c.x;
    }
}

TEST(LinearRegressionTest, LeastSquaresOverTheUsablePairs)
{
    // By hand: mean x 2.5, mean y 3.75, Sxx 5, Sxy 3.5, Syy 4.75.
    const std::vector<double> x = {1, 2, 3, 4, NaN, 7};
    // Four pairs remain: the fifth has a NaN x, the sixth an infinite y, and the seventh y has no
    // x beside it. Slope is then 3.5 / 5 = 0.7 and intercept 3.75 - 0.7 x 2.5 = 2.
    const std::vector<double> y = {2, 4, 5, 4, 1, Infinity, 100};
    double intercept = 0, slope = 0, rSquared = 0;
    ASSERT_TRUE(VSK::LinearRegression(x, y, &intercept, &slope, &rSquared));
    EXPECT_DOUBLE_EQ(slope, 0.7);
    EXPECT_DOUBLE_EQ(intercept, 2.0);
    EXPECT_DOUBLE_EQ(rSquared, 3.5 * 3.5 / (5 * 4.75));

    // The points lie on y = 2x + 1. Outputs the caller doesn't want may be null.
    const std::vector<double> line = {-1, 0, 2};
    const std::vector<double> onLine = {-1, 1, 5};
    ASSERT_TRUE(VSK::LinearRegression(line, onLine, nullptr, &slope, nullptr));
    EXPECT_DOUBLE_EQ(slope, 2.0);
}

TEST(LinearRegressionTest, FailsWithoutAPairOrWithOneX)
{
    // With a single x value Sxx is 0 and no slope exists. The empty and the NaN lists leave no
    // usable pair.
    const std::vector<double> same = {3, 3, 3};
    const std::vector<double> y = {1, 2, 3};
    const std::vector<double> none;
    const std::vector<double> nans = {NaN, NaN};
    EXPECT_FALSE(VSK::LinearRegression(same, y, nullptr, nullptr, nullptr));
    EXPECT_FALSE(VSK::LinearRegression(none, y, nullptr, nullptr, nullptr));
    EXPECT_FALSE(VSK::LinearRegression(nans, y, nullptr, nullptr, nullptr));
}

TEST(IntersectIdentityLineTest, MeetsYEqualsXUnlessParallel)
{
    // Solving x = a + b x gives a / (1 - b), here 2 / 0.5 = 4. A slope within about 1e-14 of 1
    // counts as parallel, since the quotient would be meaningless; 1e-12 away is still solved.
    EXPECT_DOUBLE_EQ(VSK::IntersectIdentityLine(2, 0.5), 4);
    EXPECT_DOUBLE_EQ(VSK::IntersectIdentityLine(3, 0), 3);
    EXPECT_DOUBLE_EQ(VSK::IntersectIdentityLine(-1, 2), 1);
    EXPECT_TRUE(IsNoValue(VSK::IntersectIdentityLine(2, 1)));
    EXPECT_TRUE(IsNoValue(VSK::IntersectIdentityLine(2, 1 + 1e-14)));
    EXPECT_FALSE(IsNoValue(VSK::IntersectIdentityLine(2, 1 + 1e-12)));
}

// A float enumerator over a fixed list, serving at most `limit` values per read.
class FakeFloats : public IEnumFloatEx {
public:
    std::vector<float> values;
    std::size_t at = 0;
    ULONG limit = 1000;
    // Stands for the reference handed to the code under test, so 0 afterwards means it was
    // released once. Release deletes nothing, which lets the fakes live on the stack.
    ULONG references = 1;
    std::vector<ULONG> counts;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT Clone(IEnumFloatEx**) override { return E_NOTIMPL; }
    HRESULT Skip(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetPosition(LONG*) override { return E_NOTIMPL; }
    HRESULT GetStatus(WORD*) override { return E_NOTIMPL; }
    HRESULT GetStreamInfo(CalcStreamInfo*) override { return E_NOTIMPL; }
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override
    {
        counts.push_back(count);
        ULONG n = 0;
        while (n < count && n < limit && at < values.size())
            buffer[n++] = values[at++];
        *fetched = n;
        // S_FALSE marks a short read, as usual for COM enumerators; the values counted in fetched
        // are valid all the same.
        return n == count ? S_OK : S_FALSE;
    }
};

// The seam takes a plain function, so Open is static and shares its data with the tests through
// static members. These outlive a test and have to be reset around it.
class MeanOfChannelSamplesTest : public ::testing::Test {
protected:
    static inline FakeFloats* samples = nullptr;
    static inline std::vector<std::pair<ULONG, LONG>> opened;

    static bool Open(ICalcEnum*, ULONG flags, LONG start, IEnumFloatEx** enumerator)
    {
        // Recorded before the check for samples, so an attempt that fails is seen too.
        opened.emplace_back(flags, start);
        if (!samples)
            return false;
        *enumerator = samples;
        return true;
    }

    void SetUp() override
    {
        opened.clear();
        VSK::HostSeams::SetStartEnumAt(Open);
    }
    void TearDown() override
    {
        VSK::HostSeams::SetStartEnumAt(nullptr);
        // Points to a local object of the finished test and must not be left dangling.
        samples = nullptr;
    }
};

TEST_F(MeanOfChannelSamplesTest, ReadsTheRangeInChunksOfAtMost128)
{
    // Holds more than the 300 samples asked for, so reading too far would shift the mean. The end
    // is exclusive: 1300 - 1000 = 128 + 128 + 44.
    FakeFloats fake;
    for (int i = 0; i < 400; ++i)
        fake.values.push_back(static_cast<float>(i));
    samples = &fake;
    // 0 .. 299: mean 149.5.
    EXPECT_DOUBLE_EQ(VSK::MeanOfChannelSamples(nullptr, 1000, 1300, true), 149.5);
    EXPECT_EQ(opened, (std::vector<std::pair<ULONG, LONG>>{{0xC0001000, 1000}}));
    EXPECT_EQ(fake.counts, (std::vector<ULONG>{128, 128, 44}));
    EXPECT_EQ(fake.references, 0u);

    FakeFloats one;
    // With start equal to end one sample is still read, and the 100 behind it must not count. The
    // last argument changes the flags the enumerator is opened with.
    one.values = {7.5f, 100};
    samples = &one;
    EXPECT_DOUBLE_EQ(VSK::MeanOfChannelSamples(nullptr, 5, 5, false), 7.5);
    EXPECT_EQ(opened.back(), (std::pair<ULONG, LONG>{0xC0005000, 5}));
}

TEST_F(MeanOfChannelSamplesTest, AShortReadGivesTheMeanOfWhatCame)
{
    FakeFloats fake;
    fake.values = {1, 2, 3, 4, 5, 6};
    // Of 100 asked for 4 come, of the remaining 96 come 2, of the remaining 94 none, and that ends
    // the loop. A short read alone doesn't end it. The mean is 21 / 6 = 3.5.
    fake.limit = 4;
    samples = &fake;
    EXPECT_DOUBLE_EQ(VSK::MeanOfChannelSamples(nullptr, 0, 100, true), 3.5);
    EXPECT_EQ(fake.counts, (std::vector<ULONG>{100, 96, 94}));
}

TEST_F(MeanOfChannelSamplesTest, NothingReadGivesNoValue)
{
    EXPECT_TRUE(IsNoValue(VSK::MeanOfChannelSamples(nullptr, 0, 10, true)));  // no enumerator

    FakeFloats empty;
    samples = &empty;
    EXPECT_TRUE(IsNoValue(VSK::MeanOfChannelSamples(nullptr, 0, 10, true)));
    EXPECT_EQ(empty.references, 0u);

    // Mended: a reversed range asks for nothing, not for a negative count.
    opened.clear();
    EXPECT_TRUE(IsNoValue(VSK::MeanOfChannelSamples(nullptr, 10, 0, true)));
    EXPECT_TRUE(opened.empty());
}

TEST(HostSeamsTest, NoEnumeratorOpensUntilTheEngineIsBound)
{
    // Starts as a non-null dummy, so the check below proves that a failed open clears the pointer.
    IEnumFloatEx* enumerator = reinterpret_cast<IEnumFloatEx*>(0x1);
    EXPECT_FALSE(VSK::HostSeams::StartEnumAt(nullptr, 0xC0001000, 0, &enumerator));
    EXPECT_EQ(enumerator, nullptr);
    EXPECT_EQ(VSK::HostSeams::GetObjectFactory(), nullptr);
}

} // namespace
