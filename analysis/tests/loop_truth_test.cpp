#include "analysis/loop_haemodynamics.h"

#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace Tavrin {
namespace {

// A simulated mouse ventricle (600 bpm, tau 8 ms) cut into cycles at the simulator's own
// end-diastolic ticks, analysed beat by beat and compared with its truth file's values.
struct Recording {
    double rate;
    double pressureNoise;  // mmHg, standard deviation
    double volumeNoise;    // uL
};

std::string Name(const Recording& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g Hz, noise %g mmHg %g uL", r.rate, r.pressureNoise,
                  r.volumeNoise);
    return text;
}

struct Beat {
    const simulator::BeatTruth& truth;
    const simulator::ModelBeat& model;
    std::deque<float> p, v;
    TavrinEvent loop;
};

class LoopTruthTest : public ::testing::TestWithParam<Recording> {
protected:
    void SetUp() override
    {
        simulator::SimulationOptions options;
        options.sample_rate = GetParam().rate;
        options.duration = 3.0;
        options.pressure_noise = GetParam().pressureNoise;
        options.volume_noise = GetParam().volumeNoise;
        simulation = simulator::simulate(options);
        truths = simulator::beat_truth(simulation);
        ASSERT_GE(truths.size(), 20u);
    }

    // Every beat analysed with the given methods.
    std::vector<Beat> Analyse(const LoopAnalysisParams& params) const
    {
        std::vector<Beat> beats;
        for (const simulator::BeatTruth& truth : truths) {
            const simulator::ModelBeat& model = simulation.beats[static_cast<std::size_t>(truth.beat)];
            Beat beat{truth, model, {}, {}, {}};
            const auto& recorded = simulation.recorded;
            beat.p.assign(recorded.pressure.begin() + model.onset_tick,
                          recorded.pressure.begin() + model.end_tick);
            beat.v.assign(recorded.volume.begin() + model.onset_tick,
                          recorded.volume.begin() + model.end_tick);
            std::memset(&beat.loop, 0, sizeof beat.loop);
            beat.loop.tick = model.onset_tick;
            beat.loop.beatStartTick = model.onset_tick;
            beats.push_back(std::move(beat));
        }
        for (Beat& beat : beats)
            ComputeLoopHaemodynamics(LoopCycle{beat.p, beat.v, static_cast<double>(beat.model.onset_tick),
                                               static_cast<double>(beat.model.end_tick),
                                               simulation.sample_interval},
                                     params, beat.loop);
        return beats;
    }

    // Largest change of a clean channel within `reach` samples of a tick.
    double Spread(const std::vector<float>& clean, std::int32_t tick, int reach) const
    {
        double spread = 0.0;
        for (int j = -reach; j <= reach; ++j) {
            const auto k = static_cast<std::size_t>(std::clamp<std::int32_t>(
                tick + j, 0, static_cast<std::int32_t>(clean.size()) - 1));
            spread = std::max(spread, std::fabs(static_cast<double>(clean[k]) - clean[static_cast<std::size_t>(tick)]));
        }
        return spread;
    }

    simulator::Simulation simulation;
    std::vector<simulator::BeatTruth> truths;
};

// Worst absolute error of one quantity over the beats, printed for the record.
struct Worst {
    const char* name;
    double error = 0.0;
    void Add(double e) { error = std::max(error, std::fabs(e)); }
};

