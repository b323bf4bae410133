/*
 * Fits a model to samples and optionally rates the result with R². The named fits turn sample
 * indices into abscissae through the caller's time function and pass through FitCurve, which
 * checks the input, runs FitModel and then asks FitQuality for the rating.
 */
#include <cmath>

#include "analysis/fit/least_squares.h"
#include "analysis/fit/model_functions.h"

namespace ExtLib {

namespace {

bool FitWithTime(const FunctionBase& model, const std::vector<double>& y,
                 std::vector<double>& params, double& rSquared, const TimeFunction& time)
{
    std::vector<double> t;
    t.reserve(y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        t.push_back(time(static_cast<std::int32_t>(i)));
    return FitCurve(model, model.NumParams(), y, t, params, &rSquared);
}

}  // namespace

bool FitCurve(const FunctionBase& model, std::int32_t paramCount, const std::vector<double>& y,
              const std::vector<double>& t, std::vector<double>& params, double* rSquared,
              const std::vector<double>* initial)
{
    if (t.size() != y.size() || paramCount < 0)
        return false;
    // The fit works on a local vector, so the refusals above and below leave the caller's params
    // untouched.
    std::vector<double> fitted(static_cast<std::size_t>(paramCount), 0.0);

    std::int32_t finiteCount = 0;
    for (std::size_t i = 0; i < y.size(); ++i)
        if (std::isfinite(y[i]) && std::isfinite(t[i]))
            ++finiteCount;
    // A point counts only if both its coordinates are finite; three parameters need at least three
    // such points.
    if (finiteCount < paramCount)
        return false;

    bool success = FitModel(t, y, fitted, model, initial);
    if (success && rSquared) {
        double r2 = 0.0;
        // Starting at -1 keeps a rating that stopped before computing the degrees of freedom from
        // passing as the zero case below. Three points and three parameters give 0, and the fit
        // then still succeeds.
        std::int32_t degreesOfFreedom = -1;
        const bool rated = FitQuality(t, y, fitted, r2, degreesOfFreedom, model);
        // As many points as parameters: no standard errors, but R² still says how well the
        // curve passes through the points.
        success = rated || degreesOfFreedom == 0;
        if (success)
            *rSquared = r2;
    }
    // Past the gate the parameters are handed back even when the fit or its rating failed, so the
    // result must be checked before they are used.
    params = fitted;
    return success;
}

bool FitExponential(const std::vector<double>& y, std::vector<double>& params, double& rSquared,
                    const TimeFunction& time)
{
    return FitWithTime(ExponFunc(), y, params, rSquared, time);
}

bool FitLogistic(const std::vector<double>& y, std::vector<double>& params, double& rSquared,
                 const TimeFunction& time)
{
    return FitWithTime(LogisticFunc(), y, params, rSquared, time);
}

bool FitGlantz(const std::vector<double>& y, std::vector<double>& params, double& rSquared,
               const TimeFunction& time)
{
    return FitWithTime(GlantzFunc(), y, params, rSquared, time);
}

}  // namespace ExtLib
