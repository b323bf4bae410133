#pragma once

// A loop record's parameter in the units the channels show: the record holds values in the
// channels' raw units; a parameter that scales with pressure is multiplied by the pressure
// factor, with volume by the volume factor, and one per volume divided by it.

#include <cstdint>

namespace Tavrin {

struct TavrinEvent;

double GetScaledParameter(const TavrinEvent& event, std::int32_t id, double pressureFactor, double volumeFactor);
// A value of parameter `id` that the caller gives, scaled as the parameter is.
double ScaleParameterValue(std::int32_t id, double value, double pressureFactor, double volumeFactor);

}  // namespace Tavrin
