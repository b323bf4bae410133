/*
 * Checks the fitting functions against results known in closed form and against inputs they must
 * refuse. A straight-line model defined here serves where the statistics can be worked out by
 * hand; the exponential, Glantz, logistic and sine models cover curve recovery and degenerate
 * gradients. Outputs are often preset to marker values, so that a test can tell a result that was
 * written from one left alone. Several tests rate given parameters directly, without a fit, to
 * keep the statistics apart from the minimiser.
 */
#include "analysis/fit/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "analysis/fit/model_functions.h"

namespace {

using Vector = std::vector<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// p0 + p1·t: its least-squares statistics have closed forms.
class LineFunc : public ExtLib::FunctionBase {
public:
    std::int32_t NumParams() const override { return 2; }
    void InitialGuess(const Vector&, const Vector&, Vector& params) const override
    {
        params = {0.0, 0.0};
    }
    double Value(double t, const Vector& p) const override { return p[0] + p[1] * t; }
    // The model is linear in its parameters, so the gradient does not depend on them and the
    // parameter argument stays unnamed.
    void Gradient(double t, const Vector&, Vector& gradient) const override
    {
        gradient = {1.0, t};
    }
};

// Collects the outputs of one FitStatistics call. The starting values are markers: a dof still at
// -99 shows that the call returned before writing it.
struct Statistics {
    Vector standardErrors, lower, upper;
    double ssr = -1.0, r2 = -1.0, s = -1.0;
    std::int32_t dof = -99;
    bool ok = false;
};

// Rates the parameters exactly as given; no fit takes place. The vectors go in empty, so the
// callee has to size them.
Statistics Rate(const Vector& t, const Vector& y, const Vector& params,
                const ExtLib::FunctionBase& model)
{
    Statistics st;
    st.ok = ExtLib::FitStatistics(t, y, params, st.standardErrors, st.lower, st.upper, st.ssr,
                                  st.r2, st.s, st.dof, model);
    return st;
}

Vector Sample(const std::function<double(double)>& f, const Vector& t)
{
    Vector y;
    for (double x : t)
        y.push_back(f(x));
    return y;
}

// Each time is computed as i * step instead of by repeated addition, so it equals the i * dt that
// the time function in the driver test returns, with no accumulated rounding.
Vector Range(int count, double step)
{
    Vector t;
    for (int i = 0; i < count; ++i)
        t.push_back(i * step);
    return t;
}

TEST(FitStatistics, StraightLineMatchesClosedForm)
{
    // t̄ = 2, ȳ = 3, Sxx = 10, Sxy = 8: slope 0.8, intercept 1.4, SSR 3.6, SST 10, s² = 1.2.
    const Vector t{0, 1, 2, 3, 4};
    const Vector y{1, 3, 2, 5, 4};
    Vector params;
    ASSERT_TRUE(ExtLib::FitModel(t, y, params, LineFunc()));
    EXPECT_NEAR(params[0], 1.4, 1e-9);
    EXPECT_NEAR(params[1], 0.8, 1e-9);

    const Statistics st = Rate(t, y, params, LineFunc());
    ASSERT_TRUE(st.ok);
    // Five points less two parameters leave 3 degrees of freedom, and R² is 1 - 3.6 / 10 = 0.64.
    EXPECT_EQ(st.dof, 3);
    EXPECT_NEAR(st.ssr, 3.6, 1e-12);
    EXPECT_NEAR(st.r2, 0.64, 1e-12);
    EXPECT_NEAR(st.s, std::sqrt(1.2), 1e-12);
    // The intercept's variance is s² · (1/n + t̄²/Sxx) = 1.2 · (0.2 + 0.4) = 0.72, the slope's s²
    // / Sxx = 0.12.
    const double seIntercept = std::sqrt(1.2 * (1.0 / 5.0 + 4.0 / 10.0));
    const double seSlope = std::sqrt(1.2 / 10.0);
    EXPECT_NEAR(st.standardErrors[0], seIntercept, 1e-12);
    EXPECT_NEAR(st.standardErrors[1], seSlope, 1e-12);
    const double t95 = 3.182446305284263;  // Student's t, 3 degrees of freedom, 97.5 %
    EXPECT_NEAR(st.lower[0], 1.4 - t95 * seIntercept, 1e-9);
    EXPECT_NEAR(st.upper[1], 0.8 + t95 * seSlope, 1e-9);
}

TEST(FitStatistics, OneDegreeOfFreedomUsesTheCauchyQuantile)
{
    // Three points, two parameters: t95 = tan(0.475·π) = 12.7062...
    const Vector t{0, 1, 2};
    const Vector y{0, 2, 1};
    Vector params;
    ASSERT_TRUE(ExtLib::FitModel(t, y, params, LineFunc()));
    const Statistics st = Rate(t, y, params, LineFunc());
    ASSERT_TRUE(st.ok);
    const double t95 = std::tan(0.475 * M_PI);
    // Half the interval width divided by the standard error gives back the quantile, so neither
    // needs a value of its own here.
    EXPECT_NEAR((st.upper[1] - params[1]) / st.standardErrors[1], t95, 1e-9);
}

TEST(FitStatistics, ExactFitHasZeroErrorsAndCollapsedLimits)
{
    const Vector t{0, 1, 2, 3};
    const Vector y{2, 5, 8, 11};
    // The points lie on 2 + 3t in small integers, which doubles hold exactly. The residuals are
    // therefore true zeros, and the checks below can compare for equality without a tolerance.
    const Statistics st = Rate(t, y, {2.0, 3.0}, LineFunc());
    ASSERT_TRUE(st.ok);
    EXPECT_EQ(st.ssr, 0.0);
    EXPECT_EQ(st.r2, 1.0);
    EXPECT_EQ(st.standardErrors, (Vector{0.0, 0.0}));
    EXPECT_EQ(st.lower, (Vector{2.0, 3.0}));
    EXPECT_EQ(st.upper, (Vector{2.0, 3.0}));
}

TEST(FitStatistics, NoDegreeOfFreedomFailsWithNaNErrorButKeepsR2)
{
    // Two points on 1 + 3t leave 2 - 2 = 0 degrees of freedom. The residual variance would be 0 /
    // 0, so s is NaN, while ssr and R² need no such division.
    const Statistics st = Rate({0, 1}, {1, 4}, {1.0, 3.0}, LineFunc());
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.dof, 0);
    EXPECT_EQ(st.ssr, 0.0);
    EXPECT_EQ(st.r2, 1.0);
    EXPECT_TRUE(std::isnan(st.s));
}

