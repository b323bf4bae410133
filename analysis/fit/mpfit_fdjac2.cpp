/*
 * Fills the Jacobian one free parameter at a time, either from derivatives the residual function
 * supplies or from finite differences. Supplied columns are requested together in a single call
 * before any differencing, so a debugged column can then be compared with its numeric counterpart.
 * x is changed in place for each difference and put back, and a negative flag from the function
 * ends the work at once.
 */
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "analysis/fit/mpfit_routines.h"

namespace {

constexpr int kSideAutomatic = 0;
constexpr int kSideBackward = -1;
constexpr int kSideTwoSided = 2;
constexpr int kSideAnalytic = 3;

int SideOf(const MpFitParam* records, int k)
{
    return records ? records[k].side : kSideAutomatic;
}

bool DebugOf(const MpFitParam* records, int k)
{
    return records && records[k].deriv_debug != 0;
}

void PrintDebugLines(const MpFitParam& record, int k, int m, const double* fvec,
                     const double* supplied, const double* numeric)
{
    std::printf("FJAC PARM %d\n", k);
    const bool noTolerance = record.deriv_reltol == 0.0 && record.deriv_abstol == 0.0;
    for (int i = 0; i < m; ++i) {
        const double difference = supplied[i] - numeric[i];
        // Without tolerances, rows with any nonzero derivative are printed; otherwise only those
        // whose difference exceeds the absolute plus relative allowance.
        const bool show = noTolerance
            ? (supplied[i] != 0.0 || numeric[i] != 0.0)
            : std::fabs(difference) > record.deriv_abstol + std::fabs(supplied[i]) * record.deriv_reltol;
        if (!show)
            continue;
        const double relative = supplied[i] == 0.0 ? 0.0 : difference / supplied[i];
        std::printf("   %10d %10.4g %10.4g %10.4g %10.4g %10.4g\n", i, fvec[i], supplied[i],
                    numeric[i], difference, relative);
    }
}

}  // namespace

int mpfit_fdjac2(const MpFitJacobianSetup& setup, double* x, const double* fvec, double* fjac,
                 double* wa, double* wa2, double** derivatives, int* nfev)
{
    const int m = setup.m;
    const MpFitParam* records = setup.records;
    auto column = [&](int j) { return fjac + static_cast<std::ptrdiff_t>(j) * m; };

    // One call gives every supplied derivative: those of side 3 and those being debugged.
    bool anySupplied = false;
    bool anyDebug = false;
    for (int k = 0; k < setup.n; ++k)
        derivatives[k] = nullptr;
    for (int j = 0; j < setup.nfree; ++j) {
        const int k = setup.ifree[j];
        const bool debug = DebugOf(records, k);
        anyDebug = anyDebug || debug;
        if (SideOf(records, k) == kSideAnalytic || debug) {
            // The function writes straight into the Jacobian column. Clearing it first makes
            // entries the function leaves alone count as zero.
            derivatives[k] = column(j);
            for (int i = 0; i < m; ++i)
                column(j)[i] = 0.0;
            anySupplied = true;
        }
    }
    if (anySupplied) {
        const int flag = setup.function(m, setup.n, x, wa, derivatives, setup.privateData);
        ++*nfev;
        if (flag < 0)
            return flag;
    }

    if (anyDebug) {
        std::printf("FJAC DEBUG BEGIN\n");
        std::printf("#  %10s %10s %10s %10s %10s %10s\n", "IPNT", "FUNC", "DERIV_U", "DERIV_N",
                    "DIFF_ABS", "DIFF_REL");
    }

    // The floor keeps the step above rounding noise: √DBL_EPSILON is about 1.5e-8, so a parameter
    // of 100 moves by about 1.5e-6.
    const double relativeStep = std::sqrt(std::fmax(setup.epsfcn, DBL_EPSILON));
    for (int j = 0; j < setup.nfree; ++j) {
        const int k = setup.ifree[j];
        const int side = SideOf(records, k);
        const bool debug = DebugOf(records, k);
        if (side == kSideAnalytic && !debug)
            continue;

        const double start = x[k];
        double h = relativeStep * std::fabs(start);
        if (records && records[k].step > 0.0)
            h = records[k].step;
        // A relative step takes precedence over an absolute one. At a start of zero it gives no
        // step, which the fallback below catches.
        if (records && records[k].relstep > 0.0)
            h = std::fabs(records[k].relstep * start);
        if (h == 0.0)
            h = relativeStep;
        // A debugged analytic parameter is differenced by the automatic rule.
        const int rule = side == kSideAnalytic ? kSideAutomatic : side;
        // With an upper limit of 1, a start of 0.995 and a step of 0.01, 0.995 > 0.99 turns the
        // difference backward.
        if (rule == kSideAutomatic && records && records[k].limited[1] &&
            start > records[k].limits[1] - h)
            h = -h;
        if (rule == kSideBackward)
            h = -h;

        x[k] = start + h;
        int flag = setup.function(m, setup.n, x, wa, nullptr, setup.privateData);
        ++*nfev;
        if (flag >= 0 && rule == kSideTwoSided) {
            x[k] = start - h;
            flag = setup.function(m, setup.n, x, wa2, nullptr, setup.privateData);
            ++*nfev;
        }
        // Restored before the flag is checked, so the caller gets its x back on failure as well.
        x[k] = start;
        if (flag < 0)
            return flag;

        if (rule == kSideTwoSided) {
            for (int i = 0; i < m; ++i)
                wa[i] = (wa[i] - wa2[i]) / (2.0 * h);
        } else {
            // h keeps its sign, so a backward difference needs no separate formula.
            for (int i = 0; i < m; ++i)
                wa[i] = (wa[i] - fvec[i]) / h;
        }

        // Must precede the copy below, which replaces the supplied column unless the side is
        // analytic.
        if (debug)
            PrintDebugLines(records[k], k, m, fvec, column(j), wa);
        if (side != kSideAnalytic)
            for (int i = 0; i < m; ++i)
                column(j)[i] = wa[i];
    }

    if (anyDebug)
        std::printf("FJAC DEBUG END\n");
    return 0;
}
