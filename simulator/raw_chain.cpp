/*
 * Turns simulated pressure and volume into amplifier volts by running the calibration lines of
 * RawChain backwards, and works out how each beat looks in apparent volume. A volume passes
 * through apparent_volume and then volume_volts; the conductance of a calibration plateau enters
 * through cuvette_volume and shares that last step. raw_recording converts the recorded channels,
 * noise included, whereas apparent_beats reads the clean ones and stops at apparent volume. Both
 * scale by the same bolus factor, with time counted from the first sample.
 */
#include "simulator/raw_chain.h"

#include <cfloat>
#include <cmath>
#include <numbers>

namespace simulator {

double RawChain::pressure_volts(double pressure) const
{
    return (pressure - pressure_offset) / pressure_slope;
}

double RawChain::apparent_volume(double volume, double bolus_factor) const
{
    return alpha * volume * bolus_factor + parallel_volume;
}

// Inverts the cuvette line, then the conductance line, so both slopes must be nonzero. With the
// defaults and no bolus, a volume of 30 appears as 33, which gives (33 + 10) / 25 = 1.72 mS and
// (1.72 - 0.4) / 2 = 0.66 V.
double RawChain::volume_volts(double apparent) const
{
    const double conductance = (apparent - cuvette_intercept) / cuvette_slope;
    return (conductance - conductance_offset) / conductance_slope;
}

double RawChain::cuvette_volume(double conductance) const
{
    return cuvette_slope * conductance + cuvette_intercept;
}

double SalineBolus::factor(double t) const
{
    // A NaN time also gets factor 1. When from equals to, no time passes this test, so the
    // division below never meets a zero span.
    if (!(t > from && t < to))
        return 1.0;
    const double phase = 2.0 * std::numbers::pi * (t - from) / (to - from);
    return 1.0 + (peak - 1.0) * 0.5 * (1.0 - std::cos(phase));
}

namespace {

double bolus_factor(const RawOptions& options, double t)
{
    return options.saline ? options.saline->factor(t) : 1.0;
}

std::vector<float> plateau_samples(std::size_t per_plateau, double first, double second)
{
    std::vector<float> samples(2 * per_plateau, static_cast<float>(first));
    std::fill(samples.begin() + static_cast<std::ptrdiff_t>(per_plateau), samples.end(), static_cast<float>(second));
    return samples;
}

}  // namespace

RawRecording raw_recording(const Simulation& simulation, const RawOptions& options)
{
    const RawChain& chain = options.chain;
    RawRecording raw;
    const Channels& recorded = simulation.recorded;
    raw.analysis.pressure.resize(recorded.pressure.size());
    raw.analysis.volume.resize(recorded.volume.size());
    for (std::size_t i = 0; i < recorded.pressure.size(); ++i) {
        const double t = static_cast<double>(i) * simulation.sample_interval;
        raw.analysis.pressure[i] = static_cast<float>(chain.pressure_volts(recorded.pressure[i]));
        raw.analysis.volume[i] =
            static_cast<float>(chain.volume_volts(chain.apparent_volume(recorded.volume[i], bolus_factor(options, t))));
    }
    raw.analysis.ecg = recorded.ecg;
    if (options.calibration_record) {
        // Rounded because the quotient can land just under a whole number, where truncation would
        // lose a sample.
        const auto per_plateau =
            static_cast<std::size_t>(std::llround(options.plateau_seconds / simulation.sample_interval));
        const CalibrationPlateau& low = options.plateaus[0];
        const CalibrationPlateau& high = options.plateaus[1];
        const auto conductance_volts = [&](double g) { return chain.volume_volts(chain.cuvette_volume(g)); };
        raw.calibration.pressure =
            plateau_samples(per_plateau, chain.pressure_volts(low.pressure), chain.pressure_volts(high.pressure));
        raw.calibration.volume =
            plateau_samples(per_plateau, conductance_volts(low.conductance), conductance_volts(high.conductance));
        // A flat ECG keeps the calibration record's channels equally long when the analysis has
        // one.
        if (!recorded.ecg.empty())
            raw.calibration.ecg.assign(2 * per_plateau, 0.0f);
    }
    return raw;
}

std::vector<ApparentBeat> apparent_beats(const Simulation& simulation, const RawOptions& options)
{
    const Channels& clean = simulation.clean;
    const auto apparent = [&](std::int32_t tick) {
        const double t = tick * simulation.sample_interval;
        return options.chain.apparent_volume(clean.volume[static_cast<std::size_t>(tick)], bolus_factor(options, t));
    };
    std::vector<ApparentBeat> beats;
    for (const ModelBeat& beat : simulation.beats) {
        ApparentBeat a;
        a.bolus_factor = bolus_factor(options, beat.onset_tick * simulation.sample_interval);
        a.ed_apparent = apparent(beat.onset_tick);
        double best = -DBL_MAX;
        // The sample at end_tick is the next beat's onset, so it is left out. Starting from
        // -DBL_MAX lets even a negative ratio win, and the strict comparison keeps the earliest of
        // equal ratios.
        for (std::int32_t tick = beat.onset_tick; tick < beat.end_tick; ++tick) {
            const double v = apparent(tick);
            const double ratio = clean.pressure[static_cast<std::size_t>(tick)] / v;
            if (ratio > best) {
                best = ratio;
                a.es_apparent_tick = tick;
                a.es_apparent = v;
            }
        }
        beats.push_back(a);
    }
    return beats;
}

}  // namespace simulator
