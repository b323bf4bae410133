/*
 * Rates a finished fit: how much of the scatter the curve explains and how well each parameter is
 * determined. Rateable checks the sizes first, then RateFit does the shared computation;
 * FitStatistics turns its variances into standard errors and limits, while FitQuality keeps only
 * R² and the degrees of freedom. RateFit writes its outputs step by step, so the order of its
 * steps decides what a caller still gets after a failure.
 */
#include <cmath>
#include <limits>
#include <new>

#include "analysis/fit/least_squares.h"
#include "analysis/fit/matrix.h"
#include "analysis/fit/student_t.h"

namespace ExtLib {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What every rating of a fit computes: the residuals' statistics and, when the fit has
// degrees of freedom, the diagonal of the inverted normal matrix (the parameters' variances
// in units of the residual variance) up to the first that is unusable. False where the fit
// cannot be rated.
bool RateFit(const std::vector<double>& t, const std::vector<double>& y,
             const std::vector<double>& params, std::vector<double>& variances,
             double& residualSumOfSquares, double& rSquared, double& residualStandardError,
             std::int32_t& degreesOfFreedom, const FunctionBase& model)
{
    const std::size_t m = t.size();
    const auto pSize = params.size();
    // Ten points and three parameters leave 7; the signed conversion lets fewer points than
    // parameters give a negative number instead of wrapping.
    degreesOfFreedom = static_cast<std::int32_t>(m) - static_cast<std::int32_t>(pSize);

    double sum = 0.0;
    for (double value : y)
        sum += value;
    const double mean = sum / static_cast<double>(m);

    double ssr = 0.0;
    double sst = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const double residual = y[i] - model.Value(t[i], params);
        ssr += residual * residual;
        sst += (y[i] - mean) * (y[i] - mean);
    }
    residualSumOfSquares = ssr;
    // With ssr = 2 and sst = 8 this gives 0.75. It is set before the check on degrees of freedom
    // because FitCurve accepts R² from a fit that has none left.
    rSquared = 1.0 - ssr / sst;
    // Without a degree of freedom there is no residual standard error (not the
    // division's infinity).
    residualStandardError = degreesOfFreedom > 0 ? std::sqrt(ssr / degreesOfFreedom) : kNaN;
    if (degreesOfFreedom <= 0 || !std::isfinite(residualStandardError))
        return false;

    Matrix normal;
    // The new matrix starts at zero, which the accumulation below relies on. It sums the products
    // of the gradient's entries over the points, giving the normal matrix JᵀJ.
    ResizeMatrix(normal, pSize, pSize);
    std::vector<double> gradient(pSize);
    for (std::size_t i = 0; i < m; ++i) {
        model.Gradient(t[i], params, gradient);
        for (std::size_t j = 0; j < pSize; ++j)
            for (std::size_t k = 0; k < pSize; ++k)
                normal[j][k] += gradient[j] * gradient[k];
    }
    try {
        // Only the singular case is caught here; an allocation failure passes on to the callers,
        // which turn it into false.
        InvertMatrix(normal);
    } catch (const MtxErr&) {
        return false;
    }
    variances.clear();
    for (std::size_t j = 0; j < pSize; ++j) {
        const double variance = normal[j][j];
        // A NaN or infinite variance (an overflowing gradient) is no more usable than a
        // negative one.
        if (!(variance >= 0.0) || !std::isfinite(variance))
            return false;
        variances.push_back(variance);
    }
    // The quantile is checked here so that FitStatistics and FitQuality agree on success, although
    // only the former uses its value.
    return std::isfinite(StudentT975(degreesOfFreedom));
}

bool Rateable(const std::vector<double>& t, const std::vector<double>& y, const std::vector<double>& params,
              const FunctionBase& model)
{
    const std::int32_t p = model.NumParams();
    return p >= 0 && t.size() == y.size() && params.size() == static_cast<std::size_t>(p);
}

}  // namespace

bool FitStatistics(const std::vector<double>& t, const std::vector<double>& y,
                   const std::vector<double>& params, std::vector<double>& standardErrors,
                   std::vector<double>& lower, std::vector<double>& upper,
                   double& residualSumOfSquares, double& rSquared,
                   double& residualStandardError, std::int32_t& degreesOfFreedom,
                   const FunctionBase& model)
{
    if (!Rateable(t, y, params, model))
        return false;
    try {
        const std::size_t pSize = params.size();
        // NaN marks what was not computed: after a failure the entries not reached keep it instead
        // of values from an earlier call.
        standardErrors.assign(pSize, kNaN);
        lower.assign(pSize, kNaN);
        upper.assign(pSize, kNaN);
        std::vector<double> variances;
        const bool rated = RateFit(t, y, params, variances, residualSumOfSquares, rSquared, residualStandardError,
                                   degreesOfFreedom, model);
        // This runs before the result is checked, so the standard errors ahead of the first
        // unusable variance are still delivered. A variance of 0.04 with a residual standard error
        // of 3 gives 0.2 * 3 = 0.6.
        for (std::size_t j = 0; j < variances.size(); ++j)
            standardErrors[j] = std::sqrt(variances[j]) * residualStandardError;
        if (!rated)
            return false;
        // The limits lie symmetrically about the estimate: 5 with a standard error of 0.5 and a
        // t95 of 2 gives 4 to 6.
        const double t95 = StudentT975(degreesOfFreedom);
        for (std::size_t j = 0; j < pSize; ++j) {
            lower[j] = params[j] - t95 * standardErrors[j];
            upper[j] = params[j] + t95 * standardErrors[j];
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool FitQuality(const std::vector<double>& t, const std::vector<double>& y, const std::vector<double>& params,
                double& rSquared, std::int32_t& degreesOfFreedom, const FunctionBase& model)
{
    if (!Rateable(t, y, params, model))
        return false;
    try {
        std::vector<double> variances;
        double ssr = 0.0, s = 0.0;
        return RateFit(t, y, params, variances, ssr, rSquared, s, degreesOfFreedom, model);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace ExtLib
