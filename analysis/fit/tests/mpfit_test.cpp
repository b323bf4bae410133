/*
 * Runs whole least-squares fits through mpfit and checks the parameters, the statistics and the
 * calls it makes back into the test. A Problem holds data and model and travels through mpfit's
 * untyped data pointer to Residuals, which evaluates the model and records each parameter vector
 * it answers. Fit prepares output buffers with marker values, calls mpfit and returns everything
 * in a FitRun. Tests then compare with closed forms, with another fit, or with the recorded calls,
 * which show whether limits and fixed values held at every evaluation and not just at the end.
 */
#include "analysis/fit/mpfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Vector = std::vector<double>;

// Residuals y − model(t) of a model given as a function of (t, params), with optional
// analytic derivatives and a record of every parameter vector the fit asked for.
struct Problem {
    Vector t, y;
    std::function<double(double, const double*)> model;
    // May stay empty as long as no parameter is set to use analytic derivatives; it is called only
    // for those.
    std::function<double(double, const double*, int)> derivative;  // ∂model/∂p_k
    std::vector<Vector> calls;
    // Stays empty until a call passes a derivatives array, and afterwards describes the latest
    // such call.
    std::vector<bool> derivativeRequested;
    // Zero-based number of the call to refuse. The default -1 never equals a count of calls, so
    // nothing is refused.
    int stopAtCall = -1;
    int stopValue = -5;
};

// The callback given to mpfit. It returns 0 to go on, or the problem's stopValue to end the fit.
int Residuals(int m, int n, const double* p, double* residuals, double** derivatives, void* data)
{
    auto& problem = *static_cast<Problem*>(data);
    // Tested before the call is recorded, so a refused call leaves no entry in calls and its
    // residuals stay unwritten.
    if (static_cast<int>(problem.calls.size()) == problem.stopAtCall)
        return problem.stopValue;
    problem.calls.emplace_back(p, p + n);
    for (int i = 0; i < m; ++i)
        residuals[i] = problem.y[i] - problem.model(problem.t[i], p);
    if (derivatives) {
        problem.derivativeRequested.assign(n, false);
        for (int k = 0; k < n; ++k) {
            // A null column marks a parameter whose derivative isn't wanted from here, because
            // mpfit differences it or holds it fixed.
            if (!derivatives[k])
                continue;
            problem.derivativeRequested[k] = true;
            // The minus sign comes from the residual being y - model: for a line, the slope's
            // column at t = 3 holds -3.
            for (int i = 0; i < m; ++i)
                derivatives[k][i] = -problem.derivative(problem.t[i], p, k);
        }
    }
    return 0;
}

Problem Line(const Vector& t, const Vector& y)
{
    Problem problem;
    problem.t = t;
    problem.y = y;
    // p[0] is the intercept and p[1] the slope, an order the expected values and limits in the
    // tests rely on.
    problem.model = [](double x, const double* p) { return p[0] + p[1] * x; };
    problem.derivative = [](double x, const double*, int k) { return k == 0 ? 1.0 : x; };
    return problem;
}

// 3·exp(−1.5 t) + 0.5 with a small deterministic wobble, so the optimum is not exact.
Problem Decay()
{
    Problem problem;
    for (int i = 0; i < 25; ++i) {
        const double x = 0.1 * i;
        problem.t.push_back(x);
        problem.y.push_back(3.0 * std::exp(-1.5 * x) + 0.5 + 0.01 * std::sin(7.0 * i));
    }
    problem.model = [](double x, const double* p) { return p[0] * std::exp(-p[1] * x) + p[2]; };
    // The derivative by p[1] has the factor x and so vanishes at the first point, t = 0; the debug
    // printout test depends on this.
    problem.derivative = [](double x, const double* p, int k) {
        const double e = std::exp(-p[1] * x);
        return k == 0 ? e : k == 1 ? -p[0] * x * e : 1.0;
    };
    return problem;
}

