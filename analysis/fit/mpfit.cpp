/*
 * Minimises a sum of squared residuals by Levenberg–Marquardt steps over the parameters that are
 * not fixed, keeping them inside their limits. Each outer pass takes a Jacobian, factorises it by
 * pivoted QR and tests the gradient; the inner loop then tries steps from that one factorisation,
 * shrinking the trust radius until a step is accepted or a stopping test fires. Arrays indexed by
 * j run over free parameters, and ifree maps them back to positions in the full vector. The work
 * arrays wa1 to wa4 are reused for different quantities within a pass, so the order of the blocks
 * matters.
 */
#include "analysis/fit/mpfit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "analysis/fit/mpfit_routines.h"

namespace {

constexpr double kMachineEpsilon = DBL_EPSILON;

struct Settings {
    double ftol = 1e-10;
    double xtol = 1e-10;
    double gtol = 1e-10;
    double epsfcn = 2.220446e-16;
    double stepfactor = 100.0;
    double covtol = 1e-14;
    int maxiter = 200;
    // Zero means no limit on function calls; the test in mpfit applies maxfev only when it is
    // positive.
    int maxfev = 0;
};

Settings SettingsFrom(const MpFitConfig* config)
{
    Settings settings;
    if (!config)
        return settings;
    // Negative and NaN fields also fail the comparison and leave the default in place.
    auto take = [](auto value, auto& target) {
        if (value > 0)
            target = value;
    };
    take(config->ftol, settings.ftol);
    take(config->xtol, settings.xtol);
    take(config->gtol, settings.gtol);
    take(config->epsfcn, settings.epsfcn);
    take(config->stepfactor, settings.stepfactor);
    take(config->covtol, settings.covtol);
    take(config->maxiter, settings.maxiter);
    take(config->maxfev, settings.maxfev);
    return settings;
}

// The limits of one free parameter.
struct Bounds {
    bool hasLower = false;
    bool hasUpper = false;
    double lower = 0.0;
    double upper = 0.0;

    // Exact equality is enough here because mpfit snaps trial values that come within rounding of
    // a limit onto the limit itself.
    bool AtLower(double value) const { return hasLower && value == lower; }
    bool AtUpper(double value) const { return hasUpper && value == upper; }
};

// Every work array of one fit, allocated up front so that a shortage ends the fit before it
// starts.
struct Workspace {
    // m is the number of residuals and n the number of all parameters, so arrays indexed by free
    // parameter have room to spare. The cast makes the product m·n in std::size_t, where int could
    // overflow.
    Workspace(int m, int n)
        : xall(n), fvec(m), fjac(static_cast<std::size_t>(m) * n), qtf(n), diag(n), x(n),
          wa1(n), wa2(n), wa3(n), wa4(m), wa5(m), ipvt(n), ifree(n), bounds(n), derivatives(n)
    {
    }

    std::vector<double> xall, fvec, fjac, qtf, diag, x, wa1, wa2, wa3, wa4, wa5;
    std::vector<int> ipvt, ifree;
    std::vector<Bounds> bounds;
    std::vector<double*> derivatives;
};

// Packs the indices of the free parameters into ifree and their limits into bounds, and returns 0
// or a negative status. With free parameters 0 and 2 of three, ifree starts 0, 2 and bounds[1]
// belongs to parameter 2.
int CheckParameters(int n, const double* params, const MpFitParam* records, Workspace& work,
                    int& nfree)
{
    nfree = 0;
    for (int i = 0; i < n; ++i)
        if (!records || !records[i].fixed)
            work.ifree[nfree++] = i;
    if (nfree == 0)
        return MpFitNoFreeParams;
    if (records) {
        for (int i = 0; i < n; ++i) {
            const MpFitParam& record = records[i];
            // Fixed parameters are held to their limits too, whereas the empty-range test below
            // concerns only free ones. A free parameter with equal limits is refused, since it
            // could not move.
            if ((record.limited[0] && params[i] < record.limits[0]) ||
                (record.limited[1] && params[i] > record.limits[1]))
                return MpFitStartOutsideLimits;
            if (!record.fixed && record.limited[0] && record.limited[1] &&
                record.limits[0] >= record.limits[1])
                return MpFitEmptyLimits;
        }
        for (int j = 0; j < nfree; ++j) {
            const MpFitParam& record = records[work.ifree[j]];
            work.bounds[j] = {record.limited[0] != 0, record.limited[1] != 0, record.limits[0],
                              record.limits[1]};
        }
    }
    return 0;
}

// The limit value below (above) which a trial value is snapped onto the limit.
double SnapAbove(double limit)
{
    // The sign makes the threshold fall just below the limit on either side of zero: 10 gives
    // 10·(1 − ε) and −10 gives −10·(1 + ε). At zero a relative margin vanishes, so ε itself is
    // subtracted.
    const double sign = limit >= 0.0 ? 1.0 : -1.0;
    return limit * (1.0 - sign * kMachineEpsilon) - (limit == 0.0 ? kMachineEpsilon : 0.0);
}

double SnapBelow(double limit)
{
    // The mirror case for lower limits: the threshold lies just above the limit, so −10 gives
    // −10·(1 − ε) and 0 gives +ε.
    const double sign = limit >= 0.0 ? 1.0 : -1.0;
    return limit * (1.0 + sign * kMachineEpsilon) + (limit == 0.0 ? kMachineEpsilon : 0.0);
}

}  // namespace

