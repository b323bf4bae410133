#pragma once

#include <cstdint>
#include <vector>

namespace simulator {

// An ECG of R waves only (mV): a Gaussian spike of standard deviation `width` (s) peaking at
// (k + phase)·period. The sample nearest that time is its R wave's peak.
std::vector<float> ecg_waveform(std::int64_t samples, double sample_interval, double period, double phase,
                                double width);

}  // namespace simulator
