#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/fit/function_base.h"

namespace ExtLib {

// Unconstrained Levenberg–Marquardt fit of `model` to (t, y). `params` is sized to the
// model's parameter count and starts from `initial` when given (p entries), else from the
// model's InitialGuess; it holds the last parameters whatever the result. True only when the
// minimiser converged.
bool FitModel(const std::vector<double>& t, const std::vector<double>& y,
              std::vector<double>& params, const FunctionBase& model,
              const std::vector<double>* initial = nullptr);

// Degrees of freedom, residual sum of squares, R², residual standard error, standard errors
// and 95 % confidence limits of a fit. Outputs computed before a failure stay written.
bool FitStatistics(const std::vector<double>& t, const std::vector<double>& y,
                   const std::vector<double>& params, std::vector<double>& standardErrors,
                   std::vector<double>& lower, std::vector<double>& upper,
                   double& residualSumOfSquares, double& rSquared,
                   double& residualStandardError, std::int32_t& degreesOfFreedom,
                   const FunctionBase& model);

// R² and whether FitStatistics would succeed, without the standard errors and limits.
bool FitQuality(const std::vector<double>& t, const std::vector<double>& y, const std::vector<double>& params,
                double& rSquared, std::int32_t& degreesOfFreedom, const FunctionBase& model);

// FitModel behind a gate of at least p finite points, with R² when `rSquared` is given.
bool FitCurve(const FunctionBase& model, std::int32_t paramCount, const std::vector<double>& y,
              const std::vector<double>& t, std::vector<double>& params,
              double* rSquared = nullptr, const std::vector<double>* initial = nullptr);

// Maps a sample index to its abscissa.
using TimeFunction = std::function<double(std::int32_t)>;

bool FitExponential(const std::vector<double>& y, std::vector<double>& params, double& rSquared,
                    const TimeFunction& time);
bool FitLogistic(const std::vector<double>& y, std::vector<double>& params, double& rSquared,
                 const TimeFunction& time);
bool FitGlantz(const std::vector<double>& y, std::vector<double>& params, double& rSquared,
               const TimeFunction& time);

}  // namespace ExtLib
