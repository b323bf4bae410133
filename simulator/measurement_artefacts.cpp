/*
 * Adds drift and noise to copies of the clean channels, all drawing from one generator in turn.
 */
#include "simulator/measurement_artefacts.h"

#include <random>

namespace simulator {

namespace {

std::vector<float> disturbed(const std::vector<float>& clean, double sample_interval, double drift,
                             double noise, std::mt19937_64& generator)
{
    std::vector<float> out(clean.size());
    // The distribution requires a positive deviation; the 1.0 is a filler that is not drawn from
    // when noise is 0.
    std::normal_distribution<double> gaussian(0.0, noise > 0.0 ? noise : 1.0);
    for (std::size_t i = 0; i < clean.size(); ++i) {
        double value = clean[i] + drift * static_cast<double>(i) * sample_interval;
        if (noise > 0.0)
            value += gaussian(generator);
        out[i] = static_cast<float>(value);
    }
    return out;
}

}  // namespace

Channels with_artefacts(const Channels& clean, double sample_interval, const SimulationOptions& options)
{
    std::mt19937_64 generator(options.seed);
    // Braces evaluate left to right, so pressure draws first. Reordering the channels, or
    // silencing one, changes the later channels' noise for the same seed.
    return {disturbed(clean.pressure, sample_interval, options.pressure_drift, options.pressure_noise, generator),
            disturbed(clean.volume, sample_interval, options.volume_drift, options.volume_noise, generator),
            disturbed(clean.ecg, sample_interval, 0.0, options.ecg_noise, generator)};
}

}  // namespace simulator
