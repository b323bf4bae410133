#pragma once

// The pressure-volume area of one loop: the area the loop's systolic path encloses with the
// ESPVR and the EDPVR, closed from end-systole down to where the two relations meet and from
// there back to end-diastole.

#include <cstdint>
#include <span>
#include <vector>

namespace Tavrin {

struct TavrinEvent;

// The relations an area is closed by, as the area calculation's settings give them.
struct PvaRelations {
    std::int32_t espvrType = -1;  // 0 linear, 1 quadratic, 2 perpendicular, 3 tangent
    std::int32_t edpvrType = 0;   // 0 linear, 1 exponential
    double pressureAtIntersect = 0.0;
    double volumeAtIntersect = 0.0;
    std::vector<double> espvrTerms;  // a0, a1, a2 of P = a0 + a1·V + a2·V²
    std::vector<double> edpvrTerms;  // A, B of P = A·exp(B·V)
};

// Where a loop's systole ends: the tick and the point.
struct EndSystolicPoint {
    std::int32_t tick;
    double volume;
    double pressure;
};

struct PVAResult {
    double pe;
    double pva;
    double sw;

    // The area of the loop whose samples from its start tick on are `pressure` and `volume`.
    // Stroke work is the loop's; area and potential energy are the unset value when the loop
    // is terminal, has no samples, ends systole at a negative tick, or
    // its end-diastolic index lies outside them, and when its stroke work is not positive or
    // the area would be smaller than it (a negative potential energy). Relations other than a
    // quadratic ESPVR with three terms and an exponential EDPVR with two close the area by
    // straight chords.
    bool ComputeForLoop(const TavrinEvent& loop, std::span<const float> pressure,
                        std::span<const float> volume, const EndSystolicPoint& endSystole,
                        const PvaRelations& relations);
};

}  // namespace Tavrin
