// Our QR, damped-subproblem, parameter, norm and covariance routines against cminpack's, which
// implement the same MINPACK algorithms independently.
#include "analysis/fit/mpfit_routines.h"

#include <cminpack.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

using Vector = std::vector<double>;
// More rows than columns, so the matrix stands for an overdetermined fit. The factored matrix
// keeps the leading dimension kRows, while the square matrices made from it use kColumns.
constexpr int kRows = 7;
constexpr int kColumns = 4;

// A fixed, well-mixed 7×4 matrix (column-major); `dependent` makes column 3 a combination of
// columns 0 and 1 so that the pivoting has to push it last.
Vector TestMatrix(bool dependent)
{
    // Entry (i, j) sits at i + j·kRows, so row 2 of column 3 is element 2 + 3·7 = 23.
    Vector a(kRows * kColumns);
    for (int j = 0; j < kColumns; ++j)
        for (int i = 0; i < kRows; ++i)
            a[i + j * kRows] = std::sin(1.3 * i * (j + 1) + 0.4 * j) * (1.0 + j) + 0.1 * i * j;
    if (dependent)
        for (int i = 0; i < kRows; ++i)
            a[i + 3 * kRows] = 2.0 * a[i] - 0.5 * a[i + kRows];
    return a;
}

// cminpack numbers its pivots from 1.
std::vector<int> ZeroBased(const std::vector<int>& pivots)
{
    // Turns pivots such as {3, 1, 4, 2} into {2, 0, 3, 1}, the numbering our routines use.
    std::vector<int> result;
    for (int p : pivots)
        result.push_back(p - 1);
    return result;
}

// The tolerance is relative to the largest expected entry, not to each entry, because entries near
// zero come from cancellation and carry the rounding error of the large ones. If every expected
// value is 0, the tolerance is 0 too and the match must be exact. A size mismatch ends only this
// helper, not the calling test.
void ExpectClose(const Vector& actual, const Vector& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    double scale = 0.0;
    for (double value : expected)
        scale = std::fmax(scale, std::fabs(value));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance * scale) << "entry " << i;
}

// Outcome of one pivoted QR factorisation. The strict upper triangle of a holds R, whose diagonal
// is kept apart in rdiag; acnorm holds the norms of the original columns. ipvt is zero-based
// whichever library filled it.
struct Factored {
    Vector a, rdiag, acnorm;
    std::vector<int> ipvt;
};

// Takes the matrix by value because the factorisation overwrites it, so the caller's copy stays
// usable for checks against the original.
Factored Ours(Vector a)
{
    Factored f{std::move(a), Vector(kColumns), Vector(kColumns), std::vector<int>(kColumns)};
    Vector wa(kColumns);
    mpfit_qrfac(kRows, kColumns, f.a.data(), kRows, true, f.ipvt.data(), f.rdiag.data(),
                f.acnorm.data(), wa.data());
    return f;
}

Factored Theirs(Vector a)
{
    Factored f{std::move(a), Vector(kColumns), Vector(kColumns), std::vector<int>(kColumns)};
    Vector wa(kColumns);
    qrfac(kRows, kColumns, f.a.data(), kRows, 1, f.ipvt.data(), kColumns, f.rdiag.data(),
          f.acnorm.data(), wa.data());
    // Renumbered here so that both Factored records can be compared directly.
    f.ipvt = ZeroBased(f.ipvt);
    return f;
}

// R (upper triangle from the stored strict upper part and rdiag) in n×n column-major form.
Vector UpperR(const Factored& f)
{
    // Moves R from leading dimension 7 to 4: entry (1, 2) goes from element 1 + 2·7 = 15 to 1 +
    // 2·4 = 9. The diagonal must come from rdiag, since the diagonal of a belongs to the stored
    // reflections. Entries below it stay 0.
    Vector r(kColumns * kColumns, 0.0);
    for (int j = 0; j < kColumns; ++j) {
        for (int i = 0; i < j; ++i)
            r[i + j * kColumns] = f.a[i + j * kRows];
        r[j + j * kColumns] = f.rdiag[j];
    }
    return r;
}

TEST(MpfitRoutines, QrFactorisationMatchesTheOracle)
{
    for (bool dependent : {false, true}) {
        SCOPED_TRACE(dependent ? "rank deficient" : "full rank");
        const Factored ours = Ours(TestMatrix(dependent));
        const Factored theirs = Theirs(TestMatrix(dependent));
        // Pivots are compared first and exactly: with another column order the remaining arrays
        // would describe different factorisations, and their mismatches would say little.
        EXPECT_EQ(ours.ipvt, theirs.ipvt);
        ExpectClose(ours.a, theirs.a, 1e-13);
        ExpectClose(ours.rdiag, theirs.rdiag, 1e-13);
        ExpectClose(ours.acnorm, theirs.acnorm, 1e-15);
        if (dependent) {
            // The fourth column adds no new direction, so what remains on the last diagonal entry
            // is rounding error, tiny beside the first.
            EXPECT_LT(std::fabs(ours.rdiag.back()), 1e-12 * std::fabs(ours.rdiag.front()));
        }
    }
}

