#include <cmath>

#include "analysis/fit/mpfit_routines.h"

void mpfit_covar(int n, double* r, int ldr, const int* ipvt, double tol, double* wa)
{
    auto at = [&](int i, int j) -> double& { return r[i + static_cast<std::ptrdiff_t>(j) * ldr]; };

    // Invert R in place, up to the first pivot that the tolerance calls negligible.
    const double threshold = tol * std::fabs(at(0, 0));
    int last = -1;
    for (int k = 0; k < n; ++k) {
        if (std::fabs(at(k, k)) <= threshold)
            break;
        at(k, k) = 1.0 / at(k, k);
        for (int j = 0; j < k; ++j) {
            const double factor = at(k, k) * at(j, k);
            at(j, k) = 0.0;
            for (int i = 0; i <= j; ++i)
                at(i, k) -= factor * at(i, j);
        }
        last = k;
    }

    // R⁻¹ R⁻ᵀ in the upper triangle.
    for (int k = 0; k <= last; ++k) {
        for (int j = 0; j < k; ++j) {
            const double factor = at(j, k);
            for (int i = 0; i <= j; ++i)
                at(i, j) += factor * at(i, k);
        }
        const double factor = at(k, k);
        for (int i = 0; i <= k; ++i)
            at(i, k) *= factor;
    }

    // Undo the pivoting into the lower triangle, zeroing what lies beyond the rank.
    for (int j = 0; j < n; ++j) {
        const int jj = ipvt[j];
        const bool beyondRank = j > last;
        for (int i = 0; i <= j; ++i) {
            if (beyondRank)
                at(i, j) = 0.0;
            const int ii = ipvt[i];
            if (ii > jj)
                at(ii, jj) = at(i, j);
            else if (ii < jj)
                at(jj, ii) = at(i, j);
        }
        wa[jj] = at(j, j);
    }

    // Mirror the lower triangle into the upper one.
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i <= j; ++i)
            at(i, j) = at(j, i);
        at(j, j) = wa[j];
    }
}
