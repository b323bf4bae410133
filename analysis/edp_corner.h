#pragma once

// The geometry that places end-diastole on one beat's upstroke: the corner where the flat
// diastolic baseline turns into the steep rise towards the systolic peak.

#include "platform/win32/windows_types.h"

#include <span>

namespace Tavrin {

struct EdpCorner {
    LONG tick;
    double value;
};

// y[k] is the sample at tick tmin + k, from the trough (y[0]) up to the sample before the peak
// at tmin + y.size(); vpk is the sample at the peak. y must not be empty.
EdpCorner FindEdpCorner(std::span<const double> y, LONG tmin, double vpk);

// The largest secant slope from (j, yA) to the samples at ticks [from, to), never below 0.
double LargestSecantSlope(std::span<const double> y, LONG tmin, LONG from, LONG to, LONG j,
                          double yA);
// The smallest secant slope from the trough (tmin, y[0]) to the samples at ticks [from, to);
// DBL_MAX when there is none (the trough itself never counts).
double SmallestSecantSlope(std::span<const double> y, LONG tmin, LONG from, LONG to);

}  // namespace Tavrin
