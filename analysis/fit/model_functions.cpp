/*
 * Supplies the curve formulas that the fitting code drives through FunctionBase: exponential,
 * quadratic, exponential with offset, logistic and sine. For each model InitialGuess, Value and
 * Gradient must agree on what each parameter index means, because the minimiser and the statistics
 * see only a vector. The exponential also overrides Residuals to reuse its costly exponentials
 * between evaluations.
 */
#include "analysis/fit/model_functions.h"

#include "foundation/number_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace ExtLib {

namespace {

// The two-point starting values read the first two points; with fewer there is nothing to
// start from, and NaN lets the minimiser refuse instead of reading past the data.
bool HasTwoPoints(const std::vector<double>& t, const std::vector<double>& y,
                  std::vector<double>& params)
{
    if (t.size() >= 2 && y.size() >= 2)
        return true;
    params.assign(params.size(), std::numeric_limits<double>::quiet_NaN());
    return false;
}

}  // namespace

void ExponFunc::InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                             std::vector<double>& params) const
{
    params[0] = 1.0;
    params[1] = 1.0;
    // The -1 markers cannot be mistaken for data, because only points with both coordinates at or
    // above zero are taken.
    double tMin = std::numeric_limits<double>::max();
    double yAtMin = -1.0;
    double tMax = -1.0;
    double yAtMax = -1.0;
    const std::size_t count = std::min(t.size(), y.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Written as a negated test so that NaN is skipped too.
        if (!(t[i] >= 0.0 && y[i] >= 0.0))
            continue;
        if (t[i] < tMin) {
            tMin = t[i];
            yAtMin = y[i];
        }
        if (t[i] > tMax) {
            tMax = t[i];
            yAtMax = y[i];
        }
    }
    if (tMax == -1.0 || yAtMax == -1.0)
        return;
    // A single usable point is both the earliest and the latest, and would give 0 / 0 below.
    if (VSK::IsNearlyEqual(tMin, tMax) && VSK::IsNearlyEqual(yAtMin, yAtMax))
        return;
    // A zero value (its logarithm) or two abscissae nearly equal with different values give
    // no finite curve through both points: the fit then starts from (1, 1).
    const double rate = (std::log(yAtMin) - std::log(yAtMax)) / (tMin - tMax);
    // The curve is drawn through the earliest and latest points: (0, 8) and (2, 2) give the rate
    // (ln 8 - ln 2) / -2, about -0.693, and the amplitude 8.
    const double amplitude = yAtMin * std::exp(-rate * tMin);
    if (!std::isfinite(rate) || !std::isfinite(amplitude))
        return;
    params[0] = rate;
    params[1] = amplitude;
}

double ExponFunc::Value(double t, const std::vector<double>& params) const
{
    return params[1] * std::exp(params[0] * t);
}

void ExponFunc::Residuals(const std::vector<double>& t, const std::vector<double>& y,
                          const std::vector<double>& params, double* residuals) const
{
    // Comparing bits demands exactly the same rate, and lets a NaN rate match itself, which ==
    // would not.
    const auto exponentBits = std::bit_cast<std::uint64_t>(params[0]);
    const auto holds = [&](const Exponentials& kept) {
        // The abscissae are recognised by address and length, not by content, so they must stay
        // unchanged between calls on the same model object.
        return kept.t == t.data() && kept.count == t.size() && kept.exponentBits == exponentBits &&
               !kept.values.empty();
    };
    // Two slots suit the minimiser's finite differences: the base rate fills one, the shifted rate
    // the other, and the step that shifts only the amplitude finds the base rate still kept. On a
    // miss in both, the older slot is overwritten.
    if (!holds(kept_[newest_])) {
        newest_ = 1 - newest_;
        Exponentials& kept = kept_[newest_];
        if (!holds(kept)) {
            kept.t = t.data();
            kept.count = t.size();
            kept.exponentBits = exponentBits;
            kept.values.resize(t.size());
            for (std::size_t i = 0; i < t.size(); ++i)
                kept.values[i] = std::exp(params[0] * t[i]);
        }
    }
    const std::vector<double>& e = kept_[newest_].values;
    for (std::size_t i = 0; i < y.size(); ++i)
        residuals[i] = y[i] - params[1] * e[i];
}

