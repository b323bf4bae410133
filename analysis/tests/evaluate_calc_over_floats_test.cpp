#include "analysis/evaluate_calc_over_floats.h"

#include "kymora/calc/calc_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

// {BC1CA9E0-E21E-4BC5-AFC3-F0BC7A500E7F}
constexpr GUID FilterClass = {0xBC1CA9E0, 0xE21E, 0x4BC5,
                              {0xAF, 0xC3, 0xF0, 0xBC, 0x7A, 0x50, 0x0E, 0x7F}};

std::vector<float> Ramp(int n)
{
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
        values.push_back(static_cast<float>(i));
    return values;
}

void ExpectValues(const std::vector<float>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << "at " << i;
}

TEST(EvaluateCalcOverFloatsTest, OutputIIsTheDerivativeAtInputI)
{
    // Slope of the quadratic fitted to 5 samples: sum(k * y[i + k]) / 10, k = -2..2, with the
    // edge samples repeated: at 0 the window holds 0, 0, 0, 1, 2, so (1 + 4) / 10 = 0.5; at 1
    // it holds 0, 0, 1, 2, 3: (2 + 6) / 10 = 0.8. Half a tick per sample doubles each value.
    std::vector<float> out;
    ASSERT_TRUE(Tavrin::EvaluateCalcOverFloats(Ramp(10), 5, 1, 0.5, out));
    ExpectValues(out, {1.0, 1.6, 2, 2, 2, 2, 2, 2, 1.6, 1.0});

    // y = i^2: the first derivative 2i and the second 2 are exact inside the record.
    std::deque<float> square;
    for (int i = 0; i < 12; ++i)
        square.push_back(static_cast<float>(i * i));
    ASSERT_TRUE(Tavrin::EvaluateCalcOverFloats(square, 5, 1, 1.0, out));
    ASSERT_EQ(out.size(), 12u);
    for (int i = 2; i < 10; ++i)
        EXPECT_NEAR(out[static_cast<std::size_t>(i)], 2.0 * i, 1e-4) << i;
    ASSERT_TRUE(Tavrin::EvaluateCalcOverFloats(square, 7, 2, 1.0, out));
    for (int i = 3; i < 9; ++i)
        EXPECT_NEAR(out[static_cast<std::size_t>(i)], 2.0, 1e-4) << i;
}

TEST(EvaluateCalcOverFloatsTest, OrderZeroSmoothsInPlace)
{
    // Weights (-3, 12, 17, 12, -3) / 35 over y = i^2 with repeated edges: at 0 the window holds
    // 0, 0, 0, 1, 4, so (12 - 12) / 35 = 0; at 1 it holds 0, 0, 1, 4, 9: (17 + 48 - 27) / 35;
    // inside, a quadratic is kept exactly. The tick period does not scale a smoothing.
    std::vector<float> square;
    for (int i = 0; i < 9; ++i)
        square.push_back(static_cast<float>(i * i));
    std::vector<float> out;
    ASSERT_TRUE(Tavrin::EvaluateCalcOverFloats(square, 5, 0, 0.001, out));
    // At 7 the window holds 25, 36, 49, 64, 64: (-75 + 432 + 833 + 768 - 192) / 35 = 1766 / 35;
    // at 8 it holds 36, 49, 64, 64, 64: (-108 + 588 + 1088 + 768 - 192) / 35 = 2144 / 35.
    ExpectValues(out, {0, 38.0 / 35, 4, 9, 16, 25, 36, 1766.0 / 35, 2144.0 / 35});
}

TEST(EvaluateCalcOverFloatsTest, AWindowOfOneTakesNoMarginAndStaysAligned)
{
    // The filter widens a window of 1 to 3 and repeats the edge samples itself:
    // (y[i + 1] - y[i - 1]) / 2, so 0.5 at both ends of a ramp and 1 inside.
    std::vector<float> out;
    ASSERT_TRUE(Tavrin::EvaluateCalcOverFloats(Ramp(6), 1, 1, 1.0, out));
    ExpectValues(out, {0.5, 1, 1, 1, 1, 0.5});
}

