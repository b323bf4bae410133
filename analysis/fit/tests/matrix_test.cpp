/*
 * Checks in-place inversion, LU factorisation with back-substitution, and resizing. Small cases
 * have inverses worked out by hand, Hilbert matrices have an exact formula and test accuracy under
 * poor conditioning, and the factorisation is verified by multiplying the factors back together.
 * Singular and empty inputs fix what the caller sees when there is no ordinary inverse to compute.
 */
#include "analysis/fit/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ExtLib::Matrix;

void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, double tolerance)
{
    // The sizes are asserted first because the loops index both matrices by the expected shape.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i].size(), expected[i].size());
        for (std::size_t j = 0; j < expected[i].size(); ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "entry " << i << "," << j;
    }
}

TEST(InvertMatrix, SmallMatricesByHand)
{
    struct Case {
        const char* name;
        Matrix input;
        Matrix inverse;
    };
    const Case cases[] = {
        {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"diagonal", {{2, 0, 0}, {0, -4, 0}, {0, 0, 0.5}}, {{0.5, 0, 0}, {0, -0.25, 0}, {0, 0, 2}}},
        {"zero first column", {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}},
        // det = 4·6 − 7·2 = 10
        {"general 2x2", {{4, 7}, {2, 6}}, {{0.6, -0.7}, {-0.2, 0.4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Inversion overwrites its argument, so each case works on a copy.
        Matrix m = c.input;
        ExtLib::InvertMatrix(m);
        ExpectMatrixNear(m, c.inverse, 1e-15);
    }
}

TEST(InvertMatrix, ZeroRowRaisesSingularBeforeChangingAnything)
{
    const Matrix original{{2, 1, 0}, {0, 0, 0}, {1, 3, 5}};
    Matrix m = original;
    try {
        ExtLib::InvertMatrix(m);
        FAIL() << "no exception";
    } catch (const ExtLib::MtxErr& error) {
        EXPECT_EQ(error.Text(), L"Singular");
    }
    // Exact equality: the zero row has to be noticed before the first entry is modified.
    EXPECT_EQ(m, original);
}

TEST(InvertMatrix, DependentRowsReturnWithoutException)
{
    // The rows are proportional but neither is zero, so this singular matrix raises nothing. The
    // resulting entries are deliberately left unchecked.
    Matrix m{{1, 2}, {2, 4}};
    EXPECT_NO_THROW(ExtLib::InvertMatrix(m));
    EXPECT_EQ(m.size(), 2u);
}

TEST(InvertMatrix, EmptyMatrixStaysEmpty)
{
    Matrix m;
    ExtLib::InvertMatrix(m);
    EXPECT_TRUE(m.empty());
}

// Exact inverse of the Hilbert matrix H[i][j] = 1 / (i + j + 1) (0-based):
// (−1)^(i+j) (i+j+1) C(n+i, n−j−1) C(n+j, n−i−1) C(i+j, i)².
double Binomial(int n, int k)
{
    double result = 1.0;
    // Multiplying before dividing keeps each intermediate result a whole number: Binomial(5, 2)
    // runs 1, 4, 10. With k = 0 the loop is skipped and the result is 1.
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

TEST(InvertMatrix, HilbertMatricesWithinConditionScaledTolerance)
{
    for (int n = 3; n <= 6; ++n) {
        SCOPED_TRACE(n);
        Matrix m(n, std::vector<double>(n));
        Matrix exact(n, std::vector<double>(n));
        double normH = 0.0, normInverse = 0.0;
        for (int i = 0; i < n; ++i) {
            double rowH = 0.0, rowInverse = 0.0;
            for (int j = 0; j < n; ++j) {
                m[i][j] = 1.0 / (i + j + 1);
                const double sign = (i + j) % 2 == 0 ? 1.0 : -1.0;
                const double c = Binomial(i + j, i);
                exact[i][j] = sign * (i + j + 1) * Binomial(n + i, n - j - 1) *
                              Binomial(n + j, n - i - 1) * c * c;
                rowH += std::fabs(m[i][j]);
                rowInverse += std::fabs(exact[i][j]);
            }
            // Both norms are the largest absolute row sum. For n = 3 they are about 1.83 and 408,
            // so the condition number is 748 and the tolerance below about 6.7e-10.
            normH = std::fmax(normH, rowH);
            normInverse = std::fmax(normInverse, rowInverse);
        }
        // Backward-stable elimination: relative error of order condition number · ε.
        const double condition = normH * normInverse;
        ExtLib::InvertMatrix(m);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_NEAR(m[i][j], exact[i][j], 10.0 * condition * 2.2e-16 * normInverse)
                    << i << "," << j;
    }
}

TEST(LuDecompose, FactorsReproduceTheMatrixAndGiveTheParity)
{
    const Matrix original{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    Matrix lu = original;
    std::vector<std::int32_t> permutation;
    const int parity = ExtLib::LuDecompose(lu, permutation);
    // Rebuild P·A = L·U and undo the recorded swaps.
    Matrix product(3, std::vector<double>(3, 0.0));
    // L and U share one matrix. L's unit diagonal is not stored, so the factor is taken as 1 where
    // k equals i, and k stops at the smaller index because both factors are triangular.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k <= std::min(i, j); ++k)
                product[i][j] += (k == i ? 1.0 : lu[i][k]) * lu[k][j];
    int swaps = 0;
    // The swaps are undone from last to first, since each one acted on the rows as the earlier
    // ones had left them.
    for (int j = 2; j >= 0; --j)
        if (permutation[j] != j) {
            std::swap(product[j], product[permutation[j]]);
            ++swaps;
        }
    ExpectMatrixNear(product, original, 1e-14);
    // An even number of row swaps gives parity 1, an odd number -1.
    EXPECT_EQ(parity, swaps % 2 == 0 ? 1 : -1);

    std::vector<double> b{14, 32, 53};  // A·(1, 2, 3)
    // The right-hand side is given in the original row order; the permutation is passed along for
    // the reordering.
    ExtLib::LuBackSubstitute(lu, permutation, b);
    EXPECT_NEAR(b[0], 1.0, 1e-13);
    EXPECT_NEAR(b[1], 2.0, 1e-13);
    EXPECT_NEAR(b[2], 3.0, 1e-13);
}

TEST(ResizeMatrix, NewEntriesAreZeroAndSurplusDropped)
{
    Matrix m{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Shrinks the rows and widens the columns in one call, so both effects show in a single
    // result.
    ExtLib::ResizeMatrix(m, 2, 4);
    EXPECT_EQ(m, (Matrix{{1, 2, 3, 0}, {4, 5, 6, 0}}));
}

}  // namespace
