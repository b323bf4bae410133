#pragma once

#include "simulator/model_constants.h"

#include <cstdint>
#include <optional>

namespace simulator {

// A ramp of the filling pressure, as when the inferior vena cava is occluded: linear from the
// model's filling pressure at `start` down to `occluded_pressure` at `end`, held there after.
struct Occlusion {
    double start = 0.0;              // s
    double end = 0.0;                // s
    double occluded_pressure = 2.0;  // mmHg
};

// How a recording is simulated and what is written to it.
struct SimulationOptions {
    ModelConstants model;
    double sample_rate = 1000.0;  // Hz
    double heart_rate = 600.0;    // beats per minute
    double duration = 10.0;       // s
    std::optional<Occlusion> occlusion;
    bool ecg = false;
    // Standard deviations of the Gaussian noise added to each channel (none by default).
    double pressure_noise = 0.0;  // mmHg
    double volume_noise = 0.0;    // µL
    double ecg_noise = 0.0;       // mV
    // Linear baseline drift of the pressure and volume channels.
    double pressure_drift = 0.0;  // mmHg/s
    double volume_drift = 0.0;    // µL/s
    std::uint64_t seed = 1;
};

}  // namespace simulator
