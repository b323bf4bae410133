#pragma once

// Straight lines through loop values: the least-squares line, the perpendicular (orthogonal)
// line, and the standard errors and 95 % confidence limits of a line's coefficients.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace Tavrin {

struct LineFit {
    double intercept = 0.0;
    double slope = 0.0;
    double rSquared = 0.0;
};

struct PerpendicularFit {
    double intercept = 0.0;
    double slope = 0.0;
    // The signed correlation coefficient.
    double r = 0.0;
};

// NaN where undefined.
struct CoefficientStatistics {
    double standardError;
    double lower;
    double upper;
};

struct LineStatistics {
    CoefficientStatistics intercept;
    CoefficientStatistics slope;
    // The correlation of the points and its square, in double precision.
    double r;
    double rSquared;
};

// The smallest, largest and mean of values; NaN for none.
struct ValueSpan {
    double low;
    double high;
    double mean;
};

template <class Value>
ValueSpan SpanOf(const std::vector<Value>& values)
{
    ValueSpan span{NAN, NAN, NAN};
    double sum = 0.0;
    for (const Value value : values) {
        span.low = std::isnan(span.low) ? value : std::min<double>(span.low, value);
        span.high = std::isnan(span.high) ? value : std::max<double>(span.high, value);
        sum += value;
    }
    if (!values.empty()) span.mean = sum / static_cast<double>(values.size());
    return span;
}

// A line through points taken in single precision. The points are kept and centred on their
// means in double precision (two passes), so that a spread far below the values' magnitude is
// not lost in the sums and r² stays within [0, 1].
class LineSums {
public:
    // A point whose coordinates are not both finite in single precision is left out.
    void Add(double x, double y);
    std::int64_t Count() const { return static_cast<std::int64_t>(x_.size()); }
    ValueSpan XSpan() const { return SpanOf(x_); }

    // The least-squares line of y on x; none for fewer than two points, or points whose x or y
    // values do not spread beyond their single-precision rounding (value_resolution.h).
    std::optional<LineFit> Fit() const;
    // The line that minimises the perpendicular distances. None as the least-squares line, and
    // for points with no direction of largest spread (uncorrelated, spread equally) or spread
    // along y (a vertical line).
    std::optional<PerpendicularFit> FitPerpendicular() const;
    // The coefficients' standard errors from the vertical residuals around the line, with the
    // 97.5 % quantile of Student's t for n - 2 degrees of freedom (NaN below three points),
    // and the points' correlation (NaN below two).
    LineStatistics Statistics(double intercept, double slope) const;

private:
    // The means and the sums of squares and products about them.
    struct Centred {
        double xMean, yMean, sxx, syy, sxy;
    };
    Centred Centre() const;
    bool Spread() const;

    std::vector<float> x_, y_;
};

}  // namespace Tavrin
