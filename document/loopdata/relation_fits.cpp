#include "document/loopdata/relation_fits.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "analysis/fit/least_squares.h"
#include "analysis/fit/model_functions.h"
#include "document/loopdata/value_resolution.h"

namespace Tavrin {
namespace {

bool AllFinite(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// The model fitted from its own start, with its statistics when they can be computed.
std::optional<ModelFit> FitRelationModel(const ExtLib::FunctionBase& model, const RelationPoints& points,
                                         bool& rated)
{
    try {
        ModelFit fit{{}, NAN, {}, points.Count(), points.XSpan()};
        if (!ExtLib::FitModel(points.X(), points.Y(), fit.params, model) || !AllFinite(fit.params))
            return std::nullopt;
        const std::size_t count = fit.params.size();
        std::vector<double> errors, lower(count), upper(count);
        double residuals = 0.0, rSquared = NAN, standardError = 0.0;
        std::int32_t freedom = 0;
        rated = ExtLib::FitStatistics(points.X(), points.Y(), fit.params, errors, lower, upper, residuals, rSquared,
                                      standardError, freedom, model) &&
                std::isfinite(rSquared);
        fit.statistics.assign(count, {NAN, NAN, NAN});
        if (rated) {
            fit.rSquared = rSquared;
            for (std::size_t i = 0; i < count; ++i)
                fit.statistics[i] = {errors[i], lower[i], upper[i]};
        }
        return fit;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

void RelationPoints::Add(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    x_.push_back(x);
    y_.push_back(y);
}

std::optional<ModelFit> FitQuadraticRelation(const RelationPoints& points, bool withRSquared)
{
    if (points.Count() < 3 || !TakesResolvedValues(points.X(), 3) || !TakesResolvedValues(points.Y(), 2))
        return std::nullopt;
    bool rated = false;
    auto fit = FitRelationModel(ExtLib::QuadraticFunc(), points, rated);
    if (fit && withRSquared && !rated)
        return std::nullopt;
    return fit;
}

std::optional<ModelFit> FitExponentialRelation(const RelationPoints& points)
{
    if (points.Count() < 2 || !TakesResolvedValues(points.X(), 2) || !TakesResolvedValues(points.Y(), 2))
        return std::nullopt;
    bool rated = false;
    auto fit = FitRelationModel(ExtLib::ExponFunc(), points, rated);
    if (fit && fit->params[1] < 0.0)
        return std::nullopt;
    return fit;
}

std::optional<double> SolveBySecant(const std::function<double(double)>& f, double x0, double x1)
{
    for (int step = 0; step < 100; ++step) {
        const double y1 = f(x1);
        const double delta = (x1 - x0) / (y1 - f(x0)) * y1;
        if (std::fabs(delta) < 5e-11)
            return x1;
        x0 = x1;
        x1 -= delta;
    }
    return std::nullopt;
}

}  // namespace Tavrin
