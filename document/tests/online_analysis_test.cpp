#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/loopdata/tavrin_data.h"
#include "document/tests/analysis_document.h"
#include "kymora/hostobjects/recording_player.h"

namespace document_tests {
namespace {

using Tavrin::TavrinEvent;

// The recording's channels without its records: what the host has before it samples.
kymora::Document ChannelsOf(const kymora::Document& recording)
{
    kymora::Document empty;
    for (std::size_t c = 0; c < recording.channel_count(); ++c)
        empty.add_channel(recording.channel(c).title(), recording.channel(c).unit());
    return empty;
}

kymora::Document CopyOf(const kymora::Document& recording)
{
    kymora::Document copy = ChannelsOf(recording);
    for (std::size_t r = 0; r < recording.record_count(); ++r) {
        const kymora::Record& record = recording.record(r);
        copy.add_record(record.start_time(), record.tick_period());
        for (std::size_t c = 0; c < record.channel_count(); ++c) {
            std::vector<float> samples(static_cast<std::size_t>(record.tick_count(c)));
            record.channel(c).samples.read(0, samples);
            copy.append_samples(r, c, samples);
        }
    }
    return copy;
}

bool SameBits(const TavrinEvent& a, const TavrinEvent& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Two records, the first past the 100 000 ticks at which the analysis keeps its states.
class OnlineAnalysis : public AnalysisDocument {
protected:
    static void SetUpTestSuite() { recording = new kymora::Document(SimulatedRecording({101.0, 3.0})); }
    static void TearDownTestSuite() { delete recording; }

    // The loops of an offline Analyze over the whole recording.
    std::vector<TavrinEvent> Offline()
    {
        Open(CopyOf(*recording));
        SetUp();
        Attach();
        return Events();
    }

    // The loops read while the host samples the recording in blocks of `block` ticks, online
    // mode on from before the first record.
    std::vector<TavrinEvent> Online(std::int64_t block)
    {
        Open(ChannelsOf(*recording));
        Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
        setup.SetIntSetting(1, 0);
        setup.SetIntSetting(2, 1);
        EXPECT_TRUE(setup.Commit());
        Attach();
        EXPECT_EQ(document->ToggleTavrinOnlineMode(), S_OK);
        EXPECT_EQ(host->online().sink_count(), 1u);
        // Loops appear as the first record grows: half way through it, half of its loops are read.
        LONG halfWay = -1;
        kymora::hostobjects::play_recording(*host.Get(), *recording, block, [&](double played) {
            if (halfWay < 0 && played >= 0.5) halfWay = document->LoopData().GetLoopCount();
        });
        EXPECT_GT(halfWay, 400) << "loops read half way";
        return Events();
    }

    static kymora::Document* recording;
};

kymora::Document* OnlineAnalysis::recording = nullptr;

TEST_F(OnlineAnalysis, LoopsReadWhileSamplingAreTheOfflineLoopsBitForBit)
{
    const std::vector<TavrinEvent> offline = Offline();
    ASSERT_GT(offline.size(), 1000u);
    ASSERT_EQ(document->LoopData().MainChannels().Stats()->RecordCount(), 2);
    for (const std::int64_t block : {std::int64_t{1}, std::int64_t{7}, std::int64_t{64}, std::int64_t{1000},
                                     std::int64_t{1} << 30}) {
        SCOPED_TRACE(block);
        const std::vector<TavrinEvent> online = Online(block);
        ASSERT_EQ(online.size(), offline.size());
        for (std::size_t i = 0; i < offline.size(); ++i)
            ASSERT_TRUE(SameBits(online[i], offline[i])) << "event " << i << " at tick " << offline[i].tick;
    }
}

// With online mode off the sink is not added, and the slots called anyway change nothing.
TEST_F(OnlineAnalysis, OfflineTheSinkIsNotAddedAndSamplingReadsNothing)
{
    Open(ChannelsOf(*recording));
    SetUp();
    Attach();
    EXPECT_EQ(host->online().sink_count(), 0u);
    host->online().AddSink(document.Get());
    kymora::hostobjects::play_recording(*host.Get(), *recording, 1000);
    EXPECT_EQ(document->LoopData().GetLoopCount(), 0);
    host->online().RemoveSink(document.Get());
    // Switched on and off again, the sink is added and removed.
    document->ToggleTavrinOnlineMode();
    EXPECT_EQ(host->online().sink_count(), 1u);
    document->ToggleTavrinOnlineMode();
    EXPECT_EQ(host->online().sink_count(), 0u);
}

}  // namespace
}  // namespace document_tests