// An all-zero record means a free parameter without limits, with the default differencing and no
// debug output. Tests set only the fields they are about.
MpFitParam Free()
{
    MpFitParam record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// The pointers inside result lead into xerror, covar and resid of the same record. Moving a FitRun
// keeps them valid, since the vectors hand over their buffers; the pointers in a copy would still
// lead to the source's buffers.
struct FitRun {
    int status;
    Vector params;
    MpFitResult result;
    Vector xerror, covar, resid;
};

FitRun Fit(Problem& problem, Vector start, const std::vector<MpFitParam>* records = nullptr)
{
    FitRun run;
    // Both sizes are taken first, because start is moved from further down.
    const int n = static_cast<int>(start.size());
    const int m = static_cast<int>(problem.y.size());
    // No valid error is negative, so -1 shows an entry of xerror that mpfit didn't write; 12345
    // does the same for the status. The buffers need n, n·n and m entries.
    run.xerror.assign(n, -1.0);
    run.covar.assign(static_cast<std::size_t>(n) * n, -1.0);
    run.resid.assign(m, -1.0);
    std::memset(&run.result, 0, sizeof run.result);
    run.result.status = 12345;
    run.result.xerror = run.xerror.data();
    run.result.covar = run.covar.data();
    run.result.resid = run.resid.data();
    run.params = std::move(start);
    // Without records every parameter is free. The null after them stands for the configuration,
    // which leaves mpfit its defaults.
    run.status = mpfit(&Residuals, m, n, run.params.data(), records ? records->data() : nullptr,
                       nullptr, &problem, &run.result);
    return run;
}

TEST(Mpfit, LineMatchesClosedFormWithUnscaledCovariance)
{
    // The Jacobian is differenced with the step √ε·|x|: its entries, and so the parameters and
    // covariance, carry relative errors near 1e-8.
    constexpr double kDifferencing = 1e-7;
    // Sxx = 10: slope 0.8, intercept 1.4, χ² 3.6; (JᵀJ)⁻¹ = [[0.6, −0.2], [−0.2, 0.1]].
    Problem problem = Line({0, 1, 2, 3, 4}, {1, 3, 2, 5, 4});
    const FitRun run = Fit(problem, {0.0, 0.0});
    ASSERT_GT(run.status, 0);
    EXPECT_NEAR(run.params[0], 1.4, kDifferencing);
    EXPECT_NEAR(run.params[1], 0.8, kDifferencing);
    // The sum of squares is flat at its minimum, so parameter errors near 1e-7 enter it only
    // squared. That permits a much tighter tolerance than for the parameters.
    EXPECT_NEAR(run.result.bestnorm, 3.6, 1e-10);
    // With both parameters starting at 0 the residuals are the data themselves, so the first norm
    // is the sum of y², 55.
    EXPECT_NEAR(run.result.orignorm, 1 + 9 + 4 + 25 + 16, 1e-12);
    EXPECT_NEAR(run.covar[0], 0.6, kDifferencing);
    EXPECT_NEAR(run.covar[1], -0.2, kDifferencing);
    EXPECT_NEAR(run.covar[2], -0.2, kDifferencing);
    EXPECT_NEAR(run.covar[3], 0.1, kDifferencing);
    // The errors are plain square roots of the covariance diagonal. Scaling by χ² per degree of
    // freedom, 3.6 / 3 = 1.2, would turn the variance 0.6 into 0.72 and fail here.
    EXPECT_NEAR(run.xerror[0], std::sqrt(0.6), kDifferencing);
    EXPECT_NEAR(run.xerror[1], std::sqrt(0.1), kDifferencing);
    // Fixes the sign of the returned residuals as data minus model: 4 - 4.6 = -0.6.
    EXPECT_NEAR(run.resid[4], 4 - (1.4 + 0.8 * 4), kDifferencing);
    EXPECT_EQ(run.result.status, run.status);
    EXPECT_EQ(run.result.npar, 2);
    EXPECT_EQ(run.result.nfree, 2);
    EXPECT_EQ(run.result.npegged, 0);
    EXPECT_EQ(run.result.nfunc, 5);
    EXPECT_EQ(run.result.nfev, static_cast<int>(problem.calls.size()));
    EXPECT_STREQ(run.result.version, "1.3");
}

TEST(Mpfit, InputErrorsLeaveParametersAndResultAlone)
{
    Problem problem = Line({0, 1, 2}, {1, 2, 3});
    auto records = std::vector<MpFitParam>(2, Free());
    struct Case {
        const char* name;
        std::function<void(std::vector<MpFitParam>&)> setUp;
        int m;
        int status;
    };
    // Each case starts at {1, 2}. For the empty limits both bounds equal the start value 1, so the
    // start lies on them and not outside; the error has to come from the interval itself. The m of
    // a case is what mpfit is told, whatever the problem holds.
    const Case cases[] = {
        {"no points", [](auto&) {}, 0, MpFitNoPoints},
        {"all fixed", [](auto& r) { r[0].fixed = r[1].fixed = 1; }, 3, MpFitNoFreeParams},
        {"start below lower limit", [](auto& r) { r[1].limited[0] = 1; r[1].limits[0] = 2.5; }, 3,
         MpFitStartOutsideLimits},
        {"start above upper limit", [](auto& r) { r[0].limited[1] = 1; r[0].limits[1] = 0.5; }, 3,
         MpFitStartOutsideLimits},
        {"empty limits", [](auto& r) {
             r[0].limited[0] = r[0].limited[1] = 1;
             r[0].limits[0] = r[0].limits[1] = 1.0;
         }, 3, MpFitEmptyLimits},
        {"fewer points than free parameters", [](auto&) {}, 1, MpFitTooFewPoints},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto caseRecords = records;
        c.setUp(caseRecords);
        Vector params{1.0, 2.0};
        MpFitResult result;
        std::memset(&result, 0, sizeof result);
        result.status = 12345;
        EXPECT_EQ(mpfit(&Residuals, c.m, 2, params.data(), caseRecords.data(), nullptr, &problem,
                        &result),
                  c.status);
        EXPECT_EQ(params, (Vector{1.0, 2.0}));
        EXPECT_EQ(result.status, 12345);
    }
    Vector params{1.0, 2.0};
    // These calls pass no result record, so reporting an error must not depend on having one. Null
    // parameters give the same status as having no points.
    EXPECT_EQ(mpfit(nullptr, 3, 2, params.data(), nullptr, nullptr, &problem, nullptr),
              MpFitNoFunction);
    EXPECT_EQ(mpfit(&Residuals, 3, 2, nullptr, nullptr, nullptr, &problem, nullptr),
              MpFitNoPoints);
    EXPECT_EQ(mpfit(&Residuals, 3, 0, params.data(), nullptr, nullptr, &problem, nullptr),
              MpFitNoFreeParams);
}

TEST(Mpfit, AsManyPointsAsFreeParametersIsAccepted)
{
    Problem problem = Line({0, 1}, {1, 3});
    const FitRun run = Fit(problem, {0.0, 0.0});
    ASSERT_GT(run.status, 0);
    EXPECT_NEAR(run.params[0], 1.0, 1e-10);
    EXPECT_NEAR(run.params[1], 2.0, 1e-10);
}

TEST(Mpfit, ActiveUpperLimitHoldsTheParameterOnIt)
{
    // The unconstrained slope is 3; held at 2.5 the best intercept is ȳ − 2.5·t̄ = 11 − 7.5.
    Problem problem = Line({0, 1, 2, 3, 4, 5, 6}, {2, 5, 8, 11, 14, 17, 20});
    auto records = std::vector<MpFitParam>(2, Free());
    records[1].limited[1] = 1;
    records[1].limits[1] = 2.5;
    const FitRun run = Fit(problem, {0.0, 1.0}, &records);
    ASSERT_GT(run.status, 0);
    // Exact equality: the parameter has to be put on the limit, not merely come close to it.
    EXPECT_EQ(run.params[1], 2.5);
    EXPECT_NEAR(run.params[0], 3.5, 1e-7);
    EXPECT_EQ(run.result.npegged, 1);
    // The recorded calls include those made for differencing, so at the upper limit the difference
    // step must not go upwards.
    for (const Vector& call : problem.calls)
        EXPECT_LE(call[1], 2.5);
}

TEST(Mpfit, StartOnAnActiveLimitIsAcceptedAndCountsAsPegged)
{
    Problem problem = Line({0, 1, 2, 3}, {1, 3, 5, 7});
    auto records = std::vector<MpFitParam>(2, Free());
    records[0].limited[0] = 1;
    records[0].limits[0] = 1.5;  // the unconstrained intercept, 1, lies below
    // The slope is still free to move while the intercept starts on its limit and is pushed
    // against it, since the data follow 1 + 2t.
    const FitRun run = Fit(problem, {1.5, 0.0}, &records);
    ASSERT_GT(run.status, 0);
    EXPECT_EQ(run.params[0], 1.5);
    EXPECT_EQ(run.result.npegged, 1);
}

TEST(Mpfit, UpperLimitAtOneAndAHalfTimesTheStartIsNeverCrossed)
{
    // A sine whose amplitude wants to be 3 while its limit is 1.5 × the start value 1.
    Problem problem;
    for (int i = 0; i < 100; ++i) {
        const double x = 0.05 * i;
        problem.t.push_back(x);
        problem.y.push_back(0.2 + 3.0 * std::sin(2.0 * x + 0.3));
    }
    // No derivative is supplied, which is enough because all records keep numerical differencing.
    problem.model = [](double x, const double* p) { return p[0] + p[1] * std::sin(p[2] * x + p[3]); };
    auto records = std::vector<MpFitParam>(4, Free());
    records[1].limited[1] = 1;
    records[1].limits[1] = 1.5;
    const FitRun run = Fit(problem, {0.0, 1.0, 1.9, 0.2}, &records);
    ASSERT_GT(run.status, 0);
    EXPECT_EQ(run.params[1], 1.5);
    for (const Vector& call : problem.calls)
        EXPECT_LE(call[1], 1.5);
}

TEST(Mpfit, FixedParameterNeverMovesAndHasNoCovariance)
{
    Problem problem = Decay();
    auto records = std::vector<MpFitParam>(3, Free());
    records[2].fixed = 1;
    // The data were made with the offset 0.5, so a fit free to move p[2] would leave 0.7.
    const FitRun run = Fit(problem, {1.0, 1.0, 0.7}, &records);
    ASSERT_GT(run.status, 0);
    EXPECT_EQ(run.params[2], 0.7);
    for (const Vector& call : problem.calls)
        EXPECT_EQ(call[2], 0.7);
    EXPECT_EQ(run.result.nfree, 2);
    EXPECT_EQ(run.xerror[2], 0.0);
    // The covariance keeps its full 3×3 layout although only two parameters are free. Row 2 and
    // column 2 must be written as 0, replacing the -1 from Fit.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(run.covar[2 * 3 + k], 0.0);
        EXPECT_EQ(run.covar[k * 3 + 2], 0.0);
    }
    EXPECT_GT(run.xerror[0], 0.0);
}

