// Following the newest data while the host samples: a recording played into the document in
// blocks, the pane an online data sink of the document through its vazor data source.

#include <gtest/gtest.h>

#include <numeric>

#include "kymora/hostobjects/recording_player.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::PaneOverRecording;
using vazordraw_test::Recording;

TEST(DataPaneOnline, FollowsTheNewestColumnBlockByBlock)
{
    // At 3 ticks for 2 columns: the recorded record of 3000 ticks takes 2000 columns, the
    // played records of 1200 and 1500 ticks ceil(800) and ceil(1000): 1800 columns come.
    const VSK::Rational compression(3, 2);
    constexpr LONGLONG Recorded = 2000;
    constexpr LONGLONG Received = 800 + 1000;
    const auto played = Recording({1200, 1500});
    for (const std::int64_t block : {1, 7, 64, 1000}) {
        SCOPED_TRACE(::testing::Message() << "blocks of " << block);
        // W = 1000: a block of 1000 ticks is 667 columns, narrower than the data width.
        PaneOverRecording fixture(Recording({3000}), 2, 1002, 200);
        DataPane& pane = *fixture.pane;
        pane.SetCompressionAndPosition(compression, std::nullopt);
        ASSERT_EQ(pane.GetRightEdge(), Recorded);
        std::vector<ULONG> newData;
        pane.NewDataCallback = [&](ULONG argument) { newData.push_back(argument); };
        bool followedThroughout = true;
        pane.RecordStartedCallback = [&](LONG, LONGLONG, LONGLONG, LONGLONG, LONG, LONG, LONG,
                                         WORD) { followedThroughout &= pane.Following(); };
        fixture.pane->scrolls.clear();

        kymora::hostobjects::play_recording(*fixture.host.Get(), *played, block);

        EXPECT_TRUE(followedThroughout);
        EXPECT_FALSE(pane.IsOnlineNow());
        LONGLONG newest = 0;
        ASSERT_EQ(pane.Timeline()->GetNewestColumn(&newest), S_OK);
        EXPECT_EQ(newest, Recorded + Received);
        EXPECT_EQ(pane.GetRightEdge(), newest);
        // The view moved left by the columns of every block, in as many shifts.
        const auto& scrolls = fixture.pane->scrolls;
        EXPECT_EQ(-std::accumulate(scrolls.begin(), scrolls.end(), 0LL), Received);
        const auto blocks = static_cast<std::size_t>((1200 + block - 1) / block + (1500 + block - 1) / block);
        EXPECT_EQ(newData.size(), blocks);
    }
}

TEST(DataPaneOnline, APaneThatIgnoresOnlineDataStaysWhereItIs)
{
    PaneOverRecording fixture(Recording({3000}), 1, 1002, 200);
    DataPane& pane = *fixture.pane;
    pane.SetPaneFlags(pane.GetPaneFlags() | PaneIgnoresOnline);
    pane.ShowPoint(1500, 0, 3);
    const LONGLONG edge = pane.GetRightEdge();
    fixture.pane->scrolls.clear();
    kymora::hostobjects::play_recording(*fixture.host.Get(), *Recording({1200}), 100);
    EXPECT_EQ(pane.GetRightEdge(), edge);
    EXPECT_FALSE(pane.IsOnlineNow());
    EXPECT_TRUE(fixture.pane->scrolls.empty());
}

}  // namespace
