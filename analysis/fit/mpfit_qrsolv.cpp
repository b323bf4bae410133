/*
 * Solves the damped least-squares problem without a new factorisation of the full matrix. The
 * entries of D are rotated into a copy of R one at a time, the right-hand side turning along with
 * them, and the resulting triangle is solved backwards. R's upper triangle and diagonal are intact
 * on return, so a caller can repeat the call with another D.
 */
#include <cmath>

#include "analysis/fit/mpfit_routines.h"

void mpfit_qrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag,
                  const double* qtb, double* x, double* sdiag, double* wa)
{
    auto at = [&](int i, int j) -> double& { return r[i + static_cast<std::ptrdiff_t>(j) * ldr]; };

    // Keep R in the upper triangle: S is built in the lower one, R's diagonal saved in x.
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i)
            at(i, j) = at(j, i);
        x[j] = at(j, j);
        wa[j] = qtb[j];
    }

    // Eliminate the diagonal matrix D row by row with Givens rotations.
    for (int j = 0; j < n; ++j) {
        const double d = diag[ipvt[j]];
        if (d != 0.0) {
            // From j on, sdiag is the working row being eliminated; the entries before j already
            // hold finished diagonal values of S.
            for (int k = j; k < n; ++k)
                sdiag[k] = 0.0;
            sdiag[j] = d;
            double qtbExtra = 0.0;
            for (int k = j; k < n; ++k) {
                if (sdiag[k] == 0.0)
                    continue;
                double cosine, sine;
                // Dividing by the larger magnitude keeps the quotient within 1. For a diagonal of
                // 3 and an entry of 4 the cotangent is 0.75, sine 0.8, cosine 0.6, and the new
                // diagonal 5.
                if (std::fabs(at(k, k)) < std::fabs(sdiag[k])) {
                    const double cotangent = at(k, k) / sdiag[k];
                    sine = 0.5 / std::sqrt(0.25 + 0.25 * cotangent * cotangent);
                    cosine = sine * cotangent;
                } else {
                    const double tangent = sdiag[k] / at(k, k);
                    cosine = 0.5 / std::sqrt(0.25 + 0.25 * tangent * tangent);
                    sine = cosine * tangent;
                }
                at(k, k) = cosine * at(k, k) + sine * sdiag[k];
                const double rotated = cosine * wa[k] + sine * qtbExtra;
                qtbExtra = -sine * wa[k] + cosine * qtbExtra;
                wa[k] = rotated;
                // Both results need the old pair, so the new matrix entry waits in a local until
                // sdiag[i] is updated.
                for (int i = k + 1; i < n; ++i) {
                    const double entry = cosine * at(i, k) + sine * sdiag[i];
                    sdiag[i] = -sine * at(i, k) + cosine * sdiag[i];
                    at(i, k) = entry;
                }
            }
        }
        // S's diagonal moves out and R's saved one returns.
        sdiag[j] = at(j, j);
        at(j, j) = x[j];
    }

    // Back-substitute S z = (rotated Qᵀb); a singular S gives the least-squares solution with
    // the trailing components zero.
    int rank = n;
    for (int j = 0; j < n; ++j) {
        if (sdiag[j] == 0.0 && rank == n)
            rank = j;
        if (rank < n)
            wa[j] = 0.0;
    }
    for (int j = rank - 1; j >= 0; --j) {
        double sum = 0.0;
        // Row j of S is stored as column j below the diagonal.
        for (int i = j + 1; i < rank; ++i)
            sum += at(i, j) * wa[i];
        wa[j] = (wa[j] - sum) / sdiag[j];
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa[j];
}
