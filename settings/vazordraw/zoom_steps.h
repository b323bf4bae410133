#pragma once

// The 1-2-5 steps by which the mouse wheel and the zoom buttons change the vazor's horizontal
// compression (data points per pixel column).

#include <optional>

#include "settings/vazordraw/rational.h"

namespace VazorDraw {

// Zooming in is refused at this compression and below, zooming out at MaxCompression and above.
inline constexpr double MinCompression = 0.1;
inline constexpr double MaxCompression = 500000.0;

// The next compression of the series (VSK::NiceStepDown, VSK::NiceStepUp of the ratio, back
// through VSK::RationalApproximation), or nothing where the limit refuses the step.
std::optional<VSK::Rational> ZoomInStep(const VSK::Rational& compression);
std::optional<VSK::Rational> ZoomOutStep(const VSK::Rational& compression);

}  // namespace VazorDraw
