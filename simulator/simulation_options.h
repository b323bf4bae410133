#pragma once

#include "simulator/model_constants.h"
#include "simulator/raw_chain.h"

#include <cstdint>
#include <optional>
#include <string>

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
    // The unit of every volume of the model and the recording: "µL" or "mL".
    std::wstring volume_unit = L"\u00B5L";
    bool ecg = false;
    // How long each R wave's peak comes before its activation onset: the electromechanical
    // delay (s).
    double ecg_lead = 0.0;
    // Standard deviation of the R wave's Gaussian (s): 1.5 ms fits a mouse's QRS of about 10 ms.
    double r_wave_width = 0.0015;
    // Standard deviations of the Gaussian noise added to each channel (none by default).
    double pressure_noise = 0.0;  // mmHg
    double volume_noise = 0.0;    // volume unit
    double ecg_noise = 0.0;       // mV
    // Linear baseline drift of the pressure and volume channels.
    double pressure_drift = 0.0;  // mmHg/s
    double volume_drift = 0.0;    // volume unit per s
    std::uint64_t seed = 1;
    // Write the channels in volts through a catheter's chain instead of mmHg and volume.
    std::optional<RawOptions> raw;
};

}  // namespace simulator
