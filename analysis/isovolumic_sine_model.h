#pragma once

#include "analysis/derivative_filter.h"

#include <cstdint>
#include <deque>
#include <optional>

namespace Tavrin {

// End-systole of one cycle from the single-beat isovolumic model: a sine fitted to the
// isovolumic contraction and relaxation gives the pressure the ventricle would develop without
// ejecting (Piso, at the largest volume before relaxation, Viso); the end-systolic point is
// where the line from (Viso, Piso) touches the loop.
struct IsovolumicSineResult {
    double piso = 0.0;
    double viso = 0.0;
    // The touch point; absent when no line from (Viso, Piso) to a sample has a finite slope.
    std::optional<std::int32_t> endSystolicIndex;
    double pes = 0.0;
    double ves = 0.0;
};

// Nothing when the cycle is too short, its derivative has no rise before its fall, the filter
// fails or the fit fails.
std::optional<IsovolumicSineResult> FitIsovolumicSine(const std::deque<float>& pressure,
                                                      const std::deque<float>& volume,
                                                      double sampleInterval,
                                                      const DerivativeFilter& derivatives);

}  // namespace Tavrin
