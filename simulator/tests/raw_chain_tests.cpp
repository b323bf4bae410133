/*
 * Tests the raw chain from bolus shape to truth file. Volts made by raw_recording are converted
 * back with the forward calibration lines and compared with the simulated values, so an error in
 * either inversion shows up. Further tests cover the calibration plateaus and their place in the
 * document, the apparent beats against the beat truth, and the header lines and columns that
 * write_truth produces from them.
 */
#include "simulator/raw_chain.h"

#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"
#include "simulator/recording_document.h"
#include "simulator/tests/simulation_fixture.h"
#include "simulator/truth_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace simulator {
namespace {

// Volts are floats of about 1 V: a round trip through them keeps about 7 significant digits;
// 1e-5 of the value leaves room for the two lines' arithmetic on top.
constexpr double float_round_trip = 1e-5;

// What a user does with the truth's lines: volts back to mmHg and to apparent volume.
double pressure_of(const RawChain& c, double u1) { return c.pressure_slope * u1 + c.pressure_offset; }
// Goes from volts to conductance to apparent volume, the reverse of volume_volts. It stops there:
// alpha, the parallel volume and the bolus are not undone.
double apparent_of(const RawChain& c, double u2)
{
    return c.cuvette_slope * (c.conductance_slope * u2 + c.conductance_offset) + c.cuvette_intercept;
}

// The bolus spans 2 s with a peak of 1.5. At t = 1.5 the phase is a quarter turn, the cosine is 0
// and the factor is 1 + 0.5 · 0.5 = 1.25; at t = 2 the cosine is -1, which gives the full 1.5. The
// rows at 1.0 and 3.0 pin the ends of the interval.
TEST(SalineBolus, RisesAsARaisedCosineToItsPeakMidway)
{
    const SalineBolus bolus{1.0, 3.0, 1.5};
    const struct {
        double t;
        double factor;
    } cases[] = {{0.5, 1.0}, {1.0, 1.0}, {1.5, 1.25}, {2.0, 1.5}, {2.5, 1.25}, {3.0, 1.0}, {4.0, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(bolus.factor(c.t), c.factor, 1e-12) << c.t;
}

TEST(RawRecording, TheTruthsLinesGiveBackPressureAndApparentVolume)
{
    const Simulation s = simulate(testing::short_run(1.0));
    RawOptions options;
    // The bolus begins and ends inside the 1 s run, so samples before, during and after it are
    // compared.
    options.saline = SalineBolus{0.2, 0.8, 2.0};
    const RawRecording raw = raw_recording(s, options);
    ASSERT_EQ(raw.analysis.pressure.size(), s.recorded.pressure.size());
    // No calibration record was asked for, so that part has to stay empty.
    EXPECT_TRUE(raw.calibration.pressure.empty());
    const RawChain& c = options.chain;
    for (std::size_t i = 0; i < s.recorded.pressure.size(); i += 7) {
        const double t = static_cast<double>(i) * s.sample_interval;
        const double p = s.recorded.pressure[i];
        // Computed here from the chain's constants rather than through apparent_volume, so the
        // expectation is independent of the method under test.
        const double apparent = c.alpha * s.recorded.volume[i] * options.saline->factor(t) + c.parallel_volume;
        // The pressure tolerance is a fixed 0.001 mmHg, because one relative to the pressure would
        // vanish near zero. Apparent volume stays well above zero thanks to the parallel volume,
        // so its tolerance can be relative.
        ASSERT_NEAR(pressure_of(c, raw.analysis.pressure[i]), p, float_round_trip * 100.0) << i;
        ASSERT_NEAR(apparent_of(c, raw.analysis.volume[i]), apparent, float_round_trip * apparent) << i;
    }
}

TEST(RawRecording, CalibrationRecordHoldsTwoPlateausOfTheKnownValues)
{
    SimulationOptions o = testing::short_run(0.5);
    // With an ECG simulated, the calibration record must carry a third channel of the same length.
    o.ecg = true;
    const Simulation s = simulate(o);
    RawOptions options;
    options.calibration_record = true;
    const RawRecording raw = raw_recording(s, options);
    const RawChain& c = options.chain;
    // 2 s at 1 kHz per plateau.
    ASSERT_EQ(raw.calibration.pressure.size(), 4000u);
    ASSERT_EQ(raw.calibration.volume.size(), 4000u);
    EXPECT_EQ(raw.calibration.ecg.size(), 4000u);
    // The first and last samples of the low plateau; together with 2000 and 3999 below they fix
    // the switch at exactly sample 2000.
    for (const std::size_t i : {0u, 1999u}) {
        EXPECT_NEAR(pressure_of(c, raw.calibration.pressure[i]), 0.0, 1e-5);
        EXPECT_NEAR(c.conductance_slope * raw.calibration.volume[i] + c.conductance_offset, 1.0, 1e-6);
        // 25 µL/mS · 1 mS − 10 µL.
        EXPECT_NEAR(apparent_of(c, raw.calibration.volume[i]), 15.0, 15.0 * float_round_trip);
    }
    for (const std::size_t i : {2000u, 3999u}) {
        EXPECT_NEAR(pressure_of(c, raw.calibration.pressure[i]), 100.0, 100.0 * float_round_trip);
        // The second plateau is 3 mS, and 25 · 3 - 10 = 65.
        EXPECT_NEAR(apparent_of(c, raw.calibration.volume[i]), 65.0, 65.0 * float_round_trip);
    }

    const kymora::Document document = raw_recording_document(raw, s.sample_interval);
    ASSERT_EQ(document.record_count(), 2u);
    EXPECT_EQ(document.channel(0).unit(), L"V");
    EXPECT_EQ(document.channel(1).unit(), L"V");
    // The calibration takes record 0, so the beats are in record 1.
    EXPECT_EQ(document.record(1).channel(1).samples.size(), s.recorded.volume.size());
}

TEST(ApparentBeats, WithoutABolusEndDiastoleIsAlphaTimesEdvPlusTheParallelVolume)
{
    const Simulation s = simulate(testing::short_run(0.6));
    const RawOptions options;
    const auto truths = beat_truth(s);
    const auto apparent = apparent_beats(s, options);
    ASSERT_EQ(apparent.size(), truths.size());
    ASSERT_FALSE(truths.empty());
    for (std::size_t b = 0; b < truths.size(); ++b) {
        // Exact equality holds because without a bolus the factor is the literal 1.0, not a
        // computed value.
        EXPECT_EQ(apparent[b].bolus_factor, 1.0);
        EXPECT_NEAR(apparent[b].ed_apparent, 0.7 * truths[b].edv + 12.0, 1e-9);
        // The offset moves the largest P/V off the true one, never before the upstroke.
        EXPECT_GT(apparent[b].es_apparent_tick, truths[b].ed_tick);
        const auto tick = static_cast<std::size_t>(apparent[b].es_apparent_tick);
        // The clean volume is the reference, since apparent_beats does not read the recorded
        // channels.
        EXPECT_NEAR(apparent[b].es_apparent, 0.7 * s.clean.volume[tick] + 12.0, 1e-9);
    }
}

TEST(ApparentBeats, TheTruthFileEndsEachRowWithThem)
{
    const Simulation s = simulate(testing::short_run(0.6));
    RawOptions options;
    options.calibration_record = true;
    options.saline = SalineBolus{0.1, 0.5, 1.4};
    std::ostringstream out;
    write_truth(out, ModelConstants{}, beat_truth(s), L"\u00B5L", {options, apparent_beats(s, options)});
    const std::string text = out.str();
    // Each fragment includes its line break, so a value with extra digits or a further column
    // after es_apparent would not match. The beats are in record 2, counted from one, because a
    // calibration record precedes them. The unit passed in with a micro sign is expected as plain
    // "uL".
    for (const char* line : {"# alpha,0.7,\n", "# V_parallel,12,uL\n", "# cuvette_slope,25,uL/mS\n",
                             "# plateau2_volume,65,uL\n", "# beats_record,2,\n", "# saline_peak,1.4,\n",
                             ",sw,bolus_factor,ed_apparent,es_apparent_tick,es_apparent\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace simulator
