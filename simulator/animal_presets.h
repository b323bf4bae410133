#pragma once

#include "simulator/simulation_options.h"

#include <optional>
#include <string_view>

namespace simulator {

enum class Animal { mouse, rat, human };

// "mouse", "rat" or "human"; nullopt for any other name.
std::optional<Animal> animal_named(std::string_view name) noexcept;

// A resting adult animal of the kind (docs/simulator.md gives the numbers and their sources):
// model constants, volume unit, sampling and heart rate, and an ECG whose R waves lead the
// upstroke by the animal's electromechanical delay.
SimulationOptions animal_preset(Animal animal);

}  // namespace simulator
