#pragma once

#include "simulator/simulation_options.h"

#include <cstdint>

namespace simulator {

// Throws std::invalid_argument naming the first option that cannot be simulated.
void check_options(const SimulationOptions& options);

// Number of samples in the recording (duration × sample rate, rounded).
std::int64_t sample_count(const SimulationOptions& options);

// Length of one beat (s).
double beat_period(const SimulationOptions& options);

// The bytes a run's samples take at most, while it is simulated and written.
std::uint64_t memory_needed(const SimulationOptions& options);

}  // namespace simulator
