#pragma once

// Whether a relation fitted across loops describes different loads. An occlusion moves the
// end-systolic volume by 20 to 50 %, so loops whose x values span less than half the least of
// that, 10 % of their mean, did not pass through different loads: a fit through them describes
// their beat-to-beat noise, not the relation, and nothing may be built on it.

#include "host/vazor_interfaces.h"

#include <cmath>

inline constexpr double NarrowSpanFraction = 0.10;

// The relation's x values span less than NarrowSpanFraction of their mean (a fit without a
// finite span or a mean other than 0 says nothing of it).
inline bool SpansTooNarrow(const LoopRelation& fit)
{
    const double span = fit.xHigh - fit.xLow;
    return std::isfinite(span) && std::isfinite(fit.xMean) && fit.xMean != 0 &&
           span < NarrowSpanFraction * std::fabs(fit.xMean);
}
