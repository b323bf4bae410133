/*
 * Reduces the matrix to triangular form one column at a time, applying each reflection at once to
 * the columns on its right. The reflection vectors stay in the matrix from the diagonal down,
 * which is why R's diagonal is returned separately in rdiag. Until a column is reached, rdiag
 * holds its remaining norm for the pivot choice.
 */
#include <cfloat>
#include <cmath>
#include <utility>

#include "analysis/fit/mpfit_routines.h"

void mpfit_qrfac(int m, int n, double* a, int lda, bool pivot, int* ipvt, double* rdiag,
                 double* acnorm, double* wa)
{
    auto column = [&](int j) { return a + static_cast<std::ptrdiff_t>(j) * lda; };

    for (int j = 0; j < n; ++j) {
        acnorm[j] = mpfit_enorm(m, column(j));
        rdiag[j] = acnorm[j];
        wa[j] = rdiag[j];
        if (pivot)
            ipvt[j] = j;
    }

    const int steps = m < n ? m : n;
    for (int j = 0; j < steps; ++j) {
        if (pivot) {
            // Bring the column of largest remaining norm into the pivot position.
            int largest = j;
            for (int k = j; k < n; ++k)
                if (rdiag[k] > rdiag[largest])
                    largest = k;
            if (largest != j) {
                for (int i = 0; i < m; ++i)
                    std::swap(column(j)[i], column(largest)[i]);
                // Entry j need not be saved, as rdiag[j] is overwritten at the end of this step.
                rdiag[largest] = rdiag[j];
                wa[largest] = wa[j];
                std::swap(ipvt[j], ipvt[largest]);
            }
        }

        // The Householder reflection that zeroes column j below the diagonal.
        double* v = column(j);
        double norm = mpfit_enorm(m - j, v + j);
        if (norm != 0.0) {
            // Taking the sign of v[j] keeps the addition of 1 below free of cancellation. The
            // column (3, 4) has norm 5, becomes (1.6, 0.8) and gives rdiag -5.
            if (v[j] < 0.0)
                norm = -norm;
            for (int i = j; i < m; ++i)
                v[i] /= norm;
            v[j] += 1.0;

            for (int k = j + 1; k < n; ++k) {
                double* c = column(k);
                double dot = 0.0;
                for (int i = j; i < m; ++i)
                    dot += v[i] * c[i];
                const double factor = dot / v[j];
                for (int i = j; i < m; ++i)
                    c[i] -= factor * v[i];
                if (pivot && rdiag[k] != 0.0) {
                    // Downdate the remaining norm; recompute it once cancellation has eaten
                    // most of its digits.
                    const double ratio = c[j] / rdiag[k];
                    // Rounding can push the ratio slightly above 1, hence the clamp before the
                    // root.
                    rdiag[k] *= std::sqrt(std::fmax(0.0, 1.0 - ratio * ratio));
                    const double kept = rdiag[k] / wa[k];
                    // wa[k] is the norm last computed in full; the test holds once rdiag[k] has
                    // shrunk to about 7e-8 of it.
                    if (0.05 * kept * kept <= DBL_EPSILON) {
                        rdiag[k] = mpfit_enorm(m - j - 1, c + j + 1);
                        wa[k] = rdiag[k];
                    }
                }
            }
        }
        rdiag[j] = -norm;
    }
}