void ExponFunc::Gradient(double t, const std::vector<double>& params,
                         std::vector<double>& gradient) const
{
    const double e = std::exp(params[0] * t);
    // The derivative by the rate brings down a factor t; the one by the amplitude is the bare
    // exponential.
    gradient[0] = params[1] * t * e;
    gradient[1] = e;
}

void QuadraticFunc::InitialGuess(const std::vector<double>&, const std::vector<double>&,
                                 std::vector<double>& params) const
{
    params[0] = 0.0;
    params[1] = 0.0;
    params[2] = -1.0;
}

double QuadraticFunc::Value(double t, const std::vector<double>& params) const
{
    return params[2] * t * t + params[1] * t + params[0];
}

void QuadraticFunc::Gradient(double t, const std::vector<double>&,
                             std::vector<double>& gradient) const
{
    // The model is linear in its parameters, so the gradient does not depend on them.
    gradient[0] = 1.0;
    gradient[1] = t;
    gradient[2] = t * t;
}

void GlantzFunc::InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                              std::vector<double>& params) const
{
    if (!HasTwoPoints(t, y, params))
        return;
    // Goes through the first two points when t[0] is 0: the values 10 and 5 with t[1] = 2 give
    // ln(0.5) / 2, about -0.347.
    params[0] = std::log(y[1] / y[0]) / t[1];
    params[1] = y[0];
    params[2] = 0.0;
}

double GlantzFunc::Value(double t, const std::vector<double>& params) const
{
    return params[1] * std::exp(params[0] * t) + params[2];
}

void GlantzFunc::Gradient(double t, const std::vector<double>& params,
                          std::vector<double>& gradient) const
{
    const double e = std::exp(params[0] * t);
    gradient[0] = params[1] * t * e;
    gradient[1] = e;
    gradient[2] = 1.0;
}

void LogisticFunc::InitialGuess(const std::vector<double>& t, const std::vector<double>& y,
                                std::vector<double>& params) const
{
    if (!HasTwoPoints(t, y, params))
        return;
    // At t = 0 the denominator is 2, so twice the first value makes the curve start there. Values
    // 10 and 4 with t[1] = 2 give an amplitude of 20 and a rate of ln(4) / 2, and 20 / (4 + 1) is
    // 4 again.
    params[1] = 2.0 * y[0];
    params[0] = std::log(2.0 * y[0] / y[1] - 1.0) / t[1];
    params[2] = 0.0;
}

double LogisticFunc::Value(double t, const std::vector<double>& params) const
{
    // Unlike in the exponential models, a positive rate with a positive amplitude makes this curve
    // fall, towards the offset params[2].
    return params[1] / (std::exp(params[0] * t) + 1.0) + params[2];
}

void LogisticFunc::Gradient(double t, const std::vector<double>& params,
                            std::vector<double>& gradient) const
{
    const double e = std::exp(params[0] * t);
    const double denominator = e + 1.0;
    // The quotient rule gives the minus sign and the squared denominator.
    gradient[0] = -params[1] * t * e / (denominator * denominator);
    gradient[1] = 1.0 / denominator;
    gradient[2] = 1.0;
}

void SineFunc::InitialGuess(const std::vector<double>&, const std::vector<double>&,
                            std::vector<double>& params) const
{
    // Starts from a plain sin(t) whatever the data; the amplitude must not be 0, or the
    // derivatives by frequency and phase would vanish.
    params[0] = 0.0;
    params[1] = 1.0;
    params[2] = 1.0;
    params[3] = 0.0;
}

double SineFunc::Value(double t, const std::vector<double>& params) const
{
    return params[0] + params[1] * std::sin(params[2] * t + params[3]);
}

void SineFunc::Gradient(double t, const std::vector<double>& params,
                        std::vector<double>& gradient) const
{
    const double phase = params[2] * t + params[3];
    const double cosine = std::cos(phase);
    gradient[0] = 1.0;
    gradient[1] = std::sin(phase);
    // The frequency's derivative is the phase's times t, since both act inside the sine.
    gradient[2] = params[1] * t * cosine;
    gradient[3] = params[1] * cosine;
}

}  // namespace ExtLib