TEST(FitStatistics, UnusableVariancesFail)
{
    struct Case {
        const char* name;
        std::shared_ptr<ExtLib::FunctionBase> model;
        Vector params;
    };
    const Case cases[] = {
        // exp(800·t) overflows from t = 1 on: the p0 gradient is NaN.
        {"overflowing logistic gradient", std::make_shared<ExtLib::LogisticFunc>(), {800.0, 10.0, 1.0}},
        // Zero amplitude: the frequency and phase gradients vanish, a zero row.
        {"singular normal matrix", std::make_shared<ExtLib::SineFunc>(), {1.0, 0.0, 2.0, 0.5}},
    };
    const Vector t{0, 1, 2, 3, 4, 5};
    // For the logistic case the curve is 10 / 2 + 1 = 6 at t = 0 and 1 afterwards, since the
    // overflowed exponential sends the fraction to zero. The residuals stay finite, with a squared
    // sum of about 25.1, although the gradient does not.
    const Vector y{11, 1.2, 0.9, 1.1, 1.0, 0.8};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Statistics st = Rate(t, y, c.params, *c.model);
        EXPECT_FALSE(st.ok);
        // The residual statistics must survive; it is the parameter variances that cannot be used.
        EXPECT_TRUE(std::isfinite(st.ssr));
        EXPECT_TRUE(std::isfinite(st.s));
    }
}

TEST(FitStatistics, NonFiniteResidualErrorFails)
{
    // One NaN among the values spreads through the sum of squares into s, so the call has to
    // report failure although there are degrees of freedom left.
    const Statistics st = Rate({0, 1, 2, 3}, {1, kNaN, 3, 4}, {1.0, 1.0}, LineFunc());
    EXPECT_FALSE(st.ok);
    EXPECT_TRUE(std::isnan(st.s));
}

TEST(FitStatistics, SizesTheLimitVectorsItself)
{
    Vector standardErrors, lower, upper;  // empty: they would be written out of bounds
    double ssr, r2, s;
    std::int32_t dof;
    ASSERT_TRUE(ExtLib::FitStatistics({0, 1, 2, 3}, {1, 3, 2, 4}, {1.1, 0.8}, standardErrors,
                                      lower, upper, ssr, r2, s, dof, LineFunc()));
    EXPECT_EQ(lower.size(), 2u);
    EXPECT_EQ(upper.size(), 2u);
    EXPECT_EQ(standardErrors.size(), 2u);
}

TEST(FitStatistics, AllValuesEqualGiveNonFiniteR2)
{
    // The total sum of squares is 0 here. An exact fit gives 1 - 0 / 0, which is NaN; residuals of
    // 1 at three points give 1 - 3 / 0, which is minus infinity.
    const Statistics exact = Rate({0, 1, 2}, {5, 5, 5}, {5.0, 0.0}, LineFunc());
    EXPECT_TRUE(std::isnan(exact.r2));
    const Statistics off = Rate({0, 1, 2}, {5, 5, 5}, {4.0, 0.0}, LineFunc());
    EXPECT_EQ(off.r2, -std::numeric_limits<double>::infinity());
}

