#pragma once

#include <cstdint>
#include <vector>

namespace simulator {

// Sampled channels of one record; `ecg` is empty when no ECG was asked for.
struct Channels {
    std::vector<float> pressure;  // mmHg
    std::vector<float> volume;    // µL
    std::vector<float> ecg;       // mV
};

// What the continuous model knows about one beat that its samples cannot tell exactly.
struct ModelBeat {
    double onset_time = 0.0;                // s, activation onset
    std::int32_t onset_tick = 0;            // nearest sample to the onset
    std::int32_t peak_tick = 0;             // the sample of largest activation, by t_peak
    std::int32_t end_tick = 0;              // onset tick of the next beat
    double outflow_volume = 0.0;            // µL, ∫Q_out dt from this onset to the next
    double pressure_derivative_max = 0.0;   // mmHg/s, over the integration grid
    double pressure_derivative_min = 0.0;   // mmHg/s
};

// A simulated recording: one record, sampled from t = 0, with the beats that lie wholly in it
// (from an onset up to the next onset, which is also in the record).
struct Simulation {
    double sample_interval = 0.0;  // s
    Channels clean;                // the physical signals, without noise or drift
    Channels recorded;             // what is written: with the noise and drift asked for
    std::vector<ModelBeat> beats;
};

}  // namespace simulator
