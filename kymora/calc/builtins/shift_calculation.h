#pragma once

#include "kymora/calc/calc_interfaces.h"

namespace kymora::calc {

// shift(src, s): y(t) = src(t - s), s in seconds rounded to whole ticks; NaN where t - s lies
// outside the record. A new calculation with one reference.
ICalcEnum* create_shift(ICalcEnumClass2* calcClass, ULONG context);

}  // namespace kymora::calc
