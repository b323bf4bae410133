#pragma once

#include <cstdint>

// Bounded Levenberg–Marquardt least squares: parameters may be fixed, limited from below,
// above or both, and differenced per parameter or given analytic derivatives.

// Writes residuals[i] for every i; where derivatives is given, also ∂residual[i]/∂param into
// every non-null derivatives[param]. A negative return asks the fit to stop.
using MpFitFunction = int (*)(int m, int n, const double* params, double* residuals,
                              double** derivatives, void* privateData);

struct MpFitParam {
    std::int32_t fixed;
    std::int32_t limited[2];
    double limits[2];
    const char* parname;
    double step;
    double relstep;
    // 0 one-sided (backward when an active upper limit is closer than one step), 1 forward,
    // -1 backward, 2 two-sided, 3 supplied by the residual function.
    std::int32_t side;
    std::int32_t deriv_debug;
    double deriv_reltol;
    double deriv_abstol;
};

// A positive numeric field replaces its default; zero keeps it.
struct MpFitConfig {
    double ftol;
    double xtol;
    double gtol;
    double epsfcn;
    double stepfactor;
    double covtol;
    std::int32_t maxiter;
    std::int32_t maxfev;
};

struct MpFitResult {
    double bestnorm;
    double orignorm;
    std::int32_t niter;
    std::int32_t nfev;
    std::int32_t status;
    std::int32_t npar;
    std::int32_t nfree;
    std::int32_t npegged;
    std::int32_t nfunc;
    double* resid;
    double* xerror;
    double* covar;
    char version[20];
};

// Status codes of mpfit; a stop requested during a trial step returns the residual
// function's own negative value.
enum MpFitStatus : int {
    MpFitStopped = 0,
    MpFitChi2Converged = 1,
    MpFitParamsConverged = 2,
    MpFitBothConverged = 3,
    MpFitOrthogonal = 4,
    MpFitMaxIterations = 5,
    MpFitFtolTooSmall = 6,
    MpFitXtolTooSmall = 7,
    MpFitGtolTooSmall = 8,
    MpFitNoFunction = -17,
    MpFitNoPoints = -18,
    MpFitNoFreeParams = -19,
    MpFitNoMemory = -20,
    MpFitStartOutsideLimits = -21,
    MpFitEmptyLimits = -22,
    MpFitTooFewPoints = -24,
};

int mpfit(MpFitFunction function, int m, int n, double* params, const MpFitParam* paramRecords,
          const MpFitConfig* config, void* privateData, MpFitResult* result);
