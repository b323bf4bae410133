#include "document/loopdata/loop_parameters.h"

#include "analysis/tavrin_event.h"

namespace Tavrin {

double GetScaledParameter(const TavrinEvent& event, std::int32_t id, double pressureFactor, double volumeFactor)
{
    bool pressure = false, volume = false, perVolume = false;
    double value = event.GetParameter(id, &pressure, &volume, &perVolume);
    if (pressure) value *= pressureFactor;
    if (volume) value *= volumeFactor;
    if (perVolume) value /= volumeFactor;
    return value;
}

}  // namespace Tavrin
