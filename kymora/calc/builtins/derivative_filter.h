#pragma once

#include "kymora/calc/calc_interfaces.h"

namespace kymora::calc {

// The derivative filter: settings "w\td\t2" give the Savitzky–Golay differentiator of order 2
// over w samples for derivative d (0: the smoothed value). Output tick i is centred on the source's tick p0 + i, p0
// being where the source stood at Start; reads beyond the source's ends repeat its edge
// samples. A new calculation with one reference.
ICalcEnum* create_derivative_filter(ICalcEnumClass2* calcClass, ULONG context);

}  // namespace kymora::calc
