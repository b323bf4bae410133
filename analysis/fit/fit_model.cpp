/*
 * Runs cminpack's lmdif on a model, with the Jacobian estimated by finite differences instead of
 * taken from the model's Gradient. FitModel checks the sizes, chooses the starting values, lays
 * out the work arrays and reduces lmdif's info code to converged or not. TPlugin carries the data
 * and the model to the callback.
 */
#include <cminpack.h>

#include <climits>
#include <new>

#include "analysis/fit/least_squares.h"
#include "analysis/fit/t_plugin.h"

namespace ExtLib {

namespace {

// The first two tolerances are relative, for the sum of squares and for the parameters; the zero
// one leaves the orthogonality test to an exact match.
constexpr double kFtol = 1e-8;
constexpr double kXtol = 1e-8;
constexpr double kGtol = 0.0;
constexpr double kEpsilon = 1e-8;
constexpr double kStepBound = 100.0;
// Multiplied by p + 1 below, so two parameters allow 300 evaluations.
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
        // The minimiser's work arrays in one block: a fit per beat makes the allocations count.
        std::vector<double> work(2 * mSize + mSize * pSize + 5 * pSize);
        double* residuals = work.data();
        double* wa4 = residuals + mSize;
        double* jacobian = wa4 + mSize;
        // The Jacobian is stored by columns of m entries, hence m * p values before diag. For m =
        // 50 and p = 2 the block holds 100 + 100 + 10 = 210 doubles.
        double* diag = jacobian + mSize * pSize;
        double* qtf = diag + pSize;
        double* wa1 = qtf + pSize;
        double* wa2 = wa1 + pSize;
        double* wa3 = wa2 + pSize;
        std::vector<int> pivots(pSize);
        int evaluations = 0;
        TPlugin plugin(t, y, model);
        // lmdif itself refuses p = 0 or fewer points than parameters with info 0, which Converged
        // turns into false.
        const int info = lmdif(&TPlugin::Evaluate, &plugin, m, p, params.data(), residuals,
                               kFtol, kXtol, kGtol, kEvaluationLimitFactor * (p + 1), kEpsilon,
                               diag, kInternalScaling, kStepBound, kNoPrintout,
                               &evaluations, jacobian, m, pivots.data(), qtf,
                               wa1, wa2, wa3, wa4);
        return Converged(info);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace ExtLib
