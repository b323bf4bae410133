#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/loop_analyzer.h"
#include "analysis/tavrin_event.h"
#include "document/loopdata/tavrin_data.h"
#include "document/tests/analysis_document.h"
#include "kymora/calc/calc_document.h"

namespace document_tests {
namespace {

class LoopsWithoutParallelVolume : public AnalysisDocument {
protected:
    // The host's own channel of those loops, run on its own over each record, fitting no tau as
    // the loop data has it read.
    std::vector<Tavrin::TavrinEvent> ChannelLoops()
    {
        kymora::calc::CalcDocument& engine = host->engine();
        const auto channel = engine.find_virtual_channel(L"pveventwithoutvp");
        EXPECT_TRUE(channel.has_value());
        std::vector<Tavrin::TavrinEvent> loops;
        if (!channel) return loops;
        const auto plan = engine.virtual_channel_plan(*channel);
        for (std::size_t record = 0; record < data->record_count(); ++record) {
            const ComPtr<IUnknown> opened = engine.open(*plan, record);
            Tavrin::SpareTauFits(opened.Get());
            const std::vector<Tavrin::TavrinEvent> read = AllRecords<Tavrin::TavrinEvent>(opened.Get());
            loops.insert(loops.end(), read.begin(), read.end());
        }
        return loops;
    }
    // Those loops as the loop data gives them, by event index.
    std::vector<Tavrin::TavrinEvent> LoopDataLoops()
    {
        Tavrin::VChanData& channels = document->LoopData().MainChannels();
        std::vector<Tavrin::TavrinEvent> loops(channels.Stats() != nullptr ? channels.Stats()->TotalEvents() : 0);
        for (std::size_t i = 0; i < loops.size(); ++i)
            EXPECT_TRUE(channels.FindVpEventByEventIndex(static_cast<LONG>(i), &loops[i])) << i;
        return loops;
    }
    std::wstring VolumeExpression()
    {
        kymora::calc::CalcDocument& engine = host->engine();
        return engine.virtual_channel_expression(*engine.find_virtual_channel(L"pvvolumewithoutvp"));
    }
    static bool Same(const std::vector<Tavrin::TavrinEvent>& a, const std::vector<Tavrin::TavrinEvent>& b)
    {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Tavrin::TavrinEvent)) == 0);
    }
};

// The host takes the expressions of the loops without the parallel volume, so the saline
// relation has its points; those loops are read for their volumes only and fit no tau. With no
// volume calibration their volumes are the loops' own.
TEST_F(LoopsWithoutParallelVolume, AreInstalledAndReadWithoutTau)
{
    Open(SimulatedRecording({20.0}, true));
    SetUp();
    Attach();
    Tavrin::TavrinData& loops = document->LoopData();
    ASSERT_GT(loops.CountedLoops(), 100);
    for (LONG loop = 0; loop < loops.CountedLoops(); ++loop) {
        Tavrin::TavrinEvent main, withoutVp;
        LONG record = 0;
        ASSERT_TRUE(loops.MainChannels().FindLoopEventAt(loop, &main, &record)) << loop;
        ASSERT_TRUE(loops.MainChannels().FindVpEventAt(loop, &withoutVp)) << loop;
        EXPECT_EQ(withoutVp.beatStartTick, main.beatStartTick) << loop;
        EXPECT_EQ(withoutVp.ved, main.ved) << loop;
        EXPECT_EQ(withoutVp.ves, main.ves) << loop;
        EXPECT_TRUE(std::isnan(withoutVp.tau)) << loop;
        if (loop == loops.CountedLoops() / 2) {
            EXPECT_TRUE(std::isfinite(main.tau));
        }
    }
    double intercept = NAN, slope = NAN, rSquared = NAN;
    EXPECT_TRUE(loops.ComputeSalineRegression(&intercept, &slope, &rSquared));
    EXPECT_TRUE(std::isfinite(slope));
}

// With no volume calibration the loop data gives the loops it kept, tau unset: byte for byte
// the records the host's channel gives when it analyses every record again.
TEST_F(LoopsWithoutParallelVolume, WithoutAVolumeCalibrationTheyAreTheChannelsOwn)
{
    Open(SimulatedRecording({20.0, 24.0}));
    SetUp();
    Attach();
    ASSERT_EQ(VolumeExpression(), L"ch2");
    const std::vector<Tavrin::TavrinEvent> loops = LoopDataLoops();
    EXPECT_GT(loops.size(), 300u);
    EXPECT_TRUE(Same(loops, ChannelLoops()));
}

// A calibrated volume is not the analysis's: the loops are read from the host's channel, and
// their volumes, without the parallel volume, are not the analysis's.
TEST_F(LoopsWithoutParallelVolume, WithAVolumeCalibrationTheyAreReadFromTheChannel)
{
    Open(SimulatedRecording({20.0}));
    SetUp();
    // A cuvette line and a parallel volume of 1 mL, stored without publishing, with the workflow
    // off so that they count: the volume expression is built from what the models hold, and the
    // channel is bound to them as the document opens.
    ASSERT_TRUE(ModelOf(1).SetBoolSetting(34, false));
    Tavrin::ModelBaseNoTpl& cuvette = ModelOf(5);
    ASSERT_TRUE(cuvette.SetDoubleSetting(15, 0.5));
    ASSERT_TRUE(cuvette.SetDoubleSetting(16, 0.25));
    ASSERT_TRUE(cuvette.SetBoolSetting(17, true));
    Tavrin::ModelBaseNoTpl& saline = ModelOf(6);
    ASSERT_TRUE(saline.SetDoubleSetting(18, 0.001));
    ASSERT_TRUE(saline.SetBoolSetting(19, true));
    Attach();
    ASSERT_NE(VolumeExpression(), L"ch2");
    const std::vector<Tavrin::TavrinEvent> loops = LoopDataLoops();
    EXPECT_GT(loops.size(), 100u);
    EXPECT_TRUE(Same(loops, ChannelLoops()));
    Tavrin::TavrinEvent main;
    ASSERT_TRUE(document->LoopData().MainChannels().FindLoopEventByEventIndex(10, &main));
    EXPECT_NE(loops[10].ved, main.ved);
    EXPECT_NE(loops[10].ves, main.ves);
    EXPECT_EQ(loops[10].beatStartTick, main.beatStartTick);
}

}  // namespace
}  // namespace document_tests
