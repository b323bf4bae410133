/*
 * Moves a compression one step along the series, testing the limit before NiceStepDown or
 * NiceStepUp changes the ratio in place.
 */
#include "settings/vazordraw/zoom_steps.h"

#include "foundation/nice_step.h"

namespace VazorDraw {

std::optional<VSK::Rational> ZoomInStep(const VSK::Rational& compression)
{
    double ratio = compression.ToDouble();
    // Written as a negation so that NaN is refused too.
    if (!(ratio > MinCompression)) return std::nullopt;
    VSK::NiceStepDown(ratio);
    return VSK::Rational::FromDouble(ratio);
}

std::optional<VSK::Rational> ZoomOutStep(const VSK::Rational& compression)
{
    double ratio = compression.ToDouble();
    if (!(ratio < MaxCompression)) return std::nullopt;
    VSK::NiceStepUp(ratio);
    return VSK::Rational::FromDouble(ratio);
}

}  // namespace VazorDraw
