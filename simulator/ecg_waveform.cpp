/*
 * Sums periodic Gaussian spikes into a sampled trace, working out each sample from its own time so
 * that no error accumulates.
 */
#include "simulator/ecg_waveform.h"

#include <cmath>

namespace simulator {

namespace {

constexpr double r_wave_amplitude = 1.0;  // mV

}  // namespace

std::vector<float> ecg_waveform(std::int64_t samples, double sample_interval, double period, double phase, double width)
{
    std::vector<float> ecg(static_cast<std::size_t>(samples));
    for (std::int64_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) * sample_interval;
        // Index of the closest wave: with period 0.1 s and phase 0.4, t = 0.23 s gives round(2.3 −
        // 0.4) = 2, which peaks at 0.24 s.
        const double nearest = std::round(t / period - phase);
        double value = 0.0;
        // The neighbours' waves matter only at heart rates far above any mammal's.
        for (double k = nearest - 1; k <= nearest + 1; ++k) {
            const double z = (t - (k + phase) * period) / width;
            value += r_wave_amplitude * std::exp(-0.5 * z * z);
        }
        ecg[static_cast<std::size_t>(i)] = static_cast<float>(value);
    }
    return ecg;
}

}  // namespace simulator
