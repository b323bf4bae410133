#include "analysis/psine_fit_beat.h"

#include "analysis/evaluate_calc_over_floats.h"
#include "analysis/fit/least_squares.h"
#include "analysis/fit/model_functions.h"
#include "analysis/sine_fitter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

namespace Tavrin {
namespace {

const float Fill = std::bit_cast<float>(std::uint32_t{0x7F886000});

double Sine(const std::array<double, 4>& p, double i)
{
    return p[0] + p[1] * std::sin(p[2] * i + p[3]);
}

// The two fit windows, inclusive; either may be empty (end before start).
struct Windows {
    std::int32_t c0, c1, r0, r1;
};

Windows FindWindows(const std::vector<float>& y, const std::vector<float>& d1,
                    const std::vector<float>& d2, std::int32_t iMax, std::int32_t iMin)
{
    const auto n = static_cast<std::int32_t>(y.size());
    Windows w{0, iMax, iMin, 0};
    // Contraction ends where d2 first rises again after the steepest upstroke.
    for (std::int32_t k = std::max(iMax, 1); k < iMin; ++k)
        if (d2[k] > d2[k - 1]) {
            w.c1 = k;
            break;
        }
    for (std::int32_t k = iMax - 1; k >= 0; --k)
        if (d1[k] <= 0.2f * d1[iMax]) {
            w.c0 = k;
            break;
        }
    // Relaxation: the sharpest bend of the falling pressure before the steepest fall.
    std::int32_t best = -1;
    for (std::int32_t k = iMin - 1; k >= 0 && d1[k] < 0.0f; --k)
        if (best < 0 || d2[k] < d2[best])
            best = k;
    w.r0 = best < 0 ? iMin : best;
    w.r1 = (n + iMin) / 2;
    for (std::int32_t k = iMin; k < n; ++k)
        if (d1[k] >= 0.2f * d1[iMin]) {
            w.r1 = k;
            break;
        }
    for (std::int32_t k = w.r0; k < w.r1; ++k)
        if (y[k] <= y[w.c1] || k == iMin) {
            w.r0 = k;
            break;
        }
    const std::int32_t q = std::max(1, std::min(w.c1 - w.c0, w.r1 - w.r0) / 4);
    w.r0 = std::max(w.r0, iMin - q);
    w.r1 = std::min(w.r1, iMin + q);
    return w;
}

}  // namespace

void ComputePSineFitBeat(const std::vector<float>& y, std::int32_t outputType, double tickPeriod,
                         std::vector<float>& output)
{
    const auto n = static_cast<std::int32_t>(y.size());
    output.assign(y.size(), Fill);
    if (n < 3)
        return;
    std::vector<float> d1;
    if (!EvaluateCalcOverFloats(y, SineFitDerivativeWindow(n), 1, tickPeriod, d1) || d1.size() != y.size())
        return;
    if (outputType == 0) {
        output = d1;
        return;
    }
    const auto iMax = static_cast<std::int32_t>(std::max_element(d1.begin(), d1.end()) - d1.begin());
    const auto iMin = static_cast<std::int32_t>(std::min_element(d1.begin(), d1.end()) - d1.begin());
    if (iMin <= iMax)
        return;
    std::vector<float> d2;
    if (!EvaluateCalcOverFloats(y, SineFitDerivativeWindow(iMin - iMax), 2, tickPeriod, d2) || d2.size() != y.size())
        return;
    if (outputType == 1) {
        output = d2;
        return;
    }
    const Windows w = FindWindows(y, d1, d2, iMax, iMin);
    if ((w.c1 - w.c0 + 1) + (w.r1 - w.r0 + 1) <= 0)
        return;

    std::vector<double> xs, ys;
    for (std::int32_t i = w.c0; i <= w.c1; ++i)
        xs.push_back(i);
    for (std::int32_t i = w.r0; i <= w.r1; ++i)
        xs.push_back(i);
    for (double x : xs)
        ys.push_back(y[static_cast<std::size_t>(x)]);
    if (outputType == 2) {
        for (double x : xs)
            output[static_cast<std::size_t>(x)] = y[static_cast<std::size_t>(x)];
        return;
    }

    const double top = *std::max_element(y.begin(), y.end());
    const double length = w.r1 + 1 - w.c0;
    const std::array<double, 4> start = {0.75 * top, 0.75 * top, 1.6 * std::numbers::pi / length,
                                         -0.4 * std::numbers::pi};
    std::array<double, 4> p = start;
    bool fitted;
    if (outputType == 6) {
        std::vector<double> params(4);
        const std::vector<double> initial(start.begin(), start.end());
        fitted = ExtLib::FitModel(xs, ys, params, ExtLib::SineFunc(), &initial);
        std::copy(params.begin(), params.end(), p.begin());
    } else {
        fitted = FitSine(p, xs, ys);
    }
    if (!fitted)
        return;

    const auto span = [&](std::int32_t from, std::int32_t to, const std::array<double, 4>& q) {
        for (std::int32_t i = std::max(from, 0); i <= std::min(to, n - 1); ++i)
            output[static_cast<std::size_t>(i)] = static_cast<float>(Sine(q, i));
    };
    switch (outputType) {
    case 3:
        span(w.c0, w.c1, p);
        span(w.r0, w.r1, p);
        break;
    case 4:
    case 6:
        span(w.c0, w.r1, p);
        break;
    case 5:
        span(w.c0, w.r1, start);
        break;
    default:
        std::fill(output.begin(), output.end(), 0.0f);
        break;
    }
}

}  // namespace Tavrin
