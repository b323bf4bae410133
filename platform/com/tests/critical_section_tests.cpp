/*
 * Checks that a critical section is recursive for its owner, shuts out other threads until the
 * last leave, and keeps the spin count it was given.
 */
#include "platform/com/critical_section.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Tries from a second thread because the owner's own attempt would succeed. The join comes before
// the read of the result, and a successful entry is left again on the thread that made it.
BOOL try_from_other_thread(CRITICAL_SECTION* section)
{
    BOOL entered = FALSE;
    std::thread other([&] {
        entered = TryEnterCriticalSection(section);
        if (entered) LeaveCriticalSection(section);
    });
    other.join();
    return entered;
}

}  // namespace

TEST(CriticalSection, OwnerMayEnterAgainAndHoldsUntilLastLeave)
{
    CRITICAL_SECTION section;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
    EXPECT_EQ(section.SpinCount, 4000u);

    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    // Three enters and two leaves: one hold remains.
    EXPECT_FALSE(try_from_other_thread(&section));
    LeaveCriticalSection(&section);
    EXPECT_TRUE(try_from_other_thread(&section));
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, InitializersStoreTheSpinCount)
{
    CRITICAL_SECTION plain;
    InitializeCriticalSection(&plain);
    EXPECT_EQ(plain.SpinCount, 0u);
    DeleteCriticalSection(&plain);

    CRITICAL_SECTION extended;
    ASSERT_TRUE(InitializeCriticalSectionEx(&extended, 4000, 0));
    EXPECT_EQ(extended.SpinCount, 4000u);
    DeleteCriticalSection(&extended);
}
