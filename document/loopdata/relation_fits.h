#pragma once

// The curved pressure-volume relations fitted to loop points, and the secant method that finds
// where two relations meet.

#include <functional>
#include <optional>
#include <vector>

#include "document/loopdata/line_fit.h"

namespace Tavrin {

// A model's parameters with the fit's r² and each parameter's standard error and confidence
// limits (NaN where the fit statistics give none).
struct ModelFit {
    std::vector<double> params;
    double rSquared;
    std::vector<CoefficientStatistics> statistics;
    // The points fitted, and the span of their x values.
    std::size_t points;
    ValueSpan x;
};

// Points of a relation; a point whose coordinates are not both finite is left out.
class RelationPoints {
public:
    void Add(double x, double y);
    std::size_t Count() const { return x_.size(); }
    const std::vector<double>& X() const { return x_; }
    const std::vector<double>& Y() const { return y_; }
    ValueSpan XSpan() const { return SpanOf(x_); }

private:
    std::vector<double> x_, y_;
};

// (c0, c1, c2) of y = c2·x² + c1·x + c0 from the start (0, 0, −1). None for fewer than three
// points, x values that take fewer than three or y values that take fewer than two values apart
// beyond their single-precision rounding (value_resolution.h), a fit that does not converge or gives a value that is not finite, and, when r² is
// asked for, statistics that fail.
std::optional<ModelFit> FitQuadraticRelation(const RelationPoints& points, bool withRSquared);

// (exponent, amplitude) of y = amplitude·exp(exponent·x), started from the exponential through
// the outer points. None for fewer than two points, x or y values that do not spread beyond
// their single-precision rounding, a fit that does not converge or is not
// finite, or a negative amplitude; r² is NaN when the statistics fail.
std::optional<ModelFit> FitExponentialRelation(const RelationPoints& points);

// A root of f by the secant method from x0 and x1, done when a step falls below 5e-11; none
// when 100 steps do not get there.
std::optional<double> SolveBySecant(const std::function<double(double)>& f, double x0, double x1);

}  // namespace Tavrin
