#pragma once

#include "analysis/derivative_filter.h"
#include "analysis/tavrin_event.h"

#include <cstdint>
#include <deque>

namespace Tavrin {

constexpr std::int32_t NoTauFit = 3;

// The loop analyzer's choices of method.
struct LoopAnalysisParams {
    // Relaxation fit: 0 exponential, 1 exponential with an asymptote (Glantz), 2 logistic,
    // 3 none.
    std::int32_t tauType = 0;
    // Stroke volume: 0 from volumes averaged over the isovolumic phases, 1 Vmax - Vmin.
    std::int32_t strokeVolumeMode = 0;
    // End-systole: 0 the largest pressure/volume ratio, 1 the isovolumic sine model.
    std::int32_t endSystolicDetectionMode = 0;
    // Ejection fraction relative to: 0 the volume at dP/dt max, 1 the end-diastolic volume;
    // none for a loop whose volume falls to zero or below.
    std::int32_t ejectionFractionMethod = 0;
};

// One cycle: the samples from one end-diastolic event up to, not including, the next, and the
// exact positions (tick + fraction) of both events.
struct LoopCycle {
    const std::deque<float>& pressure;
    const std::deque<float>& volume;
    double startPosition;
    double nextPosition;  // negative when there is no next event
    double sampleInterval;  // s
};

// Fills the haemodynamic values of `loop` from one cycle. The caller has set the head
// (tick, fraction) and the beat-start tick; the record state becomes LoopIncluded when the heart
// rate is known, and stays as it was otherwise. An empty pressure buffer changes nothing. Values
// that cannot be computed are UnsetValue.
void ComputeLoopHaemodynamics(const LoopCycle& cycle, const LoopAnalysisParams& params,
                              TavrinEvent& loop,
                              const DerivativeFilter& derivatives = HostDerivativeFilter());

}  // namespace Tavrin
