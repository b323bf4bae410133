#pragma once

// One beat of the pressure sine fit: from the pressure samples between two end-diastolic
// events, the isovolumic contraction and relaxation windows found on the pressure derivative,
// a sine fitted to them, and the curve the output type asks for, sample for sample.

#include <cstdint>
#include <vector>

namespace Tavrin {

// Output types: 0 dP/dt, 1 d2P/dt2, 2 the pressure in the two windows, 3 the fitted sine in
// the two windows, 4 the fitted sine from the first window's start to the last one's end,
// 5 the starting sine there, 6 as 4 with an unbounded fit. Samples without a value are the
// fill NaN (bits 0x7F886000).
void ComputePSineFitBeat(const std::vector<float>& pressure, std::int32_t outputType,
                         double tickPeriod, std::vector<float>& output);

}  // namespace Tavrin
