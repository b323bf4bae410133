/*
 * Derives reference values for each simulated beat by cutting its samples out of the clean
 * channels and measuring them. Onset, peak and end ticks, the continuous dP/dt extremes and the
 * stroke volume are taken over from the simulation; the other values come from the samples.
 */
#include "simulator/beat_truth.h"

#include <algorithm>
#include <cfloat>
#include <span>

namespace simulator {

namespace {

struct Extremes {
    double max = -DBL_MAX;
    double min = DBL_MAX;
};

Extremes pressure_derivative_extremes(std::span<const float> p, double dt)
{
    Extremes d;
    for (std::size_t k = 0; k < p.size(); ++k) {
        // Sample 0 has no predecessor and uses the pair (0, 1), the same as sample 1. The span
        // therefore needs at least two samples, which the minimum of samples per beat in
        // check_options provides.
        const std::size_t from = k == 0 ? 0 : k - 1;
        const std::size_t to = k == 0 ? 1 : k;
        const double slope = (static_cast<double>(p[to]) - p[from]) / dt;
        d.max = std::max(d.max, slope);
        d.min = std::min(d.min, slope);
    }
    return d;
}

std::size_t largest_ratio(std::span<const float> p, std::span<const float> v)
{
    double best = -DBL_MAX;
    std::size_t at = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const double ratio = static_cast<double>(p[k]) / v[k];
        // The strict comparison keeps the earliest sample when ratios tie.
        if (ratio > best) {
            best = ratio;
            at = k;
        }
    }
    return at;
}

// Measuring from the first sample makes the closing edge back to it contribute nothing, so it
// needs no term. Loops running counter-clockwise with volume to the right and pressure upwards
// count as positive: (V, P) corners (0,0), (2,0), (2,3), (0,3) sum to 6 + 6 = 12, area 6.
double shoelace_area(std::span<const float> p, std::span<const float> v)
{
    double twice = 0.0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double dp = static_cast<double>(p[k]) - p[0];
        const double dv = static_cast<double>(v[k]) - v[0];
        const double dp_before = static_cast<double>(p[k - 1]) - p[0];
        const double dv_before = static_cast<double>(v[k - 1]) - v[0];
        twice += dp * dv_before - dv * dp_before;
    }
    return 0.5 * twice;
}

}  // namespace

std::vector<BeatTruth> beat_truth(const Simulation& simulation)
{
    const std::span<const float> pressure = simulation.clean.pressure;
    const std::span<const float> volume = simulation.clean.volume;
    std::vector<BeatTruth> truths;
    for (std::size_t b = 0; b < simulation.beats.size(); ++b) {
        const ModelBeat& beat = simulation.beats[b];
        const auto first = static_cast<std::size_t>(beat.onset_tick);
        const auto count = static_cast<std::size_t>(beat.end_tick - beat.onset_tick);
        const auto p = pressure.subspan(first, count);
        const auto v = volume.subspan(first, count);
        // Counts from the start of the record, so it indexes the whole channels; ratio_at counts
        // from the beat's first sample and needs onset_tick added to become a tick.
        const auto peak = static_cast<std::size_t>(beat.peak_tick);
        const std::size_t ratio_at = largest_ratio(p, v);
        const Extremes dpdt = pressure_derivative_extremes(p, simulation.sample_interval);
        const auto [vmin, vmax] = std::minmax_element(v.begin(), v.end());

        BeatTruth t;
        t.beat = static_cast<int>(b);
        t.ed_tick = beat.onset_tick;
        t.edv = v[0];
        t.edp = p[0];
        t.es_elastance_tick = beat.peak_tick;
        t.es_elastance_p = pressure[peak];
        t.es_elastance_v = volume[peak];
        t.es_ratio_tick = beat.onset_tick + static_cast<std::int32_t>(ratio_at);
        t.es_ratio_p = p[ratio_at];
        t.es_ratio_v = v[ratio_at];
        t.dpdt_max_model = beat.pressure_derivative_max;
        t.dpdt_min_model = beat.pressure_derivative_min;
        t.dpdt_max_samples = dpdt.max;
        t.dpdt_min_samples = dpdt.min;
        t.sv = beat.outflow_volume;
        t.vmax = *vmax;
        t.vmin = *vmin;
        t.sw = shoelace_area(p, v);
        truths.push_back(t);
    }
    return truths;
}

}  // namespace simulator
