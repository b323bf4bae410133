#include <cminpack.h>

#include <climits>
#include <new>

#include "analysis/fit/least_squares.h"
#include "analysis/fit/t_plugin.h"

namespace ExtLib {

namespace {

constexpr double kFtol = 1e-8;
constexpr double kXtol = 1e-8;
constexpr double kGtol = 0.0;
constexpr double kEpsilon = 1e-8;
constexpr double kStepBound = 100.0;
constexpr int kEvaluationLimitFactor = 100;
constexpr int kInternalScaling = 1;
constexpr int kNoPrintout = 0;

bool Converged(int info)
{
    // 1-3: sum of squares and/or parameters converged; 4: residuals orthogonal to the
    // Jacobian. The rest: improper input, evaluation limit, tolerances too small, a stop.
    return info >= 1 && info <= 4;
}

}  // namespace

bool FitModel(const std::vector<double>& t, const std::vector<double>& y,
              std::vector<double>& params, const FunctionBase& model,
              const std::vector<double>* initial)
{
    const int p = model.NumParams();
    if (t.size() != y.size() || y.size() > static_cast<std::size_t>(INT_MAX) || p < 0)
        return false;
    if (initial && initial->size() != static_cast<std::size_t>(p))
        return false;
    const int m = static_cast<int>(y.size());
    try {
        params.resize(static_cast<std::size_t>(p));
        if (initial)
            params = *initial;
        else
            model.InitialGuess(t, y, params);

        const auto pSize = static_cast<std::size_t>(p);
        const auto mSize = static_cast<std::size_t>(m);
        std::vector<double> residuals(mSize), diag(pSize), jacobian(mSize * pSize), qtf(pSize);
        std::vector<double> wa1(pSize), wa2(pSize), wa3(pSize), wa4(mSize);
        std::vector<int> pivots(pSize);
        int evaluations = 0;
        TPlugin plugin(t, y, model);
        const int info = lmdif(&TPlugin::Evaluate, &plugin, m, p, params.data(), residuals.data(),
                               kFtol, kXtol, kGtol, kEvaluationLimitFactor * (p + 1), kEpsilon,
                               diag.data(), kInternalScaling, kStepBound, kNoPrintout,
                               &evaluations, jacobian.data(), m, pivots.data(), qtf.data(),
                               wa1.data(), wa2.data(), wa3.data(), wa4.data());
        return Converged(info);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace ExtLib
