/*
 * Passes each derivative request unchanged to EvaluateCalcOverFloats and returns its success flag,
 * keeping no state between calls.
 */
#include "analysis/derivative_filter.h"

#include "analysis/evaluate_calc_over_floats.h"

namespace Tavrin {

bool HostDerivativeFilter::Derive(const std::deque<float>& input, std::int32_t window,
                                  std::int32_t order, double sampleInterval,
                                  std::vector<float>& output) const
{
    return EvaluateCalcOverFloats(input, window, order, sampleInterval, output);
}

}  // namespace Tavrin
