#pragma once

// A straight line y = a·x + b fitted so that it touches a set of curves, one residual per
// curve: the vertical distance from the line to the curve where the curve runs most nearly
// parallel to it.

#include "analysis/fit/mpfit.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Tavrin {

// One curve: the points (x[i], y[i]).
struct TangentCurve {
    std::vector<float> y;
    std::vector<float> x;
};

// Where the line touches each curve: the point and the index of the segment's first point;
// NaN and -1 for a curve without a segment of two different x.
struct TangentTouches {
    std::vector<double> y;
    std::vector<double> x;
    std::vector<std::int32_t> index;
};

// `params` = {a, b} holds the starting values and, on success only, the fit. The caller's
// constraints apply to both parameters (b's derivative comes from the residuals, a's by
// differencing). False for a start that is not finite or a fit that did not converge or run
// to its limits; `touches`, when given, then holds the touch points of the last evaluation.
bool FitTangentLine(std::array<double, 2>& params, const std::vector<TangentCurve>& curves,
                    const std::array<MpFitParam, 2>& constraints, TangentTouches* touches = nullptr);

}  // namespace Tavrin