TEST(EvaluateCalcOverFloatsTest, AWindowLongerThanTheBufferSeesOnlyRepeatedEdges)
{
    std::vector<float> out;
    ASSERT_TRUE(Tavrin::EvaluateCalcOverFloats(std::vector<float>{3, 3}, 9, 1, 1.0, out));
    ExpectValues(out, {0, 0});
    ASSERT_TRUE(Tavrin::EvaluateCalcOverFloats(std::vector<float>{}, 5, 1, 1.0, out));
    EXPECT_TRUE(out.empty());
}

TEST(EvaluateCalcOverFloatsTest, ARefusedSettingOrAMissingFilterAnswersFalse)
{
    std::vector<float> out = {1};
    EXPECT_FALSE(Tavrin::EvaluateCalcOverFloats(Ramp(8), 5, 3, 1.0, out));  // order 3
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Tavrin::EvaluateCalcOverFloats(Ramp(8), 4, 1, 1.0, out));  // even window
    EXPECT_FALSE(Tavrin::EvaluateCalcOverFloats(Ramp(8), 5, 1, 0.0, out));  // no tick period

    auto& registry = kymora::calc::CalcRegistry::instance();
    const ComPtr<IUnknown> filter = registry.find_object(FilterClass);
    ASSERT_TRUE(filter);
    ASSERT_EQ(registry.revoke_class(FilterClass), S_OK);
    EXPECT_FALSE(Tavrin::EvaluateCalcOverFloats(Ramp(8), 5, 1, 1.0, out));
    ASSERT_EQ(registry.register_class(FilterClass, filter.Get()), S_OK);
    EXPECT_TRUE(Tavrin::EvaluateCalcOverFloats(Ramp(8), 5, 1, 1.0, out));
}

TEST(EvaluateCalcOverFloatsTest, OneFilterServesChangingWindowsOrdersAndTickPeriods)
{
    // y = 1 + 0.5 i + 0.25 i^2: a quadratic is its own least-squares fit, so inside the buffer
    // the smoothing is y itself, the first derivative (0.5 + 0.5 i) / dt and the second
    // 0.5 / dt^2. The values are sums of quarters (exact in float) below 150; the output is a
    // float, so 1e-5 of the value (over a hundred times its rounding) bounds the error.
    std::vector<float> y;
    for (int i = 0; i < 24; ++i)
        y.push_back(static_cast<float>(1.0 + 0.5 * i + 0.25 * i * i));
    struct Step {
        LONG window;
        LONG order;
        double tickPeriod;
        bool accepted;
    };
    const Step steps[] = {{5, 0, 1.0, true},   {5, 1, 0.001, true}, {9, 1, 0.001, true}, {9, 2, 0.5, true},
                          {4, 2, 0.5, false},  {5, 2, 0.5, true},   {7, 0, 2.0, true},   {7, 0, 0.0, false},
                          {7, 0, 2.0, true},   {7, 1, 2.0, true}};
    Tavrin::FloatFilter filter;
    std::vector<float> out;
    for (int round = 0; round < 2; ++round)
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", window " << step.window << ", order "
                                            << step.order << ", tick " << step.tickPeriod);
            ASSERT_EQ(filter.Run(y, step.window, step.order, step.tickPeriod, out), step.accepted);
            if (!step.accepted) {
                EXPECT_TRUE(out.empty());
                continue;
            }
            ASSERT_EQ(out.size(), y.size());
            const int half = step.window / 2;
            for (int i = half; i < static_cast<int>(y.size()) - half; ++i) {
                const double dt = step.tickPeriod;
                const double expected = step.order == 0   ? 1.0 + 0.5 * i + 0.25 * i * i
                                        : step.order == 1 ? (0.5 + 0.5 * i) / dt
                                                          : 0.5 / (dt * dt);
                EXPECT_NEAR(out[static_cast<std::size_t>(i)], expected, 1e-5 * std::max(1.0, std::fabs(expected)))
                    << "at " << i;
            }
        }
}

}  // namespace
