#pragma once

#include "kymora/calc/calc_interfaces.h"

#include <cstdint>

namespace kymora::calc {

// The event record of CMPeakDet: the peak's tick, a sub-sample fraction (always 0) and the
// raw sample's value.
struct PeakRecord {
    std::int32_t tick;
    float fraction;
    double value;
};
static_assert(sizeof(PeakRecord) == 16);

// CMPeakDet(src, height, period[, width]): the peaks of PeakDetector as event records, height
// in the source's unit, period in seconds, width in samples. A new calculation with one
// reference.
ICalcEnum* create_peak_detection(ICalcEnumClass2* calcClass, ULONG context);

}  // namespace kymora::calc
