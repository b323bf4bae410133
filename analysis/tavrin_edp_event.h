#pragma once

// The end-diastolic point both end-diastole detectors emit, and the maximum point re-emitted
// from it: exchanged with the host as they lie, so every offset is fixed.

#include "analysis/vsk_event_base.h"

#include <cstddef>
#include <cstdint>

namespace Tavrin {

struct TavrinEdpEvent {
    // End-diastole: the tick, its sub-sample fraction and the pressure there.
    std::int32_t tick;
    float fraction;
    double value;
    // The systolic peak that followed it, as its event gave it (all zero from an ECG event).
    std::int32_t peakTick;
    float peakFraction;
    double peakValue;
};

static_assert(sizeof(TavrinEdpEvent) == 32);
static_assert(offsetof(TavrinEdpEvent, tick) == 0);
static_assert(offsetof(TavrinEdpEvent, fraction) == 4);
static_assert(offsetof(TavrinEdpEvent, value) == 8);
static_assert(offsetof(TavrinEdpEvent, peakTick) == 16);
static_assert(offsetof(TavrinEdpEvent, peakFraction) == 20);
static_assert(offsetof(TavrinEdpEvent, peakValue) == 24);

// The maximum between two end-diastolic points: bytes 16-31 of the end-diastolic point.
struct MaxPointEvent {
    std::int32_t tick;
    float fraction;
    double value;
};

static_assert(sizeof(MaxPointEvent) == 16);
static_assert(offsetof(MaxPointEvent, tick) == 0);
static_assert(offsetof(MaxPointEvent, fraction) == 4);
static_assert(offsetof(MaxPointEvent, value) == 8);

}  // namespace Tavrin