TEST(Mpfit, EveryDerivativeRuleReachesTheSameOptimum)
{
    Problem reference = Decay();
    const FitRun expected = Fit(reference, {1.0, 1.0, 0.0});
    ASSERT_GT(expected.status, 0);
    EXPECT_NEAR(expected.params[1], 1.5, 0.05);

    // Values -1, 1 and 2 select kinds of numerical differencing, 3 the analytic derivative. Only
    // p[1] changes its rule; the other two keep the default.
    for (int side : {-1, 1, 2, 3}) {
        SCOPED_TRACE(side);
        Problem problem = Decay();
        auto records = std::vector<MpFitParam>(3, Free());
        records[1].side = side;
        const FitRun run = Fit(problem, {1.0, 1.0, 0.0}, &records);
        ASSERT_GT(run.status, 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(run.params[k], expected.params[k], 1e-6 * std::fabs(expected.params[k]));
        if (side == 3) {
            // Only the analytic parameter asks the residual function for derivatives.
            EXPECT_EQ(problem.derivativeRequested, (std::vector<bool>{false, true, false}));
        } else {
            // With numerical rules alone, mpfit never passes a derivatives array, so the record is
            // never filled.
            EXPECT_TRUE(problem.derivativeRequested.empty());
        }
    }
}

TEST(Mpfit, AnalyticDerivativesMatchNumericOnesInTheDebugPrintout)
{
    Problem problem = Decay();
    auto records = std::vector<MpFitParam>(3, Free());
    records[1].side = 3;
    records[1].deriv_debug = 1;
    records[1].deriv_reltol = 1e-5;
    records[1].deriv_abstol = 1e-7;
    testing::internal::CaptureStdout();
    const FitRun run = Fit(problem, {3.0, 1.5, 0.5}, &records);
    const std::string printout = testing::internal::GetCapturedStdout();
    ASSERT_GT(run.status, 0);
    // rfind with position 0 finds the text only at the very start, so this demands that the
    // printout begins with exactly these lines.
    EXPECT_EQ(printout.rfind("FJAC DEBUG BEGIN\n#        IPNT       FUNC    DERIV_U    DERIV_N   DIFF_ABS   DIFF_REL\nFJAC PARM 1\n", 0), 0u)
        << printout;
    // Within the tolerances no residual is listed: each block is header, parameter, end.
    EXPECT_NE(printout.find("FJAC DEBUG END\n"), std::string::npos);
    // A listed residual starts its line with padding spaces, so no line may begin that way when
    // everything is within tolerance.
    EXPECT_EQ(printout.find("\n   "), std::string::npos) << printout;

    // With both tolerances zero every non-zero derivative is listed.
    records[1].deriv_reltol = records[1].deriv_abstol = 0.0;
    Problem again = Decay();
    testing::internal::CaptureStdout();
    Fit(again, {3.0, 1.5, 0.5}, &records);
    const std::string full = testing::internal::GetCapturedStdout();
    // Residual 0 sits at t = 0, where both derivatives of p1 vanish; residual 1 does not.
    EXPECT_EQ(full.find("\n            0 "), std::string::npos);
    // At t = 0.1 the derivative of the residual is 3·0.1·exp(-0.15), about 0.26, so this residual
    // is listed.
    EXPECT_NE(full.find("\n            1 "), std::string::npos) << full.substr(0, 400);
}

TEST(Mpfit, ZeroResidualAtTheStartIsSuccess)
{
    Problem problem = Line({0, 1, 2, 3}, {1, 3, 5, 7});
    // The start reproduces the data exactly, 1 + 2·3 = 7 at the last point, so the norm is 0 from
    // the first call on. The fit must report success and return the parameters unchanged.
    const FitRun run = Fit(problem, {1.0, 2.0});
    EXPECT_GT(run.status, 0);
    EXPECT_EQ(run.params, (Vector{1.0, 2.0}));
    EXPECT_EQ(run.result.bestnorm, 0.0);
}

TEST(Mpfit, StopRequests)
{
    Problem first = Decay();
    first.stopAtCall = 0;
    FitRun run = Fit(first, {1.0, 1.0, 0.0});
    EXPECT_EQ(run.status, MpFitStopped);
    EXPECT_EQ(run.params, (Vector{1.0, 1.0, 0.0}));
    // Stopped at the very first evaluation, mpfit leaves the result record untouched, as the
    // marker shows.
    EXPECT_EQ(run.result.status, 12345);

    // Call 0 is the start, 1-3 the first Jacobian, 4 the first trial step.
    Problem trial = Decay();
    trial.stopAtCall = 4;
    trial.stopValue = -7;
    run = Fit(trial, {1.0, 1.0, 0.0});
    EXPECT_EQ(run.status, -7);
    // A stop after the first evaluation does fill the record, and the callback's own value arrives
    // unchanged as the status.
    EXPECT_EQ(run.result.status, -7);
}

}  // namespace
