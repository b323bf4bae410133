#include "simulator/tests/simulation_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace simulator {
namespace {

using testing::beat_samples;
using testing::short_run;

struct Line {
    double slope = 0.0;
    double intercept = 0.0;
};

Line least_squares(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {slope, (sy - slope * sx) / n};
}

struct Sampling {
    double heart_rate;
    double sample_rate;
};

class EndSystolicPoints : public ::testing::TestWithParam<Sampling> {};

// At peak activation e = 1 and P = Ees·(V − V0) whatever the preload, so the end-systolic
// points of an occlusion fall on that line. The sample of largest activation lies at most one
// sample interval dt before the peak (the rise is flat there, the decay steep), where
// 1 − e ≤ (1 − cos(π·dt/t_peak))/2, which bounds how far the points may stray below it.
TEST_P(EndSystolicPoints, OfAnOcclusionLieOnTheEndSystolicLine)
{
    SimulationOptions options = short_run(3.0);
    options.heart_rate = GetParam().heart_rate;
    options.sample_rate = GetParam().sample_rate;
    options.occlusion = Occlusion{0.5, 2.8, 1.0};
    options.pressure_noise = 0.5;
    options.volume_noise = 0.1;
    const Simulation s = simulate(options);
    const ModelConstants& m = options.model;
    const double dt = 1.0 / options.sample_rate;
    const double activation_shortfall = (1.0 - std::cos(std::numbers::pi * dt / m.t_peak)) / 2.0;

    std::vector<double> esv, esp;
    for (const ModelBeat& beat : s.beats) {
        const double peak_time = beat.onset_time + m.t_peak;
        ASSERT_LE(std::abs(beat.peak_tick * dt - peak_time), dt);
        const auto k = static_cast<std::size_t>(beat.peak_tick);
        const double v = s.clean.volume[k];
        const double p = s.clean.pressure[k];
        const double on_line = m.ees * (v - m.v0);
        EXPECT_NEAR(p, on_line, activation_shortfall * on_line + 1e-4) << "beat at tick " << k;
        // The recorded points stray from the line only by their noise (4 standard deviations).
        const double noise = std::hypot(options.pressure_noise, m.ees * options.volume_noise);
        EXPECT_NEAR(s.recorded.pressure[k], m.ees * (s.recorded.volume[k] - m.v0),
                    activation_shortfall * on_line + 4 * noise);
        esv.push_back(v);
        esp.push_back(p);
    }
    ASSERT_GE(esv.size(), 20u);
    const auto [vmin, vmax] = std::minmax_element(esv.begin(), esv.end());
    ASSERT_GT(*vmax - *vmin, 4.0) << "the occlusion should spread the end-systolic volumes";
    const Line espvr = least_squares(esv, esp);
    EXPECT_NEAR(espvr.slope, m.ees, m.ees * (2 * activation_shortfall + 1e-4));
    EXPECT_NEAR(-espvr.intercept / espvr.slope, m.v0, 0.05 + 40 * activation_shortfall);
}

INSTANTIATE_TEST_SUITE_P(Rates, EndSystolicPoints,
                         ::testing::Values(Sampling{600, 1000},    // peaks fall on samples
                                           Sampling{550, 1000},    // peaks between samples
                                           Sampling{420, 2000}),
                         [](const ::testing::TestParamInfo<Sampling>& info) {
                             return std::to_string(static_cast<int>(info.param.heart_rate)) +
                                    "bpm_" +
                                    std::to_string(static_cast<int>(info.param.sample_rate)) +
                                    "Hz";
                         });

// With one-way valves and the arteries always above the filling pressure, inflow and outflow
// never meet, so the volume a beat ejects is its volume range: the top of its isovolumic
// contraction less the bottom of its isovolumic relaxation.
TEST(BeatSimulation, VolumeLostDuringEjectionEqualsTheOutflowIntegral)
{
    SimulationOptions options = short_run(2.0);
    options.occlusion = Occlusion{0.3, 1.8, 2.0};
    const Simulation s = simulate(options);
    ASSERT_GE(s.beats.size(), 15u);
    for (const ModelBeat& beat : s.beats) {
        const auto v = beat_samples(s.clean.volume, beat);
        const auto [vmin, vmax] = std::minmax_element(v.begin(), v.end());
        EXPECT_NEAR(*vmax - *vmin, beat.outflow_volume, 1e-4) << "beat at tick " << beat.onset_tick;
        EXPECT_GT(beat.outflow_volume, 5.0);
    }
}

// During isovolumic relaxation V is constant, so P − A·(exp(β(V − V0)) − 1) = e(t)·(Ees·(V − V0)
// − A·(exp(β(V − V0)) − 1)) decays exactly as e(t) = exp(−(t − t_peak)/τ).
TEST(BeatSimulation, PressureRelaxesIsovolumicallyWithTimeConstantTau)
{
    SimulationOptions options = short_run(0.5);
    options.sample_rate = 2000;
    const Simulation s = simulate(options);
    const ModelConstants& m = options.model;
    const double dt = 1.0 / options.sample_rate;
    ASSERT_FALSE(s.beats.empty());
    for (const ModelBeat& beat : s.beats) {
        // The plateau of end-systolic volume after peak activation, less its last sample, by
        // which filling may have begun.
        const auto v = beat_samples(s.clean.volume, beat);
        const auto p = beat_samples(s.clean.pressure, beat);
        const float v_es = *std::min_element(v.begin(), v.end());
        const double p_inf = m.a * (std::exp(m.beta * (v_es - m.v0)) - 1.0);
        std::vector<double> t, log_excess;
        for (std::size_t k = static_cast<std::size_t>(beat.peak_tick - beat.onset_tick) + 1; k + 1 < v.size(); ++k) {
            if (v[k] != v_es || v[k + 1] != v_es)
                continue;
            t.push_back(static_cast<double>(k) * dt);
            log_excess.push_back(std::log(p[k] - p_inf));
        }
        ASSERT_GE(t.size(), 8u) << "too short an isovolumic relaxation at tick " << beat.onset_tick;
        const Line fit = least_squares(t, log_excess);
        EXPECT_NEAR(fit.slope, -1.0 / m.tau, 0.002 / m.tau);
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(log_excess[i], fit.intercept + fit.slope * t[i], 1e-4);
    }
}

// A backward difference is the mean of dP/dt over its interval, so it lies between the
// continuous extremes, and approaches them as the interval shrinks. The steepest fall comes
// just after peak activation, while the outflow valve shuts within some tens of µs: only
// intervals of about 10 µs resolve it.
TEST(BeatSimulation, SampledPressureDerivativesConvergeOnTheModel)
{
    for (double rate : {1000.0, 100000.0}) {
        SimulationOptions options = short_run(0.3);
        options.sample_rate = rate;
        const Simulation s = simulate(options);
        for (const BeatTruth& t : beat_truth(s)) {
            EXPECT_LE(t.dpdt_max_samples, t.dpdt_max_model * (1 + 1e-6));
            EXPECT_GE(t.dpdt_min_samples, t.dpdt_min_model * (1 + 1e-6));
            if (rate > 10000) {
                EXPECT_NEAR(t.dpdt_max_samples, t.dpdt_max_model, 0.01 * t.dpdt_max_model);
                EXPECT_NEAR(t.dpdt_min_samples, t.dpdt_min_model, 0.01 * -t.dpdt_min_model);
            }
        }
    }
}

// Without occlusion the settled model repeats itself beat after beat.
TEST(BeatSimulation, SettlesIntoASteadyState)
{
    const Simulation s = simulate(short_run(1.5));
    const auto truths = beat_truth(s);
    ASSERT_GE(truths.size(), 10u);
    for (const BeatTruth& t : truths) {
        EXPECT_NEAR(t.edv, truths.front().edv, 1e-4);
        EXPECT_NEAR(t.es_elastance_p, truths.front().es_elastance_p, 1e-3);
        EXPECT_NEAR(t.sv, truths.front().sv, 1e-4);
    }
}

// The defaults describe a resting mouse heart (values of the published range, not of a run).
TEST(BeatSimulation, DefaultsGiveAMouseHeart)
{
    const auto truths = beat_truth(simulate(short_run(0.5)));
    ASSERT_FALSE(truths.empty());
    const BeatTruth& t = truths.back();
    EXPECT_GT(t.edv, 25.0);
    EXPECT_LT(t.edv, 45.0);
    EXPECT_GT(t.sv / t.edv, 0.45);
    EXPECT_LT(t.sv / t.edv, 0.75);
    EXPECT_GT(t.es_ratio_p, 80.0);
    EXPECT_LT(t.es_ratio_p, 120.0);
    EXPECT_GT(t.edp, 2.0);
    EXPECT_LT(t.edp, 10.0);
    EXPECT_GT(t.dpdt_max_model, 6000.0);
    EXPECT_LT(t.dpdt_max_model, 15000.0);
}

}  // namespace
}  // namespace simulator