// params holds the start on entry and the last accepted point on a normal return. Returns taken
// before the closing section leave both params and result as the caller passed them. result may be
// null, and so may its resid, xerror and covar pointers; where given, they need room for m, n and
// n·n doubles.
int mpfit(MpFitFunction function, int m, int n, double* params, const MpFitParam* records,
          const MpFitConfig* config, void* privateData, MpFitResult* result)
{
    if (!function)
        return MpFitNoFunction;
    if (m <= 0 || !params)
        return MpFitNoPoints;
    const Settings settings = SettingsFrom(config);

    std::unique_ptr<Workspace> workspace;
    try {
        // A negative n is clamped so that it cannot turn into a huge vector size; it is rejected
        // just below.
        workspace = std::make_unique<Workspace>(m, n > 0 ? n : 0);
    } catch (const std::bad_alloc&) {
        return MpFitNoMemory;
    }
    Workspace& w = *workspace;

    int nfree = 0;
    if (n <= 0)
        return MpFitNoFreeParams;
    if (const int error = CheckParameters(n, params, records, w, nfree))
        return error;
    // The factorisation and the loops over jac(j, j) need at least as many rows as free columns.
    if (m < nfree)
        return MpFitTooFewPoints;
    bool anyLimits = false;
    for (int j = 0; j < nfree; ++j)
        anyLimits = anyLimits || w.bounds[j].hasLower || w.bounds[j].hasUpper;

    double* const xall = w.xall.data();
    double* const fvec = w.fvec.data();
    double* const fjac = w.fjac.data();
    double* const x = w.x.data();
    double* const diag = w.diag.data();
    double* const qtf = w.qtf.data();
    double* const wa1 = w.wa1.data();
    double* const wa2 = w.wa2.data();
    double* const wa3 = w.wa3.data();
    double* const wa4 = w.wa4.data();
    int* const ipvt = w.ipvt.data();
    const int* const ifree = w.ifree.data();
    // fjac is stored by columns with stride m, one column per free parameter.
    auto jac = [&](int i, int j) -> double& { return fjac[i + static_cast<std::ptrdiff_t>(j) * m]; };

    // The fit works on a copy, so fixed parameters keep their values in xall and the caller's
    // array changes only at the end.
    std::copy(params, params + n, xall);
    int nfev = 1;
    if (function(m, n, xall, fvec, nullptr, privateData) < 0)
        return MpFitStopped;
    double fnorm = mpfit_enorm(m, fvec);
    double fnorm1 = -1.0;
    const double orignorm = fnorm * fnorm;

    for (int j = 0; j < nfree; ++j)
        x[j] = xall[ifree[j]];

    const MpFitJacobianSetup jacobianSetup{function, privateData, m,       n,
                                           ifree,    nfree,       records, settings.epsfcn};
    // par, the damping, and delta, the trust radius, carry over from one outer pass to the next.
    double par = 0.0;
    double delta = 0.0;
    double xnorm = 0.0;
    int iter = 1;
    int status = 0;

    while (status == 0) {
        for (int j = 0; j < nfree; ++j)
            xall[ifree[j]] = x[j];
        if (mpfit_fdjac2(jacobianSetup, xall, fvec, fjac, wa4, w.wa5.data(),
                         w.derivatives.data(), &nfev) < 0)
            return MpFitStopped;

        // A parameter resting on a limit with its gradient pointing outward cannot move.
        if (anyLimits) {
            for (int j = 0; j < nfree; ++j) {
                const bool atLower = w.bounds[j].AtLower(x[j]);
                const bool atUpper = w.bounds[j].AtUpper(x[j]);
                if (!atLower && !atUpper)
                    continue;
                // This sum is half the derivative of the squared norm. At a lower limit a positive
                // value means that descent would push the parameter further down, so its column is
                // zeroed and it drops out of both the gradient test and the step for this pass.
                double gradient = 0.0;
                for (int i = 0; i < m; ++i)
                    gradient += fvec[i] * jac(i, j);
                if ((atLower && gradient > 0.0) || (atUpper && gradient < 0.0))
                    for (int i = 0; i < m; ++i)
                        jac(i, j) = 0.0;
            }
        }

        // Afterwards fjac holds R above its diagonal and the Householder vectors from the diagonal
        // down, wa1 the diagonal of R, wa2 the column norms in unpivoted order, and ipvt the pivot
        // order.
        mpfit_qrfac(m, nfree, fjac, m, true, ipvt, wa1, wa2, wa3);

        if (iter == 1) {
            // The first column norms set the scale of each parameter; a zero norm becomes 1 so
            // that the scale stays usable. The radius follows from the scaled start: with a step
            // factor of 100, a norm of 2.5 gives 250, and a start at the origin gives 100.
            for (int j = 0; j < nfree; ++j)
                diag[j] = wa2[j] == 0.0 ? 1.0 : wa2[j];
            for (int j = 0; j < nfree; ++j)
                wa3[j] = diag[j] * x[j];
            xnorm = mpfit_enorm(nfree, wa3);
            delta = settings.stepfactor * xnorm;
            if (delta == 0.0)
                delta = settings.stepfactor;
        }

        // Qᵀf, keeping its first nfree entries; R's diagonal goes back onto fjac's diagonal.
        for (int i = 0; i < m; ++i)
            wa4[i] = fvec[i];
        for (int j = 0; j < nfree; ++j) {
            // Applies the j-th reflection to wa4. It needs the Householder entry on the diagonal,
            // so that entry may be replaced by R's own only after the loop. A zero entry means
            // there is no reflection to apply.
            if (jac(j, j) != 0.0) {
                double sum = 0.0;
                for (int i = j; i < m; ++i)
                    sum += jac(i, j) * wa4[i];
                const double factor = -sum / jac(j, j);
                for (int i = j; i < m; ++i)
                    wa4[i] += jac(i, j) * factor;
            }
            jac(j, j) = wa1[j];
            qtf[j] = wa4[j];
        }

        // Scaled gradient norm: the cosine between f and the Jacobian's columns.
        double gnorm = 0.0;
        // An exact fit leaves gnorm at zero, which passes the test below and ends the fit before
        // fnorm serves as a divisor in the trial steps.
        if (fnorm != 0.0) {
            for (int j = 0; j < nfree; ++j) {
                const int l = ipvt[j];
                if (wa2[l] == 0.0)
                    continue;
                double sum = 0.0;
                for (int i = 0; i <= j; ++i)
                    sum += jac(i, j) * (qtf[i] / fnorm);
                gnorm = std::fmax(gnorm, std::fabs(sum / wa2[l]));
            }
        }
        if (gnorm <= settings.gtol) {
            status = MpFitOrthogonal;
            break;
        }
        // The scales only grow, so a column that becomes small later does not loosen the bound on
        // its parameter.
        for (int j = 0; j < nfree; ++j)
            diag[j] = std::fmax(diag[j], wa2[j]);

        for (;;) {
            // Solves for the damped step within radius delta and updates par, starting from its
            // previous value. The solution comes back with the sign of +f, hence the negation that
            // follows.
            mpfit_lmpar(nfree, fjac, m, ipvt, diag, qtf, delta, &par, wa1, wa2, wa3, wa4);
            for (int j = 0; j < nfree; ++j)
                wa1[j] = -wa1[j];

            // Keep the step inside the limits: drop outward moves of pegged parameters, then
            // shorten the whole step until every bounded parameter stays inside.
            double alpha = 1.0;
            if (anyLimits) {
                for (int j = 0; j < nfree; ++j) {
                    const Bounds& b = w.bounds[j];
                    // Without this, a parameter already on its limit would force alpha to zero and
                    // block the others as well.
                    if (b.AtLower(x[j]) && wa1[j] < 0.0)
                        wa1[j] = 0.0;
                    if (b.AtUpper(x[j]) && wa1[j] > 0.0)
                        wa1[j] = 0.0;
                    // One factor for the whole step keeps its direction. From x = 1 with lower
                    // limit 0 and a move of −4, alpha is (0 − 1)/−4 = 0.25, and another
                    // parameter's move of 2 becomes 0.5.
                    const bool significant = std::fabs(wa1[j]) > kMachineEpsilon;
                    if (significant && b.hasLower && x[j] + wa1[j] < b.lower)
                        alpha = std::fmin(alpha, (b.lower - x[j]) / wa1[j]);
                    if (significant && b.hasUpper && x[j] + wa1[j] > b.upper)
                        alpha = std::fmin(alpha, (b.upper - x[j]) / wa1[j]);
                }
            }
            for (int j = 0; j < nfree; ++j) {
                wa1[j] *= alpha;
                wa2[j] = x[j] + wa1[j];
                const Bounds& b = w.bounds[j];
                // Rounding in x + alpha·step can miss the limit by a last digit. Landing exactly
                // on it is what lets AtLower and AtUpper recognise the parameter in the next pass.
                if (b.hasUpper && wa2[j] >= SnapAbove(b.upper))
                    wa2[j] = b.upper;
                if (b.hasLower && wa2[j] <= SnapBelow(b.lower))
                    wa2[j] = b.lower;
            }

            for (int j = 0; j < nfree; ++j)
                wa3[j] = diag[j] * wa1[j];
            const double pnorm = mpfit_enorm(nfree, wa3);
            // iter stays 1 until a step is accepted, so the generous initial radius is cut to the
            // length of the first steps tried.
            if (iter == 1)
                delta = std::fmin(delta, pnorm);

            for (int j = 0; j < nfree; ++j)
                xall[ifree[j]] = wa2[j];
            const int flag = function(m, n, xall, wa4, nullptr, privateData);
            ++nfev;
            // The negative flag also ends the outer loop, and the closing section then returns the
            // last accepted point rather than this trial.
            if (flag < 0) {
                status = flag;
                break;
            }
            fnorm1 = mpfit_enorm(m, wa4);

            // Relative drop of the squared norm: going from 2 to 1 gives 1 − 0.25 = 0.75. A norm
            // at least ten times larger counts as −1 without being squared.
            const double actred = 0.1 * fnorm1 < fnorm ? 1.0 - (fnorm1 / fnorm) * (fnorm1 / fnorm) : -1.0;

            // Predicted reduction and directional derivative of the step s actually taken,
            // alpha times the Levenberg–Marquardt step: (2/alpha - 1)·|J s|² + (2/alpha)·par·|D s|²
            // relative to |f|² (for alpha = 1 the classic |J s|² + 2·par·|D s|²).
            for (int j = 0; j < nfree; ++j) {
                wa3[j] = 0.0;
                // Builds R·Pᵀ·s column by column; its norm equals |J s| because Q does not change
                // lengths.
                const double component = wa1[ipvt[j]];
                for (int i = 0; i <= j; ++i)
                    wa3[i] += jac(i, j) * component;
            }
            const double temp1 = mpfit_enorm(nfree, wa3) / fnorm;
            const double temp2 = std::sqrt(par) * pnorm / fnorm;
            // A zero alpha means a zero step, whose terms are all zero.
            const double inverseAlpha = alpha > 0.0 ? 1.0 / alpha : 0.0;
            // With par = 0, a full step of relative size |J s| = 0.4 predicts 0.16. Cut to half,
            // |J s| is 0.2 and the prediction is (4 − 1)·0.04 = 0.12.
            const double prered =
                (2.0 * inverseAlpha - 1.0) * temp1 * temp1 + 2.0 * inverseAlpha * temp2 * temp2;
            const double dirder = -(temp1 * temp1 + temp2 * temp2) * inverseAlpha;
            const double ratio = prered != 0.0 ? actred / prered : 0.0;

            // The linear model predicted poorly, so the radius shrinks and the damping grows. If
            // the norm rose, the factor comes from a parabola through the known values: dirder =
            // −0.1 and actred = −0.3 give 0.05/0.25 = 0.2. It is never less than 0.1.
            if (ratio <= 0.25) {
                double shrink = actred >= 0.0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
                if (0.1 * fnorm1 >= fnorm || shrink < 0.1)
                    shrink = 0.1;
                delta = shrink * std::fmin(delta, pnorm / 0.1);
                par /= shrink;
            } else if (par == 0.0 || ratio >= 0.75) {
                delta = pnorm / 0.5;
                par *= 0.5;
            }

            // Accepts the trial. fvec has to move together with x, since the next Jacobian takes
            // its one-sided differences against it. wa2 gives up the trial point here and then
            // holds the scaled parameters.
            if (ratio >= 1e-4) {
                for (int j = 0; j < nfree; ++j) {
                    x[j] = wa2[j];
                    wa2[j] = diag[j] * x[j];
                }
                for (int i = 0; i < m; ++i)
                    fvec[i] = wa4[i];
                xnorm = mpfit_enorm(nfree, wa2);
                fnorm = fnorm1;
                ++iter;
            }

            // A rejected step can satisfy these tests too. The bound on ratio, at most 2, refuses
            // convergence when the actual drop far exceeds the predicted one.
            const bool chi2Converged =
                std::fabs(actred) <= settings.ftol && prered <= settings.ftol && 0.5 * ratio <= 1.0;
            const bool paramsConverged = delta <= settings.xtol * xnorm;
            if (chi2Converged && paramsConverged)
                status = MpFitBothConverged;
            else if (chi2Converged)
                status = MpFitChi2Converged;
            else if (paramsConverged)
                status = MpFitParamsConverged;
            if (status != 0)
                break;

            // These tests run after each trial, and a later match overwrites an earlier one, so
            // the gradient code wins over the iteration limit.
            if (iter >= settings.maxiter || (settings.maxfev > 0 && nfev >= settings.maxfev))
                status = MpFitMaxIterations;
            if (std::fabs(actred) <= kMachineEpsilon && prered <= kMachineEpsilon && 0.5 * ratio <= 1.0)
                status = MpFitFtolTooSmall;
            if (delta <= kMachineEpsilon * xnorm)
                status = MpFitXtolTooSmall;
            if (gnorm <= kMachineEpsilon)
                status = MpFitGtolTooSmall;
            // An accepted step needs a new Jacobian; a rejected one goes round again with the same
            // factorisation and the smaller radius.
            if (status != 0 || ratio >= 1e-4)
                break;
        }
    }

    // xall may still hold a rejected trial, so the accepted values are written back before the
    // copy to the caller.
    for (int j = 0; j < nfree; ++j)
        xall[ifree[j]] = x[j];
    std::copy(xall, xall + n, params);
    if (status > 0) {
        // Evaluates once more at the returned parameters, so that fvec, and with it resid, belongs
        // to them. After a requested stop the function is not called again.
        function(m, n, params, fvec, nullptr, privateData);
        ++nfev;
    }
    if (!result)
        return status;

    int npegged = 0;
    for (int j = 0; j < nfree; ++j)
        if (w.bounds[j].AtLower(x[j]) || w.bounds[j].AtUpper(x[j]))
            ++npegged;

    if (result->covar || result->xerror) {
        // Overwrites R in fjac with the inverse of JᵀJ, in free-parameter order and without any
        // chi-square scaling. R comes from the latest Jacobian, which precedes the last step if
        // that step was accepted and ended the fit.
        mpfit_covar(nfree, fjac, m, ipvt, settings.covtol, wa2);
        if (result->covar) {
            // Rows and columns of fixed parameters stay zero. With ifree = {0, 2} and n = 3, the
            // entry for free pair (1, 0) goes to index 2·3 + 0 = 6.
            std::fill(result->covar, result->covar + static_cast<std::ptrdiff_t>(n) * n, 0.0);
            for (int j = 0; j < nfree; ++j)
                for (int i = 0; i < nfree; ++i)
                    result->covar[static_cast<std::ptrdiff_t>(ifree[j]) * n + ifree[i]] = jac(j, i);
        }
        if (result->xerror) {
            std::fill(result->xerror, result->xerror + n, 0.0);
            for (int j = 0; j < nfree; ++j) {
                // A parameter whose column was zeroed at a limit lies beyond the rank and reports
                // an error of zero.
                const double variance = jac(j, j);
                result->xerror[ifree[j]] = variance > 0.0 ? std::sqrt(variance) : 0.0;
            }
        }
    }

    const double bestNorm = std::fmax(fnorm, fnorm1);
    result->bestnorm = bestNorm * bestNorm;
    result->orignorm = orignorm;
    result->niter = iter;
    result->nfev = nfev;
    result->status = status;
    result->npar = n;
    result->nfree = nfree;
    result->npegged = npegged;
    result->nfunc = m;
    if (result->resid)
        std::copy(fvec, fvec + m, result->resid);
    std::memset(result->version, 0, sizeof result->version);
    std::strcpy(result->version, "1.3");
    return status;
}
