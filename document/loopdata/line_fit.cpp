#include "document/loopdata/line_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "analysis/fit/student_t.h"

namespace Tavrin {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool Spread(double centred) { return std::fabs(centred) > DBL_EPSILON; }

CoefficientStatistics Limits(double value, double standardError, double t)
{
    return {standardError, value - t * standardError, value + t * standardError};
}

}  // namespace

void LineSums::Add(double x, double y)
{
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (!std::isfinite(fx) || !std::isfinite(fy))
        return;
    ++n_;
    x_.push_back(fx);
    y_.push_back(fy);
    sx_ += fx;
    sy_ += fy;
    sxx_ += fx * fx;
    syy_ += fy * fy;
    sxy_ += fx * fy;
}

double LineSums::CentredXX() const
{
    const double mean = sx_ / static_cast<double>(n_);
    return sxx_ - static_cast<double>(n_) * mean * mean;
}

double LineSums::CentredYY() const
{
    const double mean = sy_ / static_cast<double>(n_);
    return syy_ - static_cast<double>(n_) * mean * mean;
}

double LineSums::CentredXY() const
{
    return sxy_ - static_cast<double>(n_) * (sx_ / static_cast<double>(n_)) * (sy_ / static_cast<double>(n_));
}

std::optional<LineFit> LineSums::Fit() const
{
    if (n_ < 2)
        return std::nullopt;
    const double sxx = CentredXX(), syy = CentredYY(), sxy = CentredXY();
    if (!Spread(sxx) || !Spread(syy))
        return std::nullopt;
    LineFit fit;
    fit.slope = sxy / sxx;
    fit.intercept = sy_ / static_cast<double>(n_) - fit.slope * sx_ / static_cast<double>(n_);
    fit.rSquared = sxy * sxy / (sxx * syy);
    return fit;
}

std::optional<PerpendicularFit> LineSums::FitPerpendicular() const
{
    if (n_ < 2)
        return std::nullopt;
    const double n = static_cast<double>(n_);
    const double a = (sxx_ - sx_ * sx_ / n) - (syy_ - sy_ * sy_ / n);
    const double b = 2.0 * (sxy_ - sx_ * sy_ / n);
    PerpendicularFit fit;
    if (b == 0.0) {
        // Uncorrelated points: the line runs along the wider spread, which must be x's.
        if (!(a > 0.0))
            return std::nullopt;
        fit.slope = 0.0;
    } else {
        const double s = std::sqrt(a * a + b * b);
        fit.slope = (s - a) / b;
        if (!(fit.slope * b > 0.0))
            fit.slope = (-a - s) / b;
    }
    fit.intercept = (sy_ - fit.slope * sx_) / n;
    const double d1 = n * sxx_ - sx_ * sx_;
    const double d2 = n * syy_ - sy_ * sy_;
    if (!Spread(d1) || !Spread(d2) || !std::isfinite(fit.slope))
        return std::nullopt;
    fit.r = (n * sxy_ - sx_ * sy_) / std::sqrt(d1 * d2);
    return fit;
}

LineStatistics LineSums::Statistics(double intercept, double slope) const
{
    const CoefficientStatistics undefined{NaN, NaN, NaN};
    LineStatistics statistics{undefined, undefined, NaN, NaN};
    if (n_ < 2)
        return statistics;
    const double n = static_cast<double>(n_);
    double xMean = 0.0, yMean = 0.0;
    for (std::size_t i = 0; i < x_.size(); ++i) {
        xMean += x_[i];
        yMean += y_[i];
    }
    xMean /= n;
    yMean /= n;
    double sxx = 0.0, syy = 0.0, sxy = 0.0, residuals = 0.0;
    for (std::size_t i = 0; i < x_.size(); ++i) {
        const double dx = x_[i] - xMean, dy = y_[i] - yMean;
        const double residual = y_[i] - (slope * x_[i] + intercept);
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
        residuals += residual * residual;
    }
    statistics.r = sxy / std::sqrt(sxx * syy);
    statistics.rSquared = statistics.r * statistics.r;
    if (n_ < 3 || !(sxx > 0.0))
        return statistics;
    const double s = std::sqrt(residuals / (n - 2.0));
    const double t = ExtLib::StudentT975(static_cast<int>(std::min<std::int64_t>(n_ - 2, 1 << 30)));
    if (!std::isfinite(s) || !std::isfinite(t))
        return statistics;
    statistics.intercept = Limits(intercept, s * std::sqrt(1.0 / n + xMean * xMean / sxx), t);
    statistics.slope = Limits(slope, s / std::sqrt(sxx), t);
    return statistics;
}

}  // namespace Tavrin