TEST_P(LoopTruthTest, PerBeatValuesMatchTheTruthFile)
{
    const Recording r = GetParam();
    const double dt = simulation.sample_interval;
    const double sp = r.pressureNoise, sv = r.volumeNoise;
    LoopAnalysisParams params;
    params.tauType = 1;
    params.strokeVolumeMode = 1;
    Worst edv{"EDV"}, edp{"EDP"}, esp{"ESP"}, esv{"ESV"}, dpMax{"dP/dt max"}, dpMin{"dP/dt min"},
        svRange{"SV mode 1"}, sw{"SW"}, hr{"HR"}, tau{"Tau"};
    for (const Beat& b : Analyse(params)) {
        const simulator::BeatTruth& t = b.truth;
        const TavrinEvent& loop = b.loop;
        const int at = t.beat;
        // End-diastole: the first sample of the cycle, so only its noise.
        EXPECT_NEAR(loop.ved, t.edv, 4 * sv + 1e-12) << at;
        EXPECT_NEAR(loop.ped, t.edp, 4 * sp + 1e-12) << at;
        edv.Add(loop.ved - t.edv);
        edp.Add(loop.ped - t.edp);
        // End-systole by the largest P/V on raw volume; noise may move it to a neighbouring
        // sample: its own noise plus the signal's change within two samples.
        EXPECT_NEAR(loop.pes, t.es_ratio_p,
                    4 * sp + (sp > 0 ? Spread(simulation.clean.pressure, t.es_ratio_tick, 2) : 0))
            << at;
        EXPECT_NEAR(loop.ves, t.es_ratio_v,
                    4 * sv + (sv > 0 ? Spread(simulation.clean.volume, t.es_ratio_tick, 2) : 0))
            << at;
        esp.Add(loop.pes - t.es_ratio_p);
        esv.Add(loop.ves - t.es_ratio_v);
        // Sample differences, stored as floats (7 digits); with noise, a difference of two
        // noisy samples: 4 standard deviations of sqrt(2)·sigma/dt.
        const double slopeNoise = 4 * std::sqrt(2.0) * sp / dt;
        EXPECT_NEAR(loop.dpdtMax, t.dpdt_max_samples, 1e-6 * std::fabs(t.dpdt_max_samples) + slopeNoise) << at;
        EXPECT_NEAR(loop.dpdtMin, t.dpdt_min_samples, 1e-6 * std::fabs(t.dpdt_min_samples) + slopeNoise) << at;
        dpMax.Add(loop.dpdtMax - t.dpdt_max_samples);
        dpMin.Add(loop.dpdtMin - t.dpdt_min_samples);
        // Vmax - Vmin: each extreme may be pushed out by its noise.
        EXPECT_NEAR(loop.sv, t.vmax - t.vmin, 8 * sv + 1e-9) << at;
        svRange.Add(loop.sv - (t.vmax - t.vmin));
        // The period between the exact ticks.
        const double period = (b.model.end_tick - b.model.onset_tick) * dt;
        EXPECT_NEAR(loop.hr, 60.0 / period, 1e-9) << at;
        hr.Add(loop.hr - 60.0 / period);
        // The shoelace sum is the integral of P dV: noise in P weighs with the volume steps,
        // noise in V with the pressure steps, plus their product.
        double volumeSteps = 0.0, pressureSteps = 0.0;
        for (std::int32_t k = b.model.onset_tick + 1; k < b.model.end_tick; ++k) {
            const auto i = static_cast<std::size_t>(k);
            volumeSteps += std::pow(simulation.clean.volume[i] - simulation.clean.volume[i - 1], 2);
            pressureSteps += std::pow(simulation.clean.pressure[i] - simulation.clean.pressure[i - 1], 2);
        }
        const double n = static_cast<double>(b.p.size());
        const double swNoise = 5 * std::sqrt(sp * sp * 2 * volumeSteps + sv * sv * 2 * pressureSteps +
                                             2 * n * sp * sp * sv * sv);
        EXPECT_NEAR(loop.sw, t.sw, 1e-9 * std::fabs(t.sw) + swNoise) << at;
        sw.Add(loop.sw - t.sw);
        // The Glantz fit runs from the steepest fall while pressure falls, which reaches into
        // early filling, where the passive pressure no longer stays put: within 0.4 ms of the
        // model's 8 ms, 1 ms with noise.
        EXPECT_NEAR(loop.tau, 8.0, sp > 0 ? 1.0 : 0.4) << at;
        tau.Add(loop.tau - 8.0);
    }
    std::printf("[ %s ] worst |error|:", Name(r).c_str());
    for (const Worst* w : {&edv, &edp, &esp, &esv, &dpMax, &dpMin, &svRange, &sw, &hr, &tau})
        std::printf(" %s %.4g;", w->name, w->error);
    std::printf("\n");
}

TEST_P(LoopTruthTest, StrokeVolumeFromTheIsovolumicPhasesAndTheIsovolumicPeak)
{
    const Recording r = GetParam();
    LoopAnalysisParams params;
    params.strokeVolumeMode = 0;
    params.endSystolicDetectionMode = 1;
    Worst sv{"SV mode 0"}, piso{"Piso - Pmax (least)"};
    piso.error = HUGE_VAL;
    int fitted = 0;
    const std::vector<Beat> beats = Analyse(params);
    for (const Beat& b : beats) {
        const simulator::BeatTruth& t = b.truth;
        const TavrinEvent& loop = b.loop;
        // EDVavg averages the volumes around dP/dt max, whose sample already lies in early
        // ejection here: up to one sample's outflow short of EDV (about 0.6 uL in 1 ms, 2.5 uL
        // in 4 ms), plus the noise of both averages.
        const double samplesOutflow = r.rate >= 1000 ? 0.8 : 3.0;
        EXPECT_NEAR(loop.sv, t.sv, samplesOutflow + 8 * r.volumeNoise) << t.beat;
        sv.Add(loop.sv - t.sv);
        if (std::isnan(loop.piso))
            continue;
        ++fitted;
        if (r.pressureNoise == 0) {
            EXPECT_GT(loop.piso, loop.pmax) << t.beat;
            piso.error = std::min(piso.error, loop.piso - loop.pmax);
        }
    }
    std::printf("[ %s ] worst |error|: %s %.4g; %s %.4g; sine fits %d of %zu\n", Name(r).c_str(),
                sv.name, sv.error, piso.name, piso.error, fitted, beats.size());
}

INSTANTIATE_TEST_SUITE_P(Recordings, LoopTruthTest,
                         ::testing::Values(Recording{1000, 0, 0}, Recording{250, 0, 0},
                                           Recording{1000, 0.3, 0.1}, Recording{250, 0.3, 0.1}));

}  // namespace
}  // namespace Tavrin
