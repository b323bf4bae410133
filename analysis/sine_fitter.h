#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Tavrin {

// Bounded least-squares fit of p0 + p1·sin(p2·x + p3) to (x, y), each residual divided by its
// weight (all 1 without weights). p2 may not rise above 1.5 times its starting value, which
// keeps the sine from folding a second period into the data. `params` holds the starting
// values and, on success only, the fit. True when the fitter converged or ran to its limits,
// never when it refused the input (fewer points than parameters, mismatched sizes).
bool FitSine(std::array<double, 4>& params, const std::vector<double>& x,
             const std::vector<double>& y, const std::vector<double>* weights = nullptr);

// The derivative window of an isovolumic sine fit over `span` samples: odd, about an eighth of
// the span.
inline std::int32_t SineFitDerivativeWindow(std::int32_t span)
{
    return 2 * static_cast<std::int32_t>(std::floor(span * 0.25 * 0.5)) + 1;
}

}  // namespace Tavrin
