#include "simulator/beat_truth.h"

#include <gtest/gtest.h>

namespace simulator {
namespace {

// A hand-made beat of eight samples, 10 ms apart, tracing a rectangle counter-clockwise in the
// volume-pressure plane: filling along the bottom, contraction up the right side, ejection
// along the top and relaxation down the left side.
Simulation rectangular_loop()
{
    Simulation s;
    s.sample_interval = 0.01;
    //                  fill      contract    eject       relax
    s.clean.volume = {10, 20, 30, 30, 30, 20, 10, 10, 10};
    s.clean.pressure = {5, 5, 5, 50, 100, 100, 100, 50, 5};
    ModelBeat beat;
    beat.onset_tick = 0;
    beat.end_tick = 8;
    beat.peak_tick = 6;
    beat.outflow_volume = 20;
    s.beats.push_back(beat);
    return s;
}

TEST(BeatTruth, MeasuresAHandMadeLoop)
{
    const auto truths = beat_truth(rectangular_loop());
    ASSERT_EQ(truths.size(), 1u);
    const BeatTruth& t = truths[0];
    EXPECT_EQ(t.ed_tick, 0);
    EXPECT_EQ(t.edv, 10);
    EXPECT_EQ(t.edp, 5);
    EXPECT_EQ(t.es_elastance_tick, 6);
    EXPECT_EQ(t.es_elastance_p, 100);
    EXPECT_EQ(t.es_elastance_v, 10);
    // P/V is largest (100/10) first at tick 6; tick 7 (50/10) is lower.
    EXPECT_EQ(t.es_ratio_tick, 6);
    EXPECT_EQ(t.es_ratio_p, 100);
    EXPECT_EQ(t.es_ratio_v, 10);
    // Backward differences: steepest rise 50 mmHg per 10 ms, steepest fall 50 per 10 ms.
    EXPECT_DOUBLE_EQ(t.dpdt_max_samples, 5000);
    EXPECT_DOUBLE_EQ(t.dpdt_min_samples, -5000);
    EXPECT_EQ(t.vmax, 30);
    EXPECT_EQ(t.vmin, 10);
    EXPECT_EQ(t.sv, 20);
    // The rectangle spans 20 µL by 95 mmHg; the sample after the beat (tick 8) is not in it.
    EXPECT_DOUBLE_EQ(t.sw, 20.0 * 95.0);
}

TEST(BeatTruth, FirstSampleTakesTheForwardDifference)
{
    Simulation s = rectangular_loop();
    s.clean.pressure = {5, 45, 5, 50, 100, 100, 100, 50, 5};
    const BeatTruth t = beat_truth(s)[0];
    // d[0] = (p[1] − p[0])/dt = 4000, d[1] the same, d[2] = −4000; steeper ones follow.
    EXPECT_DOUBLE_EQ(t.dpdt_max_samples, 5000);
    s.clean.pressure = {5, 85, 5, 50, 100, 100, 100, 50, 5};
    EXPECT_DOUBLE_EQ(beat_truth(s)[0].dpdt_max_samples, 8000);
    EXPECT_DOUBLE_EQ(beat_truth(s)[0].dpdt_min_samples, -8000);
}

}  // namespace
}  // namespace simulator
