#pragma once

#include "simulator/simulation.h"

#include <cstdint>
#include <vector>

namespace simulator {

// What is known of one beat, from the noise-free samples (and, where named so, the continuous
// model). A beat's samples run from its onset tick up to, not including, the next onset tick.
// Ticks are sample indices of the record; pressures mmHg, volumes µL, dP/dt mmHg/s.
struct BeatTruth {
    int beat = 0;
    // End-diastole: the activation onset.
    std::int32_t ed_tick = 0;
    double edv = 0.0;
    double edp = 0.0;
    // End-systole as the model defines it: the sample of largest activation (maximum
    // elastance), next to its peak, where P = Ees·(V − V0).
    std::int32_t es_elastance_tick = 0;
    double es_elastance_p = 0.0;
    double es_elastance_v = 0.0;
    // End-systole as the loop analysis finds it: the first sample of largest P/V.
    std::int32_t es_ratio_tick = 0;
    double es_ratio_p = 0.0;
    double es_ratio_v = 0.0;
    // dP/dt extremes of the continuous model, and of the backward differences of the samples
    // (the first sample takes the forward difference).
    double dpdt_max_model = 0.0;
    double dpdt_min_model = 0.0;
    double dpdt_max_samples = 0.0;
    double dpdt_min_samples = 0.0;
    // Stroke volume as the outflow integral; the samples' extreme volumes; stroke work as the
    // shoelace area of the beat's samples (mmHg·µL).
    double sv = 0.0;
    double vmax = 0.0;
    double vmin = 0.0;
    double sw = 0.0;
};

std::vector<BeatTruth> beat_truth(const Simulation& simulation);

}  // namespace simulator
