#pragma once

#include "simulator/simulation.h"
#include "simulator/simulation_options.h"

#include <functional>

namespace simulator {

// Called now and then with the fraction of the recording simulated so far (0 to 1).
using ProgressCallback = std::function<void(double)>;

// Runs the model with a fixed-step fourth-order Runge-Kutta integration, several steps per
// output sample, after settling beats that bring it to its steady state. Activation onsets lie
// at (k + ½)·period, so the recording begins in mid-diastole. Throws std::invalid_argument for
// options that cannot be simulated.
Simulation simulate(const SimulationOptions& options, const ProgressCallback& progress = {});

}  // namespace simulator
