/*
 * Rounds the wanted step up, so up to 800000 samples leave at most 400: 30000 want 75, get 100.
 */
#include "views/preview_step.h"

#include <array>

namespace Tavrin {

double DecimationStep(LONGLONG samples)
{
    static constexpr std::array<double, 10> steps{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    const double wanted = static_cast<double>(samples) / 400.0;
    for (const double step : steps)
        if (step >= wanted) return step;
    return 2000.0;
}

}  // namespace Tavrin
