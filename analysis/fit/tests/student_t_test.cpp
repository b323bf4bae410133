#include "analysis/fit/student_t.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Closed forms: one degree of freedom is Cauchy, tan(0.475 π); two give
// (2p - 1) / sqrt(2 p (1 - p)) at p = 0.975. Far out the quantile nears the normal one,
// 1.959964, from above by about (z³ + z) / (4 ν), 2.4e-6 at a million.
TEST(StudentT975, MatchesClosedFormsAndKeepsEachValue)
{
    const struct {
        int dof;
        double expected;
        double tolerance;
    } cases[] = {
        {1, std::tan(0.475 * M_PI), 1e-10},
        {2, 0.95 / std::sqrt(2 * 0.975 * 0.025), 1e-12},
        {1000000, 1.959963984540054, 1e-5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dof);
        const double first = ExtLib::StudentT975(c.dof);
        EXPECT_NEAR(first, c.expected, c.tolerance);
        EXPECT_EQ(ExtLib::StudentT975(c.dof), first);
    }
    EXPECT_TRUE(std::isnan(ExtLib::StudentT975(0)));
    EXPECT_TRUE(std::isnan(ExtLib::StudentT975(-3)));
    // Falling with the count across any table's edge.
    double before = ExtLib::StudentT975(1);
    for (int dof = 2; dof <= 5000; dof += dof < 1100 ? 1 : 97) {
        const double value = ExtLib::StudentT975(dof);
        ASSERT_LT(value, before) << dof;
        before = value;
    }
}

}  // namespace
