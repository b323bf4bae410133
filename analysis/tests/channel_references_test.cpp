/*
 * Checks which channels a formula text refers to: zero-based indices in order of appearance, with
 * two flags each.
 */
#include "analysis/channel_references.h"

#include <gtest/gtest.h>

namespace {

using Tavrin::ChannelReference;
using Tavrin::FindChannelReferences;
using References = std::vector<ChannelReference>;

TEST(ChannelReferencesTest, ReferencesInOrderWithFlagsAndWithoutRepeats)
{
    // A leading r sets the first flag. rch1 therefore differs from ch1 and is kept, while the
    // second ch1 is dropped.
    EXPECT_EQ(FindChannelReferences(L"f(ch1, channel2, rch1, ch1)"),
              (References{{0, false, false}, {1, false, false}, {0, true, false}}));
    // A leading v sets the second flag.
    EXPECT_EQ(FindChannelReferences(L"pvedpdet(vch12,cmpeakdet(ch3,0.3,0.01))"),
              (References{{11, false, true}, {2, false, false}}));
    EXPECT_EQ(FindChannelReferences(L"ch007+chan1+ch+ch x"), (References{{6, false, false}}));
}

TEST(ChannelReferencesTest, ACAmongTheLastTwoCharactersEndsTheScan)
{
    // This c is third from the end, the last place where a reference can start.
    EXPECT_EQ(FindChannelReferences(L"a+ch9"), (References{{8, false, false}}));
    EXPECT_TRUE(FindChannelReferences(L"a+ch").empty());
    EXPECT_TRUE(FindChannelReferences(L"c").empty());
    EXPECT_TRUE(FindChannelReferences(L"").empty());
}

TEST(ChannelReferencesTest, NumbersThatNameNoChannelArePassedOver)
{
    // Mended: "ch0" gave channel -1 and an over-long number overflowed.
    EXPECT_TRUE(FindChannelReferences(L"ch0+ch00").empty());
    // 2147483647 is the largest number accepted; after a refused one the scan goes on.
    EXPECT_EQ(FindChannelReferences(L"ch99999999999999999999+ch2147483648+ch2147483647+ch2"),
              (References{{2147483646, false, false}, {1, false, false}}));
}

}  // namespace
