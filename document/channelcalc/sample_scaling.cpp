#include "document/channelcalc/sample_scaling.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Tavrin {
namespace {

constexpr float Largest = 1e24f;
constexpr double HalfCounts = 32000.0;

float Clamp(float end)
{
    if (!(end <= Largest))
        return Largest;
    return std::max(end, -Largest);
}

}  // namespace

SampleScaling ScaleSamples(float top, float bottom)
{
    if (std::fabs(top - bottom) < 1e-5f) {
        top += 1e-5f;
        bottom -= 1e-5f;
    }
    top = Clamp(top);
    bottom = Clamp(bottom);
    if (top - bottom == 0.0f) {
        // A widening below the ends' float resolution (ends of 256 and more for 1e-5, or both
        // clamped) would leave the range 0: a scale of 0 and an offset that is not finite.
        const float apart = std::max(1e-5f, 1e-6f * std::fabs(top));
        top += apart;
        bottom -= apart;
    }
    float range = top - bottom;
    if (!std::isfinite(range))
        range = FLT_MAX;
    double scale = static_cast<double>(range / 64000.0f);
    if (!std::isfinite(scale))
        scale = 3.4028234663852886e38;
    const double offset = HalfCounts + static_cast<double>(bottom) * 2.0 * HalfCounts / range;
    return {scale, offset};
}

}  // namespace Tavrin
