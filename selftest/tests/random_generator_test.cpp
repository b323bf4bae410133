#include "selftest/routines/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The first draws of the published ran1 for three seeds, worked out with a separate
// implementation of the published algorithm.
TEST(RandomGenerator, DrawsAsThePublishedAlgorithm)
{
    const struct {
        std::int32_t seed;
        float draws[5];
    } cases[] = {
        {-1, {0.4159993529319763f, 0.09196489304304123f, 0.7564104795455933f, 0.5297002196311951f,
              0.9304364919662476f}},
        {-12345, {0.9231205582618713f, 0.3331466019153595f, 0.19788841903209686f, 0.9494217038154602f,
                  0.7838003635406494f}},
        {-1797149208, {0.04410379007458687f, 0.510903000831604f, 0.5944019556045532f, 0.3479558825492859f,
                       0.6932505965232849f}},
    };
    for (const auto& c : cases) {
        stdtests::RandomGenerator random(c.seed);
        for (float draw : c.draws) EXPECT_EQ(random.Next(), draw) << c.seed;
    }
    // The minimal standard's own check: from seed 1 its 10000th value is 1043618065 (40 steps
    // start the table, one more each draw).
    stdtests::RandomGenerator random(-1);
    for (int i = 0; i < 9960; ++i) random.Next();
    EXPECT_EQ(random.Seed(), 1043618065);
}

TEST(RandomGenerator, IndexDrawsStayWithinTheirRange)
{
    for (std::int32_t seed : {0, -1, -7, std::numeric_limits<std::int32_t>::min()}) {
        stdtests::RandomGenerator random(seed);
        for (std::int32_t n : {1, 2, 3, 17, 326000}) {
            for (int i = 0; i < 20000; ++i) {
                const std::int32_t index = random.NextIndex(n);
                ASSERT_GE(index, 0) << seed << " " << n;
                ASSERT_LT(index, n) << seed << " " << n;
            }
        }
    }
    // The largest draw, 0.99999988, still truncates inside the range.
    EXPECT_EQ(stdtests::Truncate(0.99999988f * ((3 - 1) + 0.999999999)), 2);
}

}  // namespace
