/*
 * Turns one cycle of pressure and volume samples into the values of a loop record. A first pass
 * over the paired samples finds the extremes and the largest pressure/volume ratio; end-systole,
 * derivatives, stroke work, relaxation and averaged volumes follow. The record doubles as working
 * storage, so order counts: the averaged volumes read pmax, pmin and the dP/dt maximum from it,
 * and the ejection fraction reads the stroke volume, the minimum volume and a reference volume
 * stored before. Extremes are replaced on strict comparison, so the earliest of equal samples wins
 * and a NaN does not.
 */
#include "analysis/loop_haemodynamics.h"

#include "analysis/fit/least_squares.h"
#include "analysis/isovolumic_sine_model.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Tavrin {

namespace {

// For trackers that start at a sentinel such as -DBL_MAX: without the flag an untouched start
// value would be stored as if measured.
double OrUnset(double value, bool seen)
{
    return seen ? value : UnsetValue;
}

double OrUnset(double value)
{
    // Maps a NaN from the arithmetic to the one marker value; an infinity passes through.
    return std::isnan(value) ? UnsetValue : value;
}

// Backward differences, the first sample taking the forward one.
std::vector<float> BackwardDifferences(const std::deque<float>& x, double dt)
{
    std::vector<float> d(x.size());
    // Reads x[1] unchecked, so two samples are the minimum; StoreDerivatives asks for three.
    // Samples 10, 12, 15 at dt 0.5 give 4, 4, 6.
    d[0] = static_cast<float>((static_cast<double>(x[1]) - x[0]) / dt);
    for (std::size_t k = 1; k < x.size(); ++k)
        d[k] = static_cast<float>((static_cast<double>(x[k]) - x[k - 1]) / dt);
    return d;
}

// Central differences inside, one-sided at both ends; needs two samples.
std::vector<double> CentralDifferences(const std::deque<float>& x, double dt)
{
    const std::size_t last = x.size() - 1;
    std::vector<double> d(x.size());
    d[0] = (static_cast<double>(x[1]) - x[0]) / dt;
    // Samples 10, 12, 15 at dt 0.5 give 4, 5, 6: the inner value spans two intervals. With two
    // samples this loop is empty and both ends hold the same slope.
    for (std::size_t k = 1; k < last; ++k)
        d[k] = (static_cast<double>(x[k + 1]) - x[k - 1]) / (2.0 * dt);
    d[last] = (static_cast<double>(x[last]) - x[last - 1]) / dt;
    return d;
}

// Relies on the caller having reset the end-systolic fields: each early return leaves what it did
// not reach at those reset values. Mode 1 fits the sine model, and any other mode takes the sample
// at ratioIndex and leaves piso and espvr unset.
void StoreEndSystole(const LoopCycle& cycle, const LoopAnalysisParams& params,
                     std::int32_t ratioIndex, const DerivativeFilter& derivatives,
                     TavrinEvent& loop)
{
    if (params.endSystolicDetectionMode != 1) {
        // The index is still -1 when no sample gave a usable ratio, and must not be used to index
        // the buffers.
        if (ratioIndex >= 0) {
            loop.pes = cycle.pressure[ratioIndex];
            loop.ves = cycle.volume[ratioIndex];
            loop.endSystolicIndex = ratioIndex;
            loop.endSystolicTick = loop.beatStartTick + ratioIndex;
        }
        return;
    }
    const auto model =
        FitIsovolumicSine(cycle.pressure, cycle.volume, cycle.sampleInterval, derivatives);
    if (!model)
        return;
    loop.piso = model->piso;
    // Without a tangent point there is no end-systole to report, only the isovolumic pressure.
    if (!model->endSystolicIndex)
        return;
    loop.pes = model->pes;
    loop.ves = model->ves;
    loop.endSystolicIndex = *model->endSystolicIndex;
    loop.endSystolicTick = loop.beatStartTick + loop.endSystolicIndex;
    const double dv = model->viso - model->ves;
    // Slope between the isovolumic point and end-systole. With piso 120, pes 90, viso 40 and ves
    // 30 it is 30 / 10 = 3; equal volumes give 0 instead of a division by zero.
    loop.espvr = dv == 0.0 ? 0.0 : (model->piso - model->pes) / dv;
}

// Sample differences of both signals and the values read from them.
void StoreDerivatives(const LoopCycle& cycle, TavrinEvent& loop, std::vector<float>& dpdt)
{
    const std::deque<float>& p = cycle.pressure;
    const std::deque<float>& v = cycle.volume;
    double dpdtMax = -DBL_MAX, dpdtMin = DBL_MAX, dvdtMax = -DBL_MAX, dvdtMin = DBL_MAX;
    double powMax = -DBL_MAX;
    double vAtDpdtMax = UnsetValue, pAtDpdtMax = UnsetValue, vAtDpdtMin = UnsetValue;
    double pAtDvdtMax = UnsetValue;
    // Stays -1 when no maximum is found; AveragedEndDiastolicVolume tests for that before using it
    // as an index.
    std::int32_t dpdtMaxIndex = -1;
    // A cycle too short to difference, or no sample interval, gives no derivatives at all
    // rather than those of an earlier cycle.
    if (p.size() >= 3 && v.size() >= 3 && cycle.sampleInterval > 0.0) {
        // Handed back to the caller, which averages the end-diastolic volume over it; an empty
        // vector there means no derivatives.
        dpdt = BackwardDifferences(p, cycle.sampleInterval);
        const std::vector<float> dvdt = BackwardDifferences(v, cycle.sampleInterval);
        // The buffers may differ in length, and the loop reads p[k] and v[k] together, so it stops
        // at the shorter one.
        const std::size_t count = std::min(dpdt.size(), dvdt.size());
        for (std::size_t k = 0; k < count; ++k) {
            if (dpdt[k] > dpdtMax) {
                dpdtMax = dpdt[k];
                dpdtMaxIndex = static_cast<std::int32_t>(k);
                vAtDpdtMax = v[k];
                pAtDpdtMax = p[k];
            }
            if (dpdt[k] < dpdtMin) {
                dpdtMin = dpdt[k];
                vAtDpdtMin = v[k];
            }
            if (dvdt[k] > dvdtMax) {
                dvdtMax = dvdt[k];
                pAtDvdtMax = p[k];
            }
            dvdtMin = std::min(dvdtMin, static_cast<double>(dvdt[k]));
            // The tracker is the first argument, so a NaN product leaves it unchanged.
            powMax = std::max(powMax, static_cast<double>(p[k]) * dvdt[k]);
        }
    } else {
        dpdt.clear();
    }
    loop.dpdtMax = OrUnset(dpdtMax, dpdtMaxIndex >= 0);
    loop.dpdtMin = OrUnset(dpdtMin, dpdtMin != DBL_MAX);
    loop.dvdtMax = OrUnset(dvdtMax, dvdtMax != -DBL_MAX);
    loop.dvdtMin = OrUnset(dvdtMin, dvdtMin != DBL_MAX);
    loop.powMax = OrUnset(powMax, powMax != -DBL_MAX);
    loop.vAtDpdtMax = vAtDpdtMax;
    loop.pAtDpdtMax = pAtDpdtMax;
    loop.vAtDpdtMin = vAtDpdtMin;
    loop.pAtDvdtMax = pAtDvdtMax;
    loop.dpdtMaxIndex = dpdtMaxIndex;
}

// Shoelace area of the loop in the volume-pressure plane, positive counter-clockwise.
double StrokeWork(const std::deque<float>& p, const std::deque<float>& v, std::size_t count)
{
    // Coordinates are taken relative to the first sample, which makes the closing edge back to it
    // contribute nothing, so the loop need not be closed explicitly. The volume-pressure points
    // (0,0), (1,0), (1,1), (0,1) add 0, 1 and 1, giving an area of 1.
    double twiceArea = 0.0;
    for (std::size_t k = 1; k < count; ++k) {
        const double dp = static_cast<double>(p[k]) - p[0];
        const double dv = static_cast<double>(v[k]) - v[0];
        const double dpBefore = static_cast<double>(p[k - 1]) - p[0];
        const double dvBefore = static_cast<double>(v[k - 1]) - v[0];
        twiceArea += dp * dvBefore - dv * dpBefore;
    }
    return 0.5 * twiceArea;
}

// Relaxation time constant in ms, fitted from the steepest pressure fall while it falls.
double Tau(const std::deque<float>& p, double dt, std::int32_t tauType)
{
    // NoTauFit leaves here before any work is done. The negated comparison also rejects a NaN
    // interval, and CentralDifferences needs the two samples.
    if (tauType < 0 || tauType > 2 || p.size() < 2 || !(dt > 0.0))
        return UnsetValue;
    const std::vector<double> d = CentralDifferences(p, dt);
    const std::size_t kmin =
        static_cast<std::size_t>(std::min_element(d.begin(), d.end()) - d.begin());
    std::size_t k = kmin;
    // The fit window is [kmin, k). If the steepest fall is at 40 and the slope first stops being
    // negative at 44, samples 40 to 43 are fitted. Fewer than three samples give no fit.
    while (k < p.size() && p[k] > 0 && d[k] < 0)
        ++k;
    if (k - kmin <= 2)
        return UnsetValue;
    const std::vector<double> y(p.begin() + static_cast<std::ptrdiff_t>(kmin),
                                p.begin() + static_cast<std::ptrdiff_t>(k));
    // Time counts from the start of the window, in seconds, which is why the result is scaled by
    // 1000.
    const ExtLib::TimeFunction time = [dt](std::int32_t i) { return i * dt; };
    std::vector<double> fitted;
    double rSquared = 0.0;
    bool fittedOk = false;
    switch (tauType) {
    case 0: fittedOk = ExtLib::FitExponential(y, fitted, rSquared, time); break;
    case 1: fittedOk = ExtLib::FitGlantz(y, fitted, rSquared, time); break;
    default: fittedOk = ExtLib::FitLogistic(y, fitted, rSquared, time); break;
    }
    if (!fittedOk)
        return UnsetValue;
    // The exponential fits yield a falling rate as a negative coefficient, the logistic fit as a
    // positive one: -25 per second in the first case and 25 in the second both give 40 ms.
    return OrUnset(tauType == 2 ? 1000.0 / fitted[0] : -1000.0 / fitted[0]);
}

// End-diastolic volume from the samples around dP/dt max that rise faster than half of it.
double AveragedEndDiastolicVolume(const std::deque<float>& v, const std::vector<float>& dpdt,
                                  std::int32_t i0, double dpdtMax, std::size_t np)
{
    if (i0 < 0)
        return UnsetValue;
    const double half = 0.5 * dpdtMax;
    // Half-width of the window, 3 % of the volume samples: 250 samples give 7. Near the end of the
    // cycle it shrinks on both sides, so with 250 pressure samples and i0 = 245 it becomes 4 and
    // the window runs from 241 to 249.
    auto w = static_cast<std::int64_t>(static_cast<double>(v.size()) * 0.03);
    if (i0 + w >= static_cast<std::int64_t>(np))
        w = static_cast<std::int64_t>(np) - i0 - 1;
    // Keeps the index valid in both the volume and the derivative series, whichever is shorter.
    const std::int64_t last = std::min<std::int64_t>(
        i0 + w, static_cast<std::int64_t>(std::min({v.size(), dpdt.size()})) - 1);
    double sum = 0.0;
    std::int32_t count = 0;
    for (std::int64_t k = std::max<std::int64_t>(i0 - w, 0); k <= last; ++k) {
        // With a maximum of 0 or below no sample exceeds half of it, and the result is UnsetValue.
        if (dpdt[static_cast<std::size_t>(k)] > half) {
            sum += v[static_cast<std::size_t>(k)];
            ++count;
        }
    }
    return count > 0 ? sum / count : UnsetValue;
}

// End-systolic volume from the relaxation between two thirds and one third of the developed
// pressure.
double AveragedEndSystolicVolume(const std::deque<float>& p, const std::deque<float>& v,
                                 const TavrinEvent& loop)
{
    if (std::isnan(loop.pmax) || std::isnan(loop.pmin))
        return UnsetValue;
    // With pmin 5 and pmax 95 the limits are a = 35 and b = 65.
    const double a = loop.pmin + (loop.pmax - loop.pmin) / 3.0;
    const double b = loop.pmin + 2.0 * (loop.pmax - loop.pmin) / 3.0;
    const auto np = static_cast<std::int32_t>(p.size());
    // The search runs backwards from the foot of the relaxation. A minimum that lies before the
    // maximum belongs to the start of the cycle, so the search then begins at the last sample.
    std::int32_t ia = loop.pminIndex >= loop.pmaxIndex ? loop.pminIndex : np - 1;
    while (ia > 0 && !(p[ia] > a))
        --ia;
    // Continues from ia, so ib is at or before it and the averaged range runs forward in time from
    // the upper limit to the lower.
    std::int32_t ib = ia;
    while (ib > 0 && !(p[ib] > b))
        --ib;
    const std::int32_t last = std::min(ia, static_cast<std::int32_t>(v.size()) - 1);
    double sum = 0.0;
    std::int32_t count = 0;
    for (std::int32_t k = ib; k <= last; ++k) {
        sum += v[k];
        ++count;
    }
    return count > 0 ? sum / count : UnsetValue;
}

}  // namespace

