#pragma once

// One hour of simulated pressure and volume at 1 kHz, for the loop benchmarks: a short
// simulation's beats repeated until they fill the hour, as a one-record host document.

#include "kymora/document.h"

#include <cstdint>
#include <memory>

namespace bench {

inline constexpr std::size_t HourTicks = 3600 * 1000;

// Made once per heart rate (bpm) and kept.
std::shared_ptr<kymora::Document> HourAt(std::int64_t heartRate);

}  // namespace bench
