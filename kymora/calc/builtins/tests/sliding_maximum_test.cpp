#include "kymora/calc/builtins/sliding_maximum.h"

#include "kymora/calc/builtins/random_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kymora::calc {
namespace {

// Against a scan of every window: the largest value, the earliest of equal ones, while the
// ring wraps many times; values with many ties, ticks without a value (as NaN samples are
// never pushed) and windows left empty.
TEST(SlidingMaximum, MatchesAScanOfEveryWindow)
{
    std::vector<float> values(3000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::floor(8 * static_cast<float>(random_value(9, 0, int(i))));
    const auto absent = [](std::size_t i) { return i % 11 == 3 || (i >= 1200 && i < 1230); };
    for (std::int32_t span : {1, 2, 3, 5, 9, 40}) {
        // Pushed before the window's start moves up: one tick more than the window holds.
        SlidingMaximum maximum(static_cast<std::size_t>(span + 1));
        for (std::int32_t tick = 0; tick < static_cast<std::int32_t>(values.size()); ++tick) {
            if (!absent(static_cast<std::size_t>(tick)))
                maximum.push(tick, values[static_cast<std::size_t>(tick)]);
            const std::int32_t first = tick - span + 1;
            maximum.drop_before(first);

            std::int32_t best = -1;
            for (std::int32_t t = std::max(first, 0); t <= tick; ++t)
                if (!absent(static_cast<std::size_t>(t)) &&
                    (best < 0 || values[static_cast<std::size_t>(t)] > values[static_cast<std::size_t>(best)]))
                    best = t;
            ASSERT_EQ(maximum.empty(), best < 0) << "span " << span << ", tick " << tick;
            if (best >= 0) {
                ASSERT_EQ(maximum.front().tick, best) << "span " << span << ", tick " << tick;
                ASSERT_EQ(maximum.front().value, values[static_cast<std::size_t>(best)]);
            }
        }
    }
}

}  // namespace
}  // namespace kymora::calc