TEST(MpfitRoutines, DampedSubproblemAndParameterMatchTheOracle)
{
    const Factored f = Ours(TestMatrix(false));
    const Vector qtb{0.7, -1.2, 0.4, 2.0};
    const Vector diag{1.5, 0.3, 2.0, 0.8};
    // Both libraries work on our factorisation; only the numbering of the pivots differs between
    // the calls.
    std::vector<int> oneBased;
    for (int p : f.ipvt)
        oneBased.push_back(p + 1);

    {
        // Each routine gets its own copy of R because it writes the transposed triangle of the
        // damped system below the diagonal. Comparing r1 with r2 afterwards checks that part as
        // well.
        Vector r1 = UpperR(f), r2 = UpperR(f);
        Vector x1(kColumns), x2(kColumns), s1(kColumns), s2(kColumns), w1(kColumns), w2(kColumns);
        mpfit_qrsolv(kColumns, r1.data(), kColumns, f.ipvt.data(), diag.data(), qtb.data(),
                     x1.data(), s1.data(), w1.data());
        qrsolv(kColumns, r2.data(), kColumns, oneBased.data(), diag.data(), qtb.data(), x2.data(),
               s2.data(), w2.data());
        ExpectClose(x1, x2, 1e-13);
        ExpectClose(s1, s2, 1e-13);
        ExpectClose(r1, r2, 1e-13);
    }

    // A bound far outside the Gauss–Newton step (par = 0) and two inside it.
    for (double delta : {100.0, 0.5, 0.05}) {
        SCOPED_TRACE(delta);
        Vector r1 = UpperR(f), r2 = UpperR(f);
        Vector x1(kColumns), x2(kColumns), s1(kColumns), s2(kColumns);
        Vector a1(kColumns), a2(kColumns), b1(kColumns), b2(kColumns);
        // par is read as the starting estimate before it is overwritten, so both sides must begin
        // from the same 0.
        double par1 = 0.0, par2 = 0.0;
        mpfit_lmpar(kColumns, r1.data(), kColumns, f.ipvt.data(), diag.data(), qtb.data(), delta,
                    &par1, x1.data(), s1.data(), a1.data(), b1.data());
        lmpar(kColumns, r2.data(), kColumns, oneBased.data(), diag.data(), qtb.data(), delta,
              &par2, x2.data(), s2.data(), a2.data(), b2.data());
        EXPECT_NEAR(par1, par2, 1e-12 * std::fmax(1.0, par2));
        ExpectClose(x1, x2, 1e-12);
        // At 100 the undamped step already fits within the bound and par stays exactly 0. For the
        // two smaller bounds the step has to be shortened, which takes a positive par.
        if (delta == 100.0) {
            EXPECT_EQ(par1, 0.0);
        } else {
            EXPECT_GT(par1, 0.0);
        }
    }
}

TEST(MpfitRoutines, CovarianceMatchesTheOracle)
{
    for (bool dependent : {false, true}) {
        SCOPED_TRACE(dependent ? "rank deficient" : "full rank");
        const Factored f = Ours(TestMatrix(dependent));
        std::vector<int> oneBased;
        for (int p : f.ipvt)
            oneBased.push_back(p + 1);
        // The covariance replaces R in place, so each routine again needs its own copy.
        Vector r1 = UpperR(f), r2 = UpperR(f), w1(kColumns), w2(kColumns);
        mpfit_covar(kColumns, r1.data(), kColumns, f.ipvt.data(), 1e-14, w1.data());
        covar(kColumns, r2.data(), kColumns, oneBased.data(), 1e-14, w2.data());
        // Looser than the factorisation's tolerance, because inverting R and multiplying the
        // inverse by its transpose magnifies rounding differences.
        ExpectClose(r1, r2, 1e-11);
        if (dependent) {
            // The last pivot's column ends the rank: its row and column are zero.
            const int dropped = f.ipvt.back();
            for (int k = 0; k < kColumns; ++k) {
                EXPECT_EQ(r1[dropped + k * kColumns], 0.0);
                EXPECT_EQ(r1[k + dropped * kColumns], 0.0);
            }
        }
    }
}

// Checks the covariance against its definition, without cminpack. The product gives the identity
// only if the result is back in the original column order, so this also covers the undoing of the
// pivoting.
TEST(MpfitRoutines, CovarianceOfFullRankIsTheInverseNormalMatrix)
{
    const Vector a = TestMatrix(false);
    const Factored f = Ours(a);
    Vector c = UpperR(f), wa(kColumns);
    mpfit_covar(kColumns, c.data(), kColumns, f.ipvt.data(), 1e-14, wa.data());
    // (AᵀA)·C = I.
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kColumns; ++j) {
            // Sums row i of AᵀA times column j of C; normal is entry (i, k) of AᵀA, formed from
            // the matrix as it was before factorisation.
            double entry = 0.0;
            for (int k = 0; k < kColumns; ++k) {
                double normal = 0.0;
                for (int row = 0; row < kRows; ++row)
                    normal += a[row + i * kRows] * a[row + k * kRows];
                entry += normal * c[k + j * kColumns];
            }
            EXPECT_NEAR(entry, i == j ? 1.0 : 0.0, 1e-12);
        }
}

TEST(MpfitRoutines, NormNeitherOverflowsNorUnderflows)
{
    struct Case {
        Vector x;
        double expected;
    };
    // Squaring 3e200 would overflow and squaring 3e-200 would give 0, so a plain sum of squares
    // fails on the second and third cases. The next two mix magnitudes in one vector, one of them
    // with a zero among tiny entries. For the empty vector the tolerance is 0, so the norm must be
    // exactly 0.
    const Case cases[] = {
        {{3.0, 4.0}, 5.0},
        {{3e200, 4e200}, 5e200},
        {{3e-200, 4e-200}, 5e-200},
        {{1e-170, 1.0, 1e170}, 1e170},
        {{1e-160, 0.0, 3e-160, 1e-10}, 1e-10},
        {{}, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(mpfit_enorm(static_cast<int>(c.x.size()), c.x.data()), c.expected,
                    1e-15 * c.expected);
        if (!c.x.empty()) {
            EXPECT_NEAR(mpfit_enorm(static_cast<int>(c.x.size()), c.x.data()),
                        enorm(static_cast<int>(c.x.size()), c.x.data()), 1e-15 * c.expected);
        }
    }
}

}  // namespace
