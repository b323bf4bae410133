/*
 * Fits one straight line y = a·x + b that touches several curves. For each trial line TouchPoint
 * picks a point on every curve, and TangentResiduals gives mpfit that point's vertical distance
 * from the line. FitTangentLine prepares the constraints, runs the fit on a copy and fills the
 * touches for the final line.
 */
#include "analysis/tangent_fitter.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Tavrin {
namespace {

struct TangentData {
    const std::vector<TangentCurve>& curves;
    TangentTouches* touches;
};

struct Touch {
    double x;
    double y;
    std::int32_t index;  // -1: the curve has no segment
};

// The touch lies on the segment whose slope is nearest to a, the first one when several are
// equally near. The intercept b does not affect which segment is chosen, only the position within
// it.
Touch TouchPoint(const TangentCurve& curve, double a, double b)
{
    const std::size_t length = std::min(curve.x.size(), curve.y.size());
    std::size_t best = 0;
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t j = 1; j < length; ++j) {
        const double dx = static_cast<double>(curve.x[j]) - curve.x[j - 1];
        // A vertical or repeated sample has no finite slope and is passed over.
        if (dx == 0.0)
            continue;
        const double gap = std::fabs((static_cast<double>(curve.y[j]) - curve.y[j - 1]) / dx - a);
        // Segments are numbered by their end point from 1, so best == 0 means that none has been
        // taken yet.
        if (best == 0 || gap < closest) {
            best = j;
            closest = gap;
        }
    }
    if (best == 0)
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), -1};
    const double xj = curve.x[best], yj = curve.y[best];
    // On the first segment the touch is its end point, without interpolation; the index still
    // names the start, 0.
    if (best == 1)
        return {xj, yj, 0};
    const double xi = curve.x[best - 1], yi = curve.y[best - 1];
    // Vertical distances of the segment's two ends from the line. With the start 1 above and the
    // end 3 below, t is 1 / 4 and the touch lies a quarter of the way along, just where the line
    // crosses.
    const double e1 = std::fabs(a * xi + b - yi);
    const double e2 = std::fabs(a * xj + b - yj);
    // Both points on the line: the segment's end is as good a touch as any.
    const double t = e1 + e2 == 0.0 ? 1.0 : e1 / (e2 + e1);
    return {t * xj + (1.0 - t) * xi, t * yj + (1.0 - t) * yi, static_cast<std::int32_t>(best - 1)};
}

int TangentResiduals(int m, int, const double* p, double* residuals, double** derivatives, void* privateData)
{
    auto& data = *static_cast<TangentData*>(privateData);
    for (int k = 0; k < m; ++k) {
        const Touch touch = TouchPoint(data.curves[static_cast<std::size_t>(k)], p[0], p[1]);
        const bool touches = touch.index >= 0;
        // A curve without a segment contributes 0 and so does not pull the line.
        residuals[k] = touches ? touch.y - (p[0] * touch.x + p[1]) : 0.0;
        // Only the derivative by the intercept is given, taking the touch point as fixed.
        if (derivatives && derivatives[1])
            derivatives[1][k] = touches ? -1.0 : 0.0;
        if (data.touches) {
            data.touches->y[static_cast<std::size_t>(k)] = touch.y;
            data.touches->x[static_cast<std::size_t>(k)] = touch.x;
            data.touches->index[static_cast<std::size_t>(k)] = touch.index;
        }
    }
    return 0;
}

}  // namespace

bool FitTangentLine(std::array<double, 2>& params, const std::vector<TangentCurve>& curves,
                    const std::array<MpFitParam, 2>& constraints, TangentTouches* touches)
{
    // Returns before the touches are reset, so they keep their former content here.
    if (!std::isfinite(params[0]) || !std::isfinite(params[1]))
        return false;
    if (touches) {
        touches->y.assign(curves.size(), std::numeric_limits<double>::quiet_NaN());
        touches->x.assign(curves.size(), std::numeric_limits<double>::quiet_NaN());
        touches->index.assign(curves.size(), -1);
    }
    std::array<MpFitParam, 2> records = constraints;
    records[1].side = 3;
    // The callback has no derivative by the slope, so a caller's side 3 is replaced by 0, with
    // which mpfit differentiates numerically.
    if (records[0].side == 3)
        records[0].side = 0;
    MpFitConfig config;
    std::memset(&config, 0, sizeof config);
    TangentData data{curves, touches};
    std::array<double, 2> fitted = params;
    // mpfit refuses fewer curves than free parameters: a single curve needs the slope or the
    // intercept held fixed.
    const int status = mpfit(TangentResiduals, static_cast<int>(curves.size()), 2, fitted.data(), records.data(),
                             &config, &data, nullptr);
    // Negative statuses refuse the input and leave the start: only a positive one is a fit.
    if (status <= 0)
        return false;
    params = fitted;
    // The last call from mpfit may have been for a rejected or shifted trial line, so the touches
    // are computed once more from the accepted parameters.
    if (touches) {
        std::vector<double> residuals(curves.size());
        TangentResiduals(static_cast<int>(curves.size()), 2, params.data(), residuals.data(), nullptr, &data);
    }
    return true;
}

}  // namespace Tavrin
