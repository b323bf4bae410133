#include "simulator/tests/simulation_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace simulator {
namespace {

using testing::short_run;

TEST(Recording, WithoutArtefactsIsTheCleanSignal)
{
    SimulationOptions options = short_run(0.3);
    options.ecg = true;
    const Simulation s = simulate(options);
    EXPECT_EQ(s.recorded.pressure, s.clean.pressure);
    EXPECT_EQ(s.recorded.volume, s.clean.volume);
    EXPECT_EQ(s.recorded.ecg, s.clean.ecg);
    EXPECT_EQ(s.clean.pressure.size(), 300u);
    EXPECT_DOUBLE_EQ(s.sample_interval, 0.001);
}

TEST(Recording, AddsTheNoiseAndDriftAskedFor)
{
    SimulationOptions options = short_run(4.0);
    options.ecg = true;
    options.pressure_noise = 2.0;
    options.volume_noise = 0.5;
    options.ecg_noise = 0.05;
    options.pressure_drift = 3.0;
    options.volume_drift = -1.5;
    const Simulation s = simulate(options);
    struct Channel {
        const std::vector<float>& clean;
        const std::vector<float>& recorded;
        double noise;
        double drift;
    } channels[] = {{s.clean.pressure, s.recorded.pressure, 2.0, 3.0},
                    {s.clean.volume, s.recorded.volume, 0.5, -1.5},
                    {s.clean.ecg, s.recorded.ecg, 0.05, 0.0}};
    for (const Channel& c : channels) {
        double sum = 0, sum_squares = 0;
        for (std::size_t i = 0; i < c.clean.size(); ++i) {
            const double residue = c.recorded[i] - c.clean[i] - c.drift * static_cast<double>(i) * s.sample_interval;
            sum += residue;
            sum_squares += residue * residue;
        }
        const double n = static_cast<double>(c.clean.size());
        // 4000 draws: the mean within 4 standard errors, the deviation within 5 %.
        EXPECT_NEAR(sum / n, 0.0, 4 * c.noise / std::sqrt(n));
        EXPECT_NEAR(std::sqrt(sum_squares / n), c.noise, 0.05 * c.noise);
    }
}

TEST(Recording, SameSeedSameNoise)
{
    SimulationOptions options = short_run(0.2);
    options.pressure_noise = 1.0;
    EXPECT_EQ(simulate(options).recorded.pressure, simulate(options).recorded.pressure);
    SimulationOptions other = options;
    other.seed = 2;
    EXPECT_NE(simulate(options).recorded.pressure, simulate(other).recorded.pressure);
}

// Each R wave peaks on the end-diastolic (onset) sample and is the only sample above half its
// height there, so a peak detector at half height finds one event per beat, at end-diastole.
TEST(Recording, EcgRWavesPeakAtEndDiastole)
{
    SimulationOptions options = short_run(1.0);
    options.heart_rate = 550;  // onsets between samples
    options.ecg = true;
    const Simulation s = simulate(options);
    const std::vector<float>& ecg = s.clean.ecg;
    std::vector<std::int32_t> peaks;
    for (std::size_t i = 1; i + 1 < ecg.size(); ++i)
        if (ecg[i] > 0.5f && ecg[i] >= ecg[i - 1] && ecg[i] > ecg[i + 1])
            peaks.push_back(static_cast<std::int32_t>(i));
    ASSERT_GE(s.beats.size(), 5u);
    for (const ModelBeat& beat : s.beats) {
        EXPECT_NE(std::find(peaks.begin(), peaks.end(), beat.onset_tick), peaks.end()) << beat.onset_tick;
        EXPECT_NEAR(std::abs(beat.onset_tick * s.sample_interval - beat.onset_time), 0.0, s.sample_interval / 2 + 1e-12);
        EXPECT_GT(ecg[static_cast<std::size_t>(beat.onset_tick)], 0.8f);
    }
    // The record holds the complete beats and one more R wave at the last beat's end, plus
    // the one before the first complete beat's onset when it falls in the record.
    EXPECT_LE(peaks.size(), s.beats.size() + 2);
    EXPECT_EQ(s.beats.back().end_tick, *std::find(peaks.begin(), peaks.end(), s.beats.back().end_tick));
}

// Onsets are at (k + ½)·period: the record begins in mid-diastole and every listed beat, with
// the onset that closes it, lies within the record.
TEST(Recording, ListsTheBeatsWhollyInside)
{
    const Simulation s = simulate(short_run(1.0));
    ASSERT_EQ(s.beats.size(), 9u);
    EXPECT_EQ(s.beats.front().onset_tick, 50);
    EXPECT_EQ(s.beats.back().end_tick, 950);
    for (std::size_t k = 1; k < s.beats.size(); ++k)
        EXPECT_EQ(s.beats[k].onset_tick, s.beats[k - 1].end_tick);
}

}  // namespace
}  // namespace simulator
