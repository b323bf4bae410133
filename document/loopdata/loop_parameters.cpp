/*
 * Converts loop parameters from raw units to shown ones. The event's GetParameter reports which
 * factors apply to an id, and Scale applies them, for the record's own value or one the caller
 * supplies.
 */
#include "document/loopdata/loop_parameters.h"

#include "analysis/tavrin_event.h"

namespace Tavrin {
namespace {

// The flags combine. With value 2, pressure factor 10 and volume factor 4, pressure and volume
// together give 80, pressure per volume gives 5.
double Scale(double value, bool pressure, bool volume, bool perVolume, double pressureFactor, double volumeFactor)
{
    if (pressure) value *= pressureFactor;
    if (volume) value *= volumeFactor;
    if (perVolume) value /= volumeFactor;
    return value;
}

}  // namespace

double GetScaledParameter(const TavrinEvent& event, std::int32_t id, double pressureFactor, double volumeFactor)
{
    bool pressure = false, volume = false, perVolume = false;
    const double value = event.GetParameter(id, &pressure, &volume, &perVolume);
    return Scale(value, pressure, volume, perVolume, pressureFactor, volumeFactor);
}

double ScaleParameterValue(std::int32_t id, double value, double pressureFactor, double volumeFactor)
{
    // The units of an id do not depend on the record: any record that is not terminal tells.
    const TavrinEvent any{};
    bool pressure = false, volume = false, perVolume = false;
    // Called for its flags alone; the returned value is dropped.
    any.GetParameter(id, &pressure, &volume, &perVolume);
    return Scale(value, pressure, volume, perVolume, pressureFactor, volumeFactor);
}

}  // namespace Tavrin
