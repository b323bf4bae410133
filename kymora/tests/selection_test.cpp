/*
 * Checks a selection of a region between two positions and a list of channels, which are set apart
 * from each other and emptied together by clear(). A region counts only when both its ends are
 * given.
 */
#include "kymora/selection.h"

#include <gtest/gtest.h>

namespace kymora {
namespace {

TEST(Selection, StartsEmptyWithBothEndsNone)
{
    const Selection selection;
    EXPECT_FALSE(selection.has_region());
    EXPECT_EQ(selection.start().record, 0x7FFFFFFF);
    EXPECT_EQ(selection.end().tick, 0x7FFFFFFF);
    EXPECT_TRUE(selection.channels().empty());
}

TEST(Selection, RegionIsKeptInOrderAndChannelsOnce)
{
    Selection selection;
    // The ends come in reverse. The record decides before the tick, so {1, 700} is the start
    // although 700 is more than 50.
    selection.select_region({2, 50}, {1, 700});
    selection.select_channel(3);
    selection.select_channel(0);
    selection.select_channel(3);

    EXPECT_TRUE(selection.has_region());
    EXPECT_EQ(selection.start(), (Position{1, 700}));
    EXPECT_EQ(selection.end(), (Position{2, 50}));
    // Choosing channel 3 again adds nothing, and the list keeps the order of choice, not of
    // number.
    ASSERT_EQ(selection.channels().size(), 2u);
    EXPECT_EQ(selection.channels()[0], 3u);
    EXPECT_EQ(selection.channels()[1], 0u);
    EXPECT_TRUE(selection.is_selected(0));
    EXPECT_FALSE(selection.is_selected(1));

    selection.clear();
    EXPECT_FALSE(selection.has_region());
    EXPECT_TRUE(selection.channels().empty());
}

TEST(Selection, AnOpenEndIsNoRegion)
{
    Selection selection;
    selection.select_region({1, 10}, {});
    EXPECT_FALSE(selection.has_region());
    EXPECT_EQ(selection.start(), (Position{1, 10}));
}

}  // namespace
}  // namespace kymora
