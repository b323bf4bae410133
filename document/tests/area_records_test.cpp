#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/pva_event.h"
#include "document/loopdata/tavrin_data.h"
#include "document/tests/analysis_document.h"
#include "kymora/calc/calc_document.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

namespace document_tests {
namespace {

using Tavrin::PVAEvent;

class AreaRecords : public AnalysisDocument {
protected:
    // The area channel's records of every record, its calculation run by the host on its own
    // loop source.
    std::vector<PVAEvent> ChannelAreas()
    {
        kymora::calc::CalcDocument& engine = host->engine();
        const auto channel = engine.find_virtual_channel(L"pva");
        EXPECT_TRUE(channel.has_value());
        std::vector<PVAEvent> areas;
        if (!channel) return areas;
        const auto plan = engine.virtual_channel_plan(*channel);
        for (std::size_t record = 0; record < data->record_count(); ++record) {
            const std::vector<PVAEvent> read = AllRecords<PVAEvent>(engine.open(*plan, record).Get());
            areas.insert(areas.end(), read.begin(), read.end());
        }
        return areas;
    }
    // The area records the loop data gives, loop by loop; loops without one are left out.
    std::vector<PVAEvent> LoopDataAreas()
    {
        Tavrin::TavrinData& loops = document->LoopData();
        std::vector<PVAEvent> areas;
        for (LONG loop = 0; loop < loops.CountedLoops(); ++loop) {
            PVAEvent area;
            if (loops.MainChannels().FindPvaEventAt(loop, &area)) areas.push_back(area);
        }
        return areas;
    }
    static bool Same(const std::vector<PVAEvent>& a, const std::vector<PVAEvent>& b)
    {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(PVAEvent)) == 0);
    }
};

// The document's areas are computed on the loops it keeps; byte for byte they are the records
// the area channel gives when it analyses the recording again, for each kind of relation.
TEST_F(AreaRecords, TheDocumentsAreasAreTheAreaChannelsOwn)
{
    struct Case {
        const char* name;
        std::int32_t espvr, edpvr;
    };
    for (const Case& c : {Case{"linear", 0, 0}, Case{"quadratic, exponential", 1, 1}, Case{"tangent", 3, 0}}) {
        SCOPED_TRACE(c.name);
        Open(SimulatedRecording({20.0, 24.0}, true));
        SetUp();
        ModelOf(8).SetEnumSetting(23, c.espvr);
        ModelOf(8).SetEnumSetting(24, c.edpvr);
        ASSERT_TRUE(ModelOf(8).Commit());
        Attach();
        const std::vector<PVAEvent> areas = LoopDataAreas();
        ASSERT_EQ(areas.size(), static_cast<std::size_t>(document->LoopData().CountedLoops()));
        EXPECT_GT(areas.size(), 300u);
        EXPECT_TRUE(std::isfinite(areas[areas.size() / 2].pva)) << "the relations were fitted";
        EXPECT_TRUE(Same(areas, ChannelAreas()));
        document->Detach();
        document = nullptr;
    }
}

// A steady heart at 420 bpm: 1000 · 60 / 420 samples a beat, so its loops differ only by where
// the samples fall, a few ten-thousandths of their volume. Relations fitted to them describe
// that phase, not a change of load, and meet just past the loops: no loop gets an area.
TEST_F(AreaRecords, RelationsOfOneLoadCloseNoArea)
{
    simulator::SimulationOptions options;
    options.heart_rate = 420.0;
    options.duration = 10.0;
    Open(simulator::recording_document(simulator::simulate(options)));
    SetUp();
    Attach();
    Tavrin::TavrinData& loops = document->LoopData();
    ASSERT_GT(loops.CountedLoops(), 60);
    double intercept = 0.0, slope = 0.0;
    ASSERT_TRUE(loops.FitESPVRLinear(&intercept, &slope, nullptr)) << "the loops are not identical";
    ASSERT_TRUE(loops.FitEDPVRLinear(&intercept, &slope, nullptr));
    for (const PVAEvent& area : LoopDataAreas()) {
        EXPECT_TRUE(std::isnan(area.pva));
        EXPECT_TRUE(std::isnan(area.pe));
    }
    const auto channel = host->engine().find_virtual_channel(L"pva");
    ASSERT_TRUE(channel.has_value());
    EXPECT_EQ(host->engine().virtual_channel_expression(*channel), L"PVACalc(tavrin, -1 , 0, 0, 0, 0, 0, 0, 0)");
}

// An analysis expression the host was given behind the document's back is not the one its loops
// were read with: the areas are those of the channel, which analyses only the first 10 s now.
TEST_F(AreaRecords, AnAnalysisChangedInTheHostIsAnalysedAgainForTheAreas)
{
    Open(SimulatedRecording({20.0, 24.0}, true));
    SetUp();
    Attach();
    kymora::calc::CalcDocument& engine = host->engine();
    engine.set_expression(*engine.find_virtual_channel(L"tavrin"),
                          L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20), 0, 0, 0, 0, 0, 10000, 0, 0)");
    document->LoopData().RefreshPVAData();
    const std::vector<PVAEvent> areas = LoopDataAreas();
    EXPECT_GT(areas.size(), 50u);
    EXPECT_LT(areas.size(), static_cast<std::size_t>(document->LoopData().CountedLoops()) / 3);
    EXPECT_TRUE(Same(areas, ChannelAreas()));
}

}  // namespace
}  // namespace document_tests
