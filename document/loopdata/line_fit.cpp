/*
 * Fits straight lines to stored points and rates a line's coefficients. Add fills two parallel
 * float vectors; nothing is summed until a result is asked for. Both fits first ask Spread and
 * then take means and centred sums from Centre. Statistics takes any line the caller gives, from
 * either fit, and measures the points against it. Each call computes afresh, so points may be
 * added between calls.
 */
#include "document/loopdata/line_fit.h"

#include <algorithm>
#include <cmath>

#include "analysis/fit/student_t.h"
#include "document/loopdata/value_resolution.h"

namespace Tavrin {
namespace {


CoefficientStatistics Limits(double value, double standardError, double t)
{
    return {standardError, value - t * standardError, value + t * standardError};
}

// Rounding in the centred sums can put the squared correlation a hair beyond 1.
double Correlation(double sxy, double sxx, double syy)
{
    return std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
}

}  // namespace

void LineSums::Add(double x, double y)
{
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    // Both coordinates are tested before either is stored, so x_ and y_ stay the same length. A
    // NaN x or y thus serves callers as a way to leave a point out.
    if (!std::isfinite(fx) || !std::isfinite(fy))
        return;
    x_.push_back(fx);
    y_.push_back(fy);
}

// Divides by the number of points, so callers must rule out an empty set first.
LineSums::Centred LineSums::Centre() const
{
    const double n = static_cast<double>(x_.size());
    Centred c{0.0, 0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < x_.size(); ++i) {
        c.xMean += x_[i];
        c.yMean += y_[i];
    }
    c.xMean /= n;
    c.yMean /= n;
    for (std::size_t i = 0; i < x_.size(); ++i) {
        const double dx = x_[i] - c.xMean, dy = y_[i] - c.yMean;
        c.sxx += dx * dx;
        c.syy += dy * dy;
        c.sxy += dx * dy;
    }
    return c;
}

bool LineSums::Spread() const
{
    return x_.size() >= 2 && TakesResolvedValues(x_, 2) && TakesResolvedValues(y_, 2);
}

std::optional<LineFit> LineSums::Fit() const
{
    if (!Spread())
        return std::nullopt;
    const Centred c = Centre();
    LineFit fit;
    fit.slope = c.sxy / c.sxx;
    fit.intercept = c.yMean - fit.slope * c.xMean;
    const double r = Correlation(c.sxy, c.sxx, c.syy);
    fit.rSquared = r * r;
    return fit;
}

std::optional<PerpendicularFit> LineSums::FitPerpendicular() const
{
    if (!Spread())
        return std::nullopt;
    const Centred c = Centre();
    const double a = c.sxx - c.syy;
    const double b = 2.0 * c.sxy;
    PerpendicularFit fit;
    if (b == 0.0) {
        // Uncorrelated points: the line runs along the wider spread, which must be x's.
        if (!(a > 0.0))
            return std::nullopt;
        fit.slope = 0.0;
    } else {
        const double s = std::sqrt(a * a + b * b);
        // The slope takes the sign of sxy. With sxx 4, syy 1 and sxy 1, a is 3, b is 2 and s is
        // about 3.606, which gives a slope of about 0.303.
        fit.slope = (s - a) / b;
        if (!(fit.slope * b > 0.0))
            fit.slope = (-a - s) / b;
    }
    if (!std::isfinite(fit.slope))
        return std::nullopt;
    fit.intercept = c.yMean - fit.slope * c.xMean;
    fit.r = Correlation(c.sxy, c.sxx, c.syy);
    return fit;
}

LineStatistics LineSums::Statistics(double intercept, double slope) const
{
    const CoefficientStatistics undefined{NAN, NAN, NAN};
    LineStatistics statistics{undefined, undefined, NAN, NAN};
    if (x_.size() < 2)
        return statistics;
    const double n = static_cast<double>(x_.size());
    const Centred c = Centre();
    double residuals = 0.0;
    for (std::size_t i = 0; i < x_.size(); ++i) {
        const double residual = y_[i] - (slope * x_[i] + intercept);
        residuals += residual * residual;
    }
    statistics.r = Correlation(c.sxy, c.sxx, c.syy);
    statistics.rSquared = statistics.r * statistics.r;
    // Two points leave no degree of freedom for the scatter: the correlation is returned, the
    // coefficient limits stay NaN.
    if (x_.size() < 3 || !(c.sxx > 0.0))
        return statistics;
    const double s = std::sqrt(residuals / (n - 2.0));
    // The cap keeps the degrees of freedom within int.
    const double t = ExtLib::StudentT975(static_cast<int>(std::min<std::size_t>(x_.size() - 2, 1 << 30)));
    if (!std::isfinite(s) || !std::isfinite(t))
        return statistics;
    // The second term grows as the mean x moves away from 0, where the intercept is read.
    statistics.intercept = Limits(intercept, s * std::sqrt(1.0 / n + c.xMean * c.xMean / c.sxx), t);
    statistics.slope = Limits(slope, s / std::sqrt(c.sxx), t);
    return statistics;
}

}  // namespace Tavrin