// FitCurve asks only R² and success: they must be what FitStatistics answers, on fits that
// rate and on each way of failing.
TEST(FitQuality, DecidesAsFitStatisticsDoes)
{
    struct Case {
        const char* name;
        std::shared_ptr<ExtLib::FunctionBase> model;
        Vector t, y, params;
    };
    const Vector t6{0, 1, 2, 3, 4, 5};
    const Vector y6{11, 1.2, 0.9, 1.1, 1.0, 0.8};
    const Case cases[] = {
        {"rated line", std::make_shared<LineFunc>(), {0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}, {1.4, 0.8}},
        {"exact line", std::make_shared<LineFunc>(), {0, 1, 2, 3}, {2, 5, 8, 11}, {2.0, 3.0}},
        {"no degree of freedom", std::make_shared<LineFunc>(), {0, 1}, {1, 4}, {1.0, 3.0}},
        {"NaN value", std::make_shared<LineFunc>(), {0, 1, 2, 3}, {1, kNaN, 3, 4}, {1.0, 1.0}},
        {"overflowing gradient", std::make_shared<ExtLib::LogisticFunc>(), t6, y6, {800.0, 10.0, 1.0}},
        {"singular normal matrix", std::make_shared<ExtLib::SineFunc>(), t6, y6, {1.0, 0.0, 2.0, 0.5}},
        {"wrong parameter count", std::make_shared<LineFunc>(), {0, 1, 2}, {1, 2, 3}, {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Statistics st = Rate(c.t, c.y, c.params, *c.model);
        // These start values match the defaults in Statistics, so an output that both functions
        // leave unwritten also compares equal.
        double r2 = -1.0;
        std::int32_t dof = -99;
        EXPECT_EQ(ExtLib::FitQuality(c.t, c.y, c.params, r2, dof, *c.model), st.ok);
        EXPECT_EQ(dof, st.dof);
        // NaN is unequal even to itself, so R² is compared only where it is a number.
        if (!std::isnan(st.r2)) {
            EXPECT_EQ(r2, st.r2);
        }
    }
}

TEST(LeastSquares, UnequalLengthsAreRefusedWithoutTouchingOutputs)
{
    const Vector t{0, 1, 2, 3};
    const Vector y{1, 2, 3};
    Vector params{7.0, 7.0};
    EXPECT_FALSE(ExtLib::FitModel(t, y, params, LineFunc()));
    // FitCurve takes the values before the times, the reverse of FitModel.
    EXPECT_FALSE(ExtLib::FitCurve(LineFunc(), 2, y, t, params));
    EXPECT_EQ(params, (Vector{7.0, 7.0}));
    const Statistics st = Rate(t, y, {1.0, 1.0}, LineFunc());
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.dof, -99);
}

TEST(FitModel, InitialParametersOfTheWrongCountAreRefused)
{
    Vector params{7.0};
    const Vector initial{1.0, 2.0, 3.0};
    // Three start values for a two-parameter model must be refused before params is replaced.
    EXPECT_FALSE(ExtLib::FitModel({0, 1, 2}, {1, 2, 3}, params, LineFunc(), &initial));
    EXPECT_EQ(params, (Vector{7.0}));
}

TEST(FitModel, ZeroResidualAtTheStartIsSuccess)
{
    const Vector t = Range(10, 0.1);
    const Vector y = Sample([](double x) { return 5.0 * std::exp(-2.0 * x); }, t);
    // The order is exponent first, then amplitude, as the sampled curve 5·exp(-2t) shows.
    const Vector initial{-2.0, 5.0};
    Vector params;
    ASSERT_TRUE(ExtLib::FitModel(t, y, params, ExtLib::ExponFunc(), &initial));
    // Compared exactly: with no residual left to reduce, the start values must come back
    // unchanged.
    EXPECT_EQ(params, initial);
}

TEST(FitModel, NaNPointAmongFiniteOnesFails)
{
    const Vector t = Range(10, 0.1);
    // The small sine ripple keeps the data off the model curve, so this is an ordinary inexact fit
    // apart from the one NaN.
    Vector y = Sample([](double x) { return 5.0 * std::exp(-2.0 * x) + 0.01 * std::sin(40 * x); }, t);
    y[4] = kNaN;
    Vector params;
    EXPECT_FALSE(ExtLib::FitModel(t, y, params, ExtLib::ExponFunc()));
    // A failed fit still delivers a parameter vector of the model's size.
    EXPECT_EQ(params.size(), 2u);
}

TEST(FitModel, ThrowingModelFailsInsteadOfUnwindingThroughTheMinimiser)
{
    // Inherits the line's start values and gradient, so evaluating the curve is what throws.
    // TPlugin::Evaluate turns such an exception into the stop value -1.
    class Throwing : public LineFunc {
    public:
        double Value(double, const Vector&) const override { throw std::runtime_error("model"); }
    };
    Vector params;
    EXPECT_FALSE(ExtLib::FitModel({0, 1, 2}, {1, 2, 3}, params, Throwing()));
}

TEST(FitCurve, ExactlyAsManyPointsAsParametersSucceedsWithR2)
{
    // Three points through a Glantz curve: an exact fit without standard errors.
    const Vector t{0.0, 0.1, 0.2};
    const Vector y = Sample([](double x) { return 40.0 * std::exp(-8.0 * x) + 3.0; }, t);
    Vector params;
    double r2 = -1.0;
    // With 3 - 3 = 0 degrees of freedom FitStatistics would report failure, yet FitCurve has to
    // accept the fit and still deliver R².
    ASSERT_TRUE(ExtLib::FitCurve(ExtLib::GlantzFunc(), 3, y, t, params, &r2));
    EXPECT_NEAR(r2, 1.0, 1e-9);
    EXPECT_NEAR(params[0], -8.0, 1e-5);
    EXPECT_NEAR(params[1], 40.0, 1e-5);
    EXPECT_NEAR(params[2], 3.0, 1e-5);
}

TEST(FitCurve, GateCountsFinitePoints)
{
    const Vector t = Range(6, 0.1);
    Vector params{7.0, 7.0};
    double r2 = -1.0;

    // Infinity does not count as finite either, which leaves one usable point for two parameters.
    // The refusal comes before params or r2 is touched.
    const Vector tooFew{1.0, kNaN, kNaN, std::numeric_limits<double>::infinity(), kNaN, kNaN};
    EXPECT_FALSE(ExtLib::FitCurve(ExtLib::ExponFunc(), 2, tooFew, t, params, &r2));
    EXPECT_EQ(params, (Vector{7.0, 7.0}));
    EXPECT_EQ(r2, -1.0);

    // Exactly p finite points pass the gate; the fit then runs over every point, NaN included,
    // and fails, still delivering its last parameters.
    const Vector enough{1.0, 0.8, kNaN, kNaN, kNaN, kNaN};
    EXPECT_FALSE(ExtLib::FitCurve(ExtLib::ExponFunc(), 2, enough, t, params, &r2));
    // Here the fit did run, so params has been replaced, whereas r2 keeps its marker because the
    // fit failed.
    EXPECT_NE(params, (Vector{7.0, 7.0}));
    EXPECT_EQ(r2, -1.0);
}

TEST(FitDrivers, RecoverKnownRelaxationCurves)
{
    const double dt = 0.002;
    // Must give the same times as the vector below, since the curves are sampled on t while the
    // drivers get their times from this function.
    const ExtLib::TimeFunction time = [dt](std::int32_t i) { return i * dt; };
    const Vector t = Range(60, dt);
    struct Case {
        const char* name;
        std::function<bool(const Vector&, Vector&, double&, const ExtLib::TimeFunction&)> fit;
        std::function<double(double)> curve;
        Vector expected;
    };
    const Case cases[] = {
        {"exponential", ExtLib::FitExponential, [](double x) { return 90.0 * std::exp(-25.0 * x); },
         {-25.0, 90.0}},
        {"glantz", ExtLib::FitGlantz, [](double x) { return 80.0 * std::exp(-30.0 * x) + 6.0; },
         {-30.0, 80.0, 6.0}},
        {"logistic", ExtLib::FitLogistic,
         [](double x) { return 120.0 / (std::exp(40.0 * x) + 1.0) + 4.0; }, {40.0, 120.0, 4.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector params;
        double r2 = -1.0;
        ASSERT_TRUE(c.fit(Sample(c.curve, t), params, r2, time));
        // Stops the test on a size mismatch, before the loop indexes both vectors.
        ASSERT_EQ(params.size(), c.expected.size());
        // The tolerance is relative to the expected value: 2.5e-4 for a rate of -25. The absolute
        // value is needed because rates can be negative.
        for (std::size_t k = 0; k < params.size(); ++k)
            EXPECT_NEAR(params[k], c.expected[k], 1e-5 * std::fabs(c.expected[k]));
        EXPECT_NEAR(r2, 1.0, 1e-12);
    }
}

TEST(FitDrivers, EmptyTimeFunctionRaisesBadFunctionCall)
{
    Vector params;
    double r2 = 0.0;
    // Calling an empty std::function throws this exception. It has to reach the caller, unlike one
    // thrown by a model, which is reported as a failed fit.
    EXPECT_THROW(ExtLib::FitExponential({1.0, 0.5, 0.25}, params, r2, ExtLib::TimeFunction()),
                 std::bad_function_call);
}

}  // namespace
