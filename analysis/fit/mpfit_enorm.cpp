/*
 * Computes a Euclidean norm in one pass by sorting components into three size classes, each with
 * its own sum, and combining the sums at the end.
 */
#include <cfloat>
#include <cmath>

#include "analysis/fit/mpfit_routines.h"

namespace {

// Components between the two thresholds are squared directly; smaller and larger ones are
// summed relative to the largest of their kind so that no square under- or overflows.
const double kSmallThreshold = std::sqrt(DBL_MIN * 1.5) * 10.0;
const double kLargeThreshold = std::sqrt(DBL_MAX) * 0.1;

}  // namespace

double mpfit_enorm(int n, const double* x)
{
    double largeSum = 0.0, middleSum = 0.0, smallSum = 0.0;
    double largeMax = 0.0, smallMax = 0.0;
    // Dividing by n keeps the middle sum in range: n squares below this limit add up to at most
    // DBL_MAX/100.
    const double largeLimit = kLargeThreshold / n;
    for (int i = 0; i < n; ++i) {
        const double magnitude = std::fabs(x[i]);
        if (magnitude > kSmallThreshold && magnitude < largeLimit) {
            middleSum += magnitude * magnitude;
        } else if (magnitude <= kSmallThreshold) {
            if (magnitude > smallMax) {
                // A new maximum rescales the sum so far. For 3 then 4, the sum goes from 1 to 1 +
                // 0.75² = 1.5625, and 4·√1.5625 = 5.
                const double ratio = smallMax / magnitude;
                smallSum = 1.0 + smallSum * ratio * ratio;
                smallMax = magnitude;
            } else if (magnitude != 0.0) {
                const double ratio = magnitude / smallMax;
                smallSum += ratio * ratio;
            }
        } else {
            if (magnitude > largeMax) {
                const double ratio = largeMax / magnitude;
                largeSum = 1.0 + largeSum * ratio * ratio;
                largeMax = magnitude;
            } else {
                const double ratio = magnitude / largeMax;
                largeSum += ratio * ratio;
            }
        }
    }
    // Small components are dropped here, being negligible beside a large one.
    if (largeSum != 0.0)
        return largeMax * std::sqrt(largeSum + (middleSum / largeMax) / largeMax);
    if (middleSum != 0.0) {
        // Factoring out the larger term avoids squaring smallMax on its own, which could
        // underflow.
        if (middleSum >= smallMax)
            return std::sqrt(middleSum * (1.0 + (smallMax / middleSum) * (smallMax * smallSum)));
        return std::sqrt(smallMax * ((middleSum / smallMax) + (smallMax * smallSum)));
    }
    return smallMax * std::sqrt(smallSum);
}
