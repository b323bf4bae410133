#pragma once

// Straight lines through loop values: the least-squares line, the perpendicular (orthogonal)
// line, and the standard errors and 95 % confidence limits of a line's coefficients.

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

// The sums of a line through points taken in single precision: each product is formed in
// single precision and added to a double sum.
class LineSums {
public:
    // A point whose coordinates are not both finite in single precision is left out.
    void Add(double x, double y);
    std::int64_t Count() const { return n_; }

    // The least-squares line of y on x; none for fewer than two points or points spread along
    // one axis only (a centred sum of squares at most DBL_EPSILON).
    std::optional<LineFit> Fit() const;
    // The line that minimises the perpendicular distances. None as the least-squares line, and
    // for points with no direction of largest spread (uncorrelated, spread equally) or spread
    // along y (a vertical line).
    std::optional<PerpendicularFit> FitPerpendicular() const;
    // The coefficients' standard errors from the vertical residuals around the line, with the
    // 97.5 % quantile of Student's t for n - 2 degrees of freedom (NaN below three points),
    // and the points' correlation (NaN below two). Computed in double precision from the
    // points as they were taken, where the single-precision sums would leave residuals below
    // their rounding.
    LineStatistics Statistics(double intercept, double slope) const;

private:
    double CentredXX() const;
    double CentredYY() const;
    double CentredXY() const;

    std::int64_t n_ = 0;
    double sx_ = 0.0, sy_ = 0.0, sxx_ = 0.0, syy_ = 0.0, sxy_ = 0.0;
    std::vector<float> x_, y_;
};

}  // namespace Tavrin
