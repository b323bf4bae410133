/*
 * Fits a sine with offset to samples by handing mpfit a residual function with analytic
 * derivatives. FitSine checks the sizes, sets the bounds and works on a copy of the parameters;
 * SineResiduals is called back with trial values and reaches the samples through SineData.
 */
#include "analysis/sine_fitter.h"

#include "analysis/fit/mpfit.h"

#include <cmath>
#include <cstring>

namespace Tavrin {

namespace {

// Holds references, so the vectors, the unit weights included, must outlive the mpfit call.
struct SineData {
    const std::vector<double>& x;
    const std::vector<double>& y;
    const std::vector<double>& w;
};

int SineResiduals(int m, int, const double* p, double* residuals, double** derivatives,
                  void* privateData)
{
    const auto& data = *static_cast<const SineData*>(privateData);
    for (int i = 0; i < m; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double phase = p[2] * data.x[k] + p[3];
        const double sine = std::sin(phase);
        const double cosine = std::cos(phase);
        // The weight is a divisor: a point with weight 2 counts half as much in its residual as
        // one with weight 1, and a weight must not be 0.
        residuals[i] = (data.y[k] - (p[0] + p[1] * sine)) / data.w[k];
        // mpfit passes no derivative array when it wants the residuals alone.
        if (!derivatives)
            continue;
        // Derivatives of the residual, not of the model, hence the minus signs.
        const double d[4] = {-1.0, -sine, -p[1] * data.x[k] * cosine, -p[1] * cosine};
        for (int j = 0; j < 4; ++j)
            if (derivatives[j])
                derivatives[j][i] = d[j] / data.w[k];
    }
    return 0;
}

}  // namespace

bool FitSine(std::array<double, 4>& params, const std::vector<double>& x,
             const std::vector<double>& y, const std::vector<double>* weights)
{
    if (x.size() != y.size() || (weights && weights->size() != x.size()))
        return false;
    const std::vector<double> unitWeights(weights ? 0 : x.size(), 1.0);
    SineData data{x, y, weights ? *weights : unitWeights};

    MpFitParam constraints[4];
    std::memset(constraints, 0, sizeof constraints);
    // Side 3 tells mpfit that the callback supplies the derivative.
    for (MpFitParam& constraint : constraints)
        constraint.side = 3;
    // Only the upper bound is set: a start of 0.02 allows up to 0.03. The start should be
    // positive, since for a negative one the bound falls below the start and mpfit refuses it.
    constraints[2].limited[1] = 1;
    constraints[2].limits[1] = 1.5 * params[2];

    MpFitConfig config;
    std::memset(&config, 0, sizeof config);

    std::array<double, 4> fitted = params;
    const int status = mpfit(SineResiduals, static_cast<int>(x.size()), 4, fitted.data(),
                             constraints, &config, &data, nullptr);
    // Zero and negative statuses leave the starting values: bad input or a stop, no fit.
    if (status <= 0)
        return false;
    params = fitted;
    return true;
}

}  // namespace Tavrin
