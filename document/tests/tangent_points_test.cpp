#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/pva_event.h"
#include "document/loopdata/tavrin_data.h"
#include "document/tests/analysis_document.h"
#include "simulator/beat_simulator.h"

namespace document_tests {
namespace {

using TangentPoints = AnalysisDocument;

// Two records of one simulated mouse through an occlusion, the second's volume 40 µL larger:
// their loops start at the same ticks. Each loop's tangent end-systolic point is its own
// record's, and the areas, closed through them, are computed for every loop.
TEST_F(TangentPoints, EachLoopsPointIsItsOwnRecordsAtTheSameTick)
{
    simulator::SimulationOptions options;
    options.duration = 2.0;
    options.ecg = true;
    // Loops that differ, so that the tangent line is one.
    options.occlusion = simulator::Occlusion{0.5, 1.5, 2.0};
    const simulator::Simulation s = simulator::simulate(options);
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"\u00B5L");
    recording.add_channel(L"ECG", L"mV");
    for (std::size_t record = 0; record < 2; ++record) {
        std::vector<float> volume = s.recorded.volume;
        for (float& v : volume) v += 40.0f * static_cast<float>(record);
        recording.add_record(0.0, s.sample_interval);
        recording.append_samples(record, 0, s.recorded.pressure);
        recording.append_samples(record, 1, volume);
        recording.append_samples(record, 2, s.recorded.ecg);
    }
    Open(std::move(recording));
    SetUp();
    // Without the workflow the loop view's settings alone put the tangent ESPVR in force.
    ModelOf(1).SetBoolSetting(34, false);
    ASSERT_TRUE(ModelOf(1).Commit());
    Tavrin::ModelBaseNoTpl& view = ModelOf(8);
    view.SetEnumSetting(23, 3);
    view.SetEnumSetting(74, 1);
    ASSERT_TRUE(view.Commit());
    Attach();

    Tavrin::TavrinData& loops = document->LoopData();
    ASSERT_TRUE(loops.UsesTangentESPoints());
    std::size_t pointsInRecordOne = 0;
    for (LONG n = 0; n < loops.CountedLoops(); ++n) {
        Tavrin::TavrinEvent loop;
        LONG record = 0;
        ASSERT_TRUE(loops.MainChannels().FindLoopEventAt(n, &loop, &record));
        float volume = 0, pressure = 0;
        const LONG tick = loops.GetTangentESPoint(record, loop.beatStartTick, &volume, &pressure);
        if (tick < 0) continue;
        SCOPED_TRACE(n);
        EXPECT_GE(tick, loop.beatStartTick);
        EXPECT_LT(tick, loop.endTick);
        EXPECT_GE(volume, loop.vmin);
        EXPECT_LE(volume, loop.vmax);
        pointsInRecordOne += record == 1 ? 1 : 0;
        Tavrin::PVAEvent area;
        ASSERT_TRUE(loops.MainChannels().FindPvaEventAt(n, &area));
        EXPECT_TRUE(std::isfinite(area.pva));
    }
    EXPECT_GT(pointsInRecordOne, 5u);
}

}  // namespace
}  // namespace document_tests
