#pragma once

#include <cstdint>
#include <vector>

namespace simulator {

// An ECG of R waves only (mV): a Gaussian spike peaking at each activation onset, the onsets at
// (k + onset_phase)·period. The sample nearest an onset is its R wave's peak.
std::vector<float> ecg_waveform(std::int64_t samples, double sample_interval, double period, double onset_phase);

}  // namespace simulator
