/*
 * Finds the damping parameter par and the step x whose scaled length comes close to delta. The
 * undamped step is tried first; when it is too long, par is bracketed and refined by Newton
 * corrections, with mpfit_qrsolv solving the damped problem for each trial value. That call leaves
 * R in the upper triangle of r and puts S below the diagonal, so the loop can reuse R and read S
 * from the same array.
 */
#include <cfloat>
#include <cmath>

#include "analysis/fit/mpfit_routines.h"

void mpfit_lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag,
                 const double* qtb, double delta, double* par, double* x, double* sdiag,
                 double* wa1, double* wa2)
{
    auto at = [&](int i, int j) -> double& { return r[i + static_cast<std::ptrdiff_t>(j) * ldr]; };

    // The Gauss–Newton step (least-squares when R is singular).
    int rank = n;
    // From the first zero on R's diagonal onward the components are set to zero, so the
    // back-substitution divides by non-zero pivots.
    for (int j = 0; j < n; ++j) {
        wa1[j] = qtb[j];
        if (at(j, j) == 0.0 && rank == n)
            rank = j;
        if (rank < n)
            wa1[j] = 0.0;
    }
    for (int j = rank - 1; j >= 0; --j) {
        wa1[j] /= at(j, j);
        const double component = wa1[j];
        for (int i = 0; i < j; ++i)
            wa1[i] -= at(i, j) * component;
    }
    // Column j of R belongs to parameter ipvt[j], so this puts the step back into the original
    // order.
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa1[j];

    int iterations = 0;
    for (int j = 0; j < n; ++j)
        wa2[j] = diag[j] * x[j];
    double dxnorm = mpfit_enorm(n, wa2);
    double fp = dxnorm - delta;
    // With delta 2, a step of length 2.15 is accepted because 0.15 is below 0.2; iterations then
    // stays 0 and par ends as 0.
    if (fp > 0.1 * delta) {
        // Lower bound of the parameter by a Newton step from zero; only with full rank.
        double lowerBound = 0.0;
        if (rank >= n) {
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[j];
                wa1[j] = diag[l] * (wa2[l] / dxnorm);
            }
            for (int j = 0; j < n; ++j) {
                double sum = 0.0;
                for (int i = 0; i < j; ++i)
                    sum += at(i, j) * wa1[i];
                wa1[j] = (wa1[j] - sum) / at(j, j);
            }
            const double norm = mpfit_enorm(n, wa1);
            // Dividing by norm twice avoids forming its square, which could overflow or underflow.
            lowerBound = ((fp / delta) / norm) / norm;
        }

        // Upper bound from the scaled gradient.
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int i = 0; i <= j; ++i)
                sum += at(i, j) * qtb[i];
            wa1[j] = sum / diag[ipvt[j]];
        }
        const double gnorm = mpfit_enorm(n, wa1);
        double upperBound = gnorm / delta;
        if (upperBound == 0.0)
            upperBound = DBL_MIN / std::fmin(delta, 0.1);

        *par = std::fmax(*par, lowerBound);
        *par = std::fmin(*par, upperBound);
        if (*par == 0.0)
            *par = gnorm / dxnorm;

        for (;;) {
            ++iterations;
            if (*par == 0.0)
                *par = std::fmax(DBL_MIN, 0.001 * upperBound);
            const double root = std::sqrt(*par);
            // The scale stays in original order because mpfit_qrsolv applies ipvt itself.
            for (int j = 0; j < n; ++j)
                wa1[j] = root * diag[j];
            mpfit_qrsolv(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2);
            for (int j = 0; j < n; ++j)
                wa2[j] = diag[j] * x[j];
            dxnorm = mpfit_enorm(n, wa2);
            const double previousFp = fp;
            fp = dxnorm - delta;

            // The loop leaves before par is changed again, so x always belongs to the par
            // returned.
            if (std::fabs(fp) <= 0.1 * delta ||
                (lowerBound == 0.0 && fp <= previousFp && previousFp < 0.0) || iterations == 10)
                break;

            // Newton correction of the parameter.
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[j];
                wa1[j] = diag[l] * (wa2[l] / dxnorm);
            }
            // Forward substitution with the lower triangle that mpfit_qrsolv has just filled; its
            // diagonal is in sdiag.
            for (int j = 0; j < n; ++j) {
                wa1[j] /= sdiag[j];
                const double component = wa1[j];
                for (int i = j + 1; i < n; ++i)
                    wa1[i] -= at(i, j) * component;
            }
            const double norm = mpfit_enorm(n, wa1);
            const double correction = ((fp / delta) / norm) / norm;
            // A step that is still too long needs more damping, so this par becomes the lower
            // bound.
            if (fp > 0.0)
                lowerBound = std::fmax(lowerBound, *par);
            if (fp < 0.0)
                upperBound = std::fmin(upperBound, *par);
            *par = std::fmax(lowerBound, *par + correction);
        }
    }
    if (iterations == 0)
        *par = 0.0;
}