void ComputeLoopHaemodynamics(const LoopCycle& cycle, const LoopAnalysisParams& params,
                              TavrinEvent& loop, const DerivativeFilter& derivatives)
{
    const std::deque<float>& p = cycle.pressure;
    const std::deque<float>& v = cycle.volume;
    const std::size_t np = p.size();
    if (np == 0)
        return;
    // Samples without a partner in the other signal are left out of the extremes. With no volume
    // at all this is 0, yet the end-diastolic pressure is still stored.
    const std::size_t count = std::min(np, v.size());

    // Must precede StoreEndSystole, which writes only what it finds. The index and tick fall back
    // to 0, so an unset pes, not the index, tells that there is no end-systole.
    loop.pes = UnsetValue;
    loop.ves = UnsetValue;
    loop.piso = UnsetValue;
    loop.espvr = UnsetValue;
    loop.endSystolicTick = 0;
    loop.endSystolicIndex = 0;
    loop.edIndex = 0;

    double pmax = -DBL_MAX, pmin = DBL_MAX, vmax = -DBL_MAX, vmin = DBL_MAX;
    double ratioMax = -DBL_MAX;
    double pressureSum = 0.0;
    std::int32_t pmaxIndex = -1, pminIndex = -1, ratioIndex = -1;
    for (std::size_t k = 0; k < count; ++k) {
        const double pk = p[k];
        const double vk = v[k];
        const auto index = static_cast<std::int32_t>(k);
        if (pk > pmax) {
            pmax = pk;
            pmaxIndex = index;
        }
        if (pk < pmin) {
            pmin = pk;
            pminIndex = index;
        }
        pressureSum += pk;
        vmax = std::max(vmax, vk);
        vmin = std::min(vmin, vk);
        if (pk / vk > ratioMax) {
            ratioMax = pk / vk;
            ratioIndex = index;
        }
    }
    loop.pmaxIndex = pmaxIndex;
    loop.pminIndex = pminIndex;
    // One past the last paired sample: a start at tick 1000 with 200 samples ends at 1200.
    loop.endTick = loop.beatStartTick + static_cast<std::int32_t>(count);

    StoreEndSystole(cycle, params, ratioIndex, derivatives, loop);

    // A tracker that no sample replaced (none, or all NaN) holds no extreme.
    loop.pmax = OrUnset(pmax, pmaxIndex >= 0);
    loop.pmin = OrUnset(pmin, pminIndex >= 0);
    loop.vmax = OrUnset(vmax, vmax != -DBL_MAX);
    loop.vmin = OrUnset(vmin, vmin != DBL_MAX);
    loop.pmean = pressureSum / static_cast<double>(np);

    // In ticks, fractions included. A period of 200 at 0.0005 s per sample lasts 0.1 s, a heart
    // rate of 600 per minute.
    const double period = cycle.nextPosition - cycle.startPosition;
    if (cycle.nextPosition >= 0.0 && cycle.sampleInterval > 0.0 && period > 0.0) {
        loop.state = LoopIncluded;
        loop.hr = 60.0 / (period * cycle.sampleInterval);
    } else {
        loop.hr = UnsetValue;
    }

    std::vector<float> dpdt;
    // Has to run before the averaged volumes and the ejection fraction, which use dpdt,
    // dpdtMaxIndex, dpdtMax and vAtDpdtMax.
    StoreDerivatives(cycle, loop, dpdt);

    // The cycle begins at its end-diastolic event, so the first sample supplies the end-diastolic
    // values.
    loop.ped = p[0];
    loop.ved = v.empty() ? UnsetValue : v[0];
    loop.sw = count > 0 ? StrokeWork(p, v, count) : UnsetValue;
    loop.tau = Tau(p, cycle.sampleInterval, params.tauType);

    if (params.strokeVolumeMode == 1) {
        loop.esvAvg = UnsetValue;
        loop.edvAvg = UnsetValue;
        // With vmax 50 and vmin 20 the stroke volume is 30; the averaged volumes play no part in
        // this mode.
        loop.sv = OrUnset(loop.vmax - loop.vmin);
    } else {
        loop.edvAvg = dpdt.empty() ? UnsetValue
                                   : AveragedEndDiastolicVolume(v, dpdt, loop.dpdtMaxIndex,
                                                                loop.dpdtMax, np);
        loop.esvAvg = AveragedEndSystolicVolume(p, v, loop);
        loop.sv = OrUnset(loop.edvAvg - loop.esvAvg);
    }

    // A loop whose volume falls to zero or below is measured from no heart's zero (too large a
    // parallel volume, an uncalibrated signal): a ratio over its volumes, over 100 % or
    // negative, is no fraction of what it holds.
    const double reference = params.ejectionFractionMethod == 1 ? loop.ved : loop.vAtDpdtMax;
    // A stroke volume of 30 over a reference of 50 gives 60 %.
    loop.ef = loop.vmin > 0.0 ? OrUnset(loop.sv * 100.0 / reference) : UnsetValue;
}

}  // namespace Tavrin
