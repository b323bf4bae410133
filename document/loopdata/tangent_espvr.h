#pragma once

// The tangent ESPVR: per loop, the stretch of its samples from the pressure maximum on, cut at
// its corner's fall, and one straight line that touches every loop's stretch.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/win32/windows_types.h"

namespace Tavrin {

struct TavrinEvent;

// The samples of a loop the method reads: `count` of its record from `first` on.
struct TangentRange {
    LONG first;
    LONG count;
};

// From the pressure maximum to the pressure minimum (a quarter of the loop on when the minimum
// comes first). None for a range of fewer than two samples or one that leaves the loop.
std::optional<TangentRange> TangentSampleRange(const TavrinEvent& loop);

// The smoothing window for a range of n samples: a quarter of it, made odd.
LONG TangentSmoothingWindow(LONG n);

// A loop's candidate points, from its range's first sample up to where the pressure has fallen
// below 0.6 of the corner's (or its last sample), and its corner: the sample farthest from
// end-diastole in the loop's own scale, and the direction back to the sample before it.
struct TangentCandidate {
    std::vector<float> pressure;
    std::vector<float> volume;
    double cornerVolume;
    double cornerPressure;
    double directionVolume;
    double directionPressure;
};

// None for fewer than two samples.
std::optional<TangentCandidate> CutTangentCandidate(const TavrinEvent& loop, std::vector<float> pressure,
                                                    std::vector<float> volume);

// Where the line touches one loop: the point and its sample index within the candidate.
struct TangentPoint {
    float volume;
    float pressure;
    std::int32_t index;
};

struct TangentEspvr {
    double slope;
    double intercept;
    // Of the tangent points' pressures on their volumes.
    double rSquared;
    // One per candidate, in order.
    std::vector<TangentPoint> points;
};

// The line touching every candidate, started 1000 times as steep as the first corner's
// direction, through that corner. None for fewer than two candidates, a fit that fails, a
// candidate it touches nowhere, or tangent points that give no line (LineSums::Fit). The fit
// takes the candidates' samples.
std::optional<TangentEspvr> FitTangentEspvr(std::vector<TangentCandidate> candidates);

}  // namespace Tavrin
