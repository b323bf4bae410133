/*
 * Inverts a square matrix by factoring it once and solving for one unit column after another.
 * LuDecompose leaves both factors in the matrix's own storage and records its row swaps;
 * LuBackSubstitute needs exactly that pair. InvertMatrix joins the two and replaces its argument
 * only at the end.
 */
#include "analysis/fit/matrix.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace ExtLib {

namespace {

// Serves both as the replacement for a vanishing pivot and as the threshold below which a
// right-hand entry counts as zero.
constexpr double kTiny = 1e-20;

}  // namespace

void ResizeMatrix(Matrix& matrix, std::size_t rows, std::size_t columns)
{
    matrix.resize(rows);
    for (auto& row : matrix)
        row.resize(columns, 0.0);
}

void InvertMatrix(Matrix& matrix)
{
    const std::size_t n = matrix.size();
    std::vector<double> column(n);
    Matrix result;
    ResizeMatrix(result, n, n);
    std::vector<std::int32_t> permutation(n);

    // From here the matrix holds the factors, so the solutions are gathered in a separate result.
    LuDecompose(matrix, permutation);
    for (std::size_t j = 0; j < n; ++j) {
        std::fill(column.begin(), column.end(), 0.0);
        column[j] = 1.0;
        LuBackSubstitute(matrix, permutation, column);
        for (std::size_t i = 0; i < n; ++i)
            result[i][j] = column[i];
    }
    matrix = std::move(result);
}

int LuDecompose(Matrix& a, std::vector<std::int32_t>& permutation)
{
    const std::size_t n = a.size();
    std::vector<double> scale(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i].size() != n)
            throw std::invalid_argument("LuDecompose: the matrix is not square");
        double largest = 0.0;
        for (double entry : a[i])
            largest = std::fmax(largest, std::fabs(entry));
        // fmax passes over NaN, so a row of nothing but NaN also ends here.
        if (largest == 0.0)
            throw MtxErr(L"Singular");
        // Scaling by the largest entry makes pivots comparable between rows: for the row 2, -8 the
        // factor is 0.125.
        scale[i] = 1.0 / largest;
    }
    permutation.resize(n);

    int parity = 1;
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (std::size_t k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double bestMerit = 0.0;
        std::size_t pivot = j;
        for (std::size_t i = j; i < n; ++i) {
            double sum = a[i][j];
            for (std::size_t k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double merit = scale[i] * std::fabs(sum);
            // On a tie the later row wins. For the rows (0, 2) and (4, 0) the first column's
            // merits are 0 and 1, so the rows are swapped and the parity becomes -1.
            if (merit >= bestMerit) {
                bestMerit = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            std::swap(a[pivot], a[j]);
            parity = -parity;
            // The row moved down takes its scale along; the one now at j is not compared again, so
            // its scale need not be kept.
            scale[pivot] = scale[j];
        }
        permutation[j] = static_cast<std::int32_t>(pivot);
        // Keeps the divisions finite: a matrix that is singular without a zero row does not throw
        // but yields very large entries.
        if (std::fabs(a[j][j]) < kTiny)
            a[j][j] = kTiny;
        if (j + 1 < n) {
            const double divisor = a[j][j];
            for (std::size_t i = j + 1; i < n; ++i)
                a[i][j] /= divisor;
        }
    }
    return parity;
}

void LuBackSubstitute(const Matrix& a, const std::vector<std::int32_t>& permutation,
                      std::vector<double>& b)
{
    const std::size_t n = a.size();
    bool significantFound = false;
    std::size_t firstSignificant = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Replays the swaps in the order they were made, since permutation[i] names the row
        // exchanged at step i, not a final ordering.
        const auto ip = static_cast<std::size_t>(permutation[i]);
        double sum = b[ip];
        b[ip] = b[i];
        // Leading zeros of b contribute nothing, so the sums begin at the first significant entry;
        // this saves work on the unit columns of InvertMatrix.
        if (significantFound) {
            for (std::size_t k = firstSignificant; k < i; ++k)
                sum -= a[i][k] * b[k];
        } else if (std::fabs(sum) > kTiny) {
            significantFound = true;
            firstSignificant = i;
        }
        b[i] = sum;
    }
    // Solves from the last unknown upwards, as each row needs the ones after it.
    for (std::size_t i = n; i-- > 0;) {
        double sum = b[i];
        for (std::size_t k = i + 1; k < n; ++k)
            sum -= a[i][k] * b[k];
        b[i] = sum / a[i][i];
    }
}

}  // namespace ExtLib
