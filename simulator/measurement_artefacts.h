#pragma once

#include "simulator/simulation.h"
#include "simulator/simulation_options.h"

namespace simulator {

// The channels as a transducer would record them: each with the linear baseline drift (from
// 0 at t = 0) and the Gaussian noise the options ask for, drawn from a generator seeded with
// the options' seed.
Channels with_artefacts(const Channels& clean, double sample_interval, const SimulationOptions& options);

}  // namespace simulator
