#pragma once

#include "simulator/simulation_options.h"

#include <optional>
#include <string_view>

namespace simulator {

enum class Species { mouse, rat, human };

// "mouse", "rat" or "human"; nullopt for any other name.
std::optional<Species> species_named(std::string_view name) noexcept;

// A resting adult of the species (docs/simulator.md gives the numbers and their sources):
// model constants, volume unit, sampling and heart rate, and an ECG whose R waves lead the
// upstroke by the species' electromechanical delay.
SimulationOptions species_preset(Species species);

}  // namespace simulator
