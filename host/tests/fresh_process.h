#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace host_tests {

// Runs `scenario` in a new run of this program, so that it starts as the module does at load:
// no host object fetched, no class id known, the framework not loaded. Its failures show as
// a non-zero exit.
inline void ExpectInFreshProcess(void (*scenario)())
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            scenario();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace host_tests
