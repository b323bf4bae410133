/*
 * Estimates the end-systolic point of one pressure-volume cycle. The first derivative of pressure
 * gives the steepest rise and fall, and the second helps to bound a contraction and a relaxation
 * stretch around them. A sine fitted through those two stretches alone supplies the peak pressure,
 * and the largest volume before the steepest fall supplies the other coordinate. The flattest line
 * from that point to an early sample of the loop marks the result.
 */
#include "analysis/isovolumic_sine_model.h"

#include "analysis/sine_fitter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace Tavrin {

std::optional<IsovolumicSineResult> FitIsovolumicSine(const std::deque<float>& p,
                                                      const std::deque<float>& v,
                                                      double sampleInterval,
                                                      const DerivativeFilter& derivatives)
{
    const auto n = static_cast<std::int32_t>(p.size());
    if (n <= 2)
        return std::nullopt;

    std::vector<float> d1;
    if (!derivatives.Derive(p, SineFitDerivativeWindow(n), 1, sampleInterval, d1) ||
        d1.size() != p.size())
        return std::nullopt;

    // The steepest rise, its last sample; the steepest fall, its first.
    std::int32_t imax = 0;
    std::int32_t imin = 0;
    for (std::int32_t k = 1; k < n; ++k) {
        if (d1[k] >= d1[imax])
            imax = k;
        if (d1[k] < d1[imin])
            imin = k;
    }
    if (imin - imax <= 0)
        return std::nullopt;
    const double d1Max = d1[imax];
    const double d1Min = d1[imin];

    std::vector<float> d2;
    // The window follows the distance from rise to fall here, not the length of the cycle.
    if (!derivatives.Derive(p, SineFitDerivativeWindow(imin - imax), 2, sampleInterval, d2) ||
        d2.size() != p.size())
        return std::nullopt;

    // Contraction: from where the rise reaches a fifth of its steepest to where it stops
    // accelerating less.
    std::int32_t ka = imax;
    // Starts at 1 at the earliest because the sample before is read; without a turn, ka stays at
    // the steepest rise.
    for (std::int32_t k = std::max(imax, 1); k < imin; ++k) {
        if (d2[k] > d2[k - 1]) {
            ka = k;
            break;
        }
    }
    std::int32_t kc = 0;
    // Walks back from the steepest rise: with a maximum of 1000 it stops at the first value of 200
    // or less, or at sample 0 if there is none.
    for (std::int32_t k = imax; k >= 0; --k) {
        if (d1[k] <= 0.2 * d1Max) {
            kc = k;
            break;
        }
    }

    // Relaxation: around the steepest fall, no earlier than the pressure reached at the end of
    // the contraction stretch.
    std::int32_t kb = imin;
    // Only the unbroken run of falling pressure before the steepest fall is searched, for its
    // lowest second derivative.
    for (std::int32_t k = imin; k > 0 && d1[k - 1] < 0; --k)
        if (d2[k - 1] < d2[kb])
            kb = k - 1;
    // Used when the fall never eases to a fifth of its steepest: with n = 200 and imin = 120 it is
    // 160.
    std::int32_t kr = (n + imin) / 2;
    for (std::int32_t k = imin; k < n; ++k) {
        if (d1[k] >= 0.2 * d1Min) {
            kr = k;
            break;
        }
    }
    std::int32_t kbStart = kb;
    for (std::int32_t k = kb; k < kr; ++k) {
        if (p[k] <= p[ka] || k == imin) {
            kbStart = k;
            break;
        }
    }
    // Stretches of 40 and 24 give m = 6, so with imin = 120 the relaxation part lies within 114 to
    // 126. The floor of 1 keeps neighbours of the steepest fall in reach.
    const std::int32_t m = std::max(std::min(ka - kc, kr - kbStart) / 4, 1);
    const std::int32_t r0 = std::max(kbStart, imin - m);
    const std::int32_t r1 = std::min(kr, imin + m);
    if ((ka - kc + 1) + (r1 - r0 + 1) <= 0)
        return std::nullopt;

    std::vector<double> x;
    std::vector<double> y;
    // x counts samples, not seconds, so the fit does not depend on the sample interval. The
    // ejection between the two stretches is left out, and the sine bridges it.
    for (std::int32_t k = kc; k <= ka; ++k) {
        x.push_back(k);
        y.push_back(p[k]);
    }
    for (std::int32_t k = r0; k <= r1; ++k) {
        x.push_back(k);
        y.push_back(p[k]);
    }
    const double largest = *std::max_element(p.begin(), p.end());
    // With a largest pressure of 100 the first two parameters start at 75 each, a first guess of
    // 150 for their sum, which becomes piso.
    std::array<double, 4> params = {0.75 * largest, 0.75 * largest,
                                    1.6 * std::numbers::pi / (r1 + 1 - kc), -0.4 * std::numbers::pi};
    if (!FitSine(params, x, y))
        return std::nullopt;

    IsovolumicSineResult result;
    result.piso = params[0] + params[1];

    const auto nv = static_cast<std::int32_t>(v.size());
    double viso = -DBL_MAX;
    // Volume may be shorter than pressure, so its own length bounds the index as well.
    for (std::int32_t k = 0; k < std::min(imin, nv); ++k)
        viso = std::max(viso, static_cast<double>(v[k]));
    result.viso = viso;

    std::int32_t jmin = imin;
    for (std::int32_t k = imin + 1; k < n; ++k)
        if (p[k] < p[jmin])
            jmin = k;

    // The tangent from (Viso, Piso) to the loop before its pressure minimum.
    double flattest = DBL_MAX;
    for (std::int32_t i = 0; i < std::min(jmin, nv); ++i) {
        // A sample at volume viso divides by zero; the infinity or NaN fails the comparison below,
        // so it is never chosen.
        const double slope = std::fabs((result.piso - p[i]) / (viso - v[i]));
        // With the point at volume 120 and pressure 200, a sample at 60 and 100 gives 1.67 and one
        // at 50 and 110 gives 1.29, so the second wins. Equal slopes keep the earlier sample.
        if (slope < flattest) {
            flattest = slope;
            result.endSystolicIndex = i;
            result.pes = p[i];
            result.ves = v[i];
        }
    }
    return result;
}

}  // namespace Tavrin
