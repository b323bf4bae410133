/*
 * Checks random_value on its own: equal arguments repeat a value, a change in any one of the three
 * gives another, and the values of 200000 consecutive ticks spread evenly over the unit interval.
 */
#include "kymora/calc/builtins/random_value.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kymora::calc {
namespace {

TEST(RandomValue, IsAFunctionOfSeedRecordAndTick)
{
    EXPECT_EQ(random_value(7, 2, 1000), random_value(7, 2, 1000));
    EXPECT_NE(random_value(7, 2, 1000), random_value(8, 2, 1000));
    EXPECT_NE(random_value(7, 2, 1000), random_value(7, 3, 1000));
    EXPECT_NE(random_value(7, 2, 1000), random_value(7, 2, 1001));
}

// Uniform on [0, 1): mean 1/2, variance 1/12, and each tenth of the range about equally full.
TEST(RandomValue, IsUniformOnTheUnitInterval)
{
    const int n = 200000;
    double sum = 0, squares = 0;
    std::array<int, 10> bins{};
    for (int tick = 0; tick < n; ++tick) {
        const float x = random_value(1, 0, tick);
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
        squares += double(x) * x;
        // The two assertions above keep this index within 0 to 9: 0.37 goes to bin 3.
        ++bins[static_cast<std::size_t>(x * 10)];
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.5, 0.005);
    EXPECT_NEAR(squares / n - mean * mean, 1.0 / 12, 0.002);
    // Each bin expects 20000 values, give or take 5 * sqrt(20000), about 707.
    for (int count : bins)
        EXPECT_NEAR(count, n / 10, 5 * std::sqrt(n / 10.0));
}

}  // namespace
}  // namespace kymora::calc
