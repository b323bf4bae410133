/*
 * Checks curve models through the FunctionBase interface: formula values, gradients, starting
 * guesses and the residuals an exponential computes in bulk. Expected numbers come from formulas
 * written out again in the tests, or from Value itself, which the gradient and residual tests take
 * as their reference. A mistake in Value can therefore make those two fail as well, so its own
 * test is the one to read first. Guess is the shared way into InitialGuess.
 */
#include "analysis/fit/model_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using ExtLib::ExponFunc;
using ExtLib::FunctionBase;
using Vector = std::vector<double>;

// Fills the vector with -99 before the call, so an entry that InitialGuess leaves unwritten shows
// up as -99 in the comparison. The vector is sized beforehand because the guess is written into
// it.
Vector Guess(const FunctionBase& model, const Vector& t, const Vector& y)
{
    Vector params(static_cast<std::size_t>(model.NumParams()), -99.0);
    model.InitialGuess(t, y, params);
    return params;
}

TEST(ModelFunctions, AnalyticGradientsAgreeWithCentralDifferences)
{
    struct Case {
        const char* name;
        std::shared_ptr<FunctionBase> model;
        Vector params;
    };
    const Case cases[] = {
        {"expon", std::make_shared<ExponFunc>(), {-1.7, 3.2}},
        {"glantz", std::make_shared<ExtLib::GlantzFunc>(), {-2.1, 40.0, 5.0}},
        {"logistic", std::make_shared<ExtLib::LogisticFunc>(), {3.3, 80.0, -2.0}},
        {"sine", std::make_shared<ExtLib::SineFunc>(), {0.4, 2.5, 6.2, 0.3}},
        {"quadratic", std::make_shared<ExtLib::QuadraticFunc>(), {7.0, -2.5, 0.75}},
    };
    for (const auto& c : cases) {
        // t = 0 is included because the exponential's derivative by its rate, p1·t·exp(p0·t),
        // vanishes there.
        for (double t : {0.0, 0.05, 0.31, 0.9}) {
            SCOPED_TRACE(std::string(c.name) + " t=" + std::to_string(t));
            Vector gradient(c.params.size());
            c.model->Gradient(t, c.params, gradient);
            for (std::size_t k = 0; k < c.params.size(); ++k) {
                // The step grows with the parameter so that adding it isn't lost in rounding: 8e-5
                // for the value 80, but 1e-6 for 0.3, where the floor of 1 applies.
                const double h = 1e-6 * std::fmax(1.0, std::fabs(c.params[k]));
                Vector plus = c.params, minus = c.params;
                plus[k] += h;
                minus[k] -= h;
                const double numeric =
                    (c.model->Value(t, plus) - c.model->Value(t, minus)) / (2.0 * h);
                // The tolerance is relative for derivatives above 1 in size and an absolute 1e-7
                // below that, so a derivative of zero can still be compared.
                EXPECT_NEAR(gradient[k], numeric, 1e-7 * std::fmax(1.0, std::fabs(numeric)))
                    << "parameter " << k;
            }
        }
    }
}

TEST(ModelFunctions, ValuesOfTheFormulas)
{
    const double e = std::exp(-0.5);  // exp(p0·t) with p0 = −1, t = 0.5
    EXPECT_DOUBLE_EQ(ExponFunc().Value(0.5, {-1.0, 3.0}), 3.0 * e);
    EXPECT_DOUBLE_EQ(ExtLib::GlantzFunc().Value(0.5, {-1.0, 3.0, 2.0}), 3.0 * e + 2.0);
    EXPECT_DOUBLE_EQ(ExtLib::LogisticFunc().Value(0.5, {-1.0, 3.0, 2.0}), 3.0 / (e + 1.0) + 2.0);
    // The sine's argument is 3·0.5 + 0.25 = 1.75.
    EXPECT_DOUBLE_EQ(ExtLib::SineFunc().Value(0.5, {1.0, 2.0, 3.0, 0.25}), 1.0 + 2.0 * std::sin(1.75));
    // Exact comparison works here because 1, 6 and 4.5, and their result 2.5, have exact binary
    // forms.
    EXPECT_EQ(ExtLib::QuadraticFunc().Value(3.0, {1.0, 2.0, -0.5}), 1.0 + 6.0 - 4.5);
    EXPECT_EQ(Guess(ExtLib::QuadraticFunc(), {1, 2}, {3, 4}), (Vector{0.0, 0.0, -1.0}));
}

TEST(ExponFuncInitialGuess, FallsBackToOneOne)
{
    struct Case {
        const char* name;
        Vector t, y;
    };
    // In the case with one qualifying point, (-1, 5) drops out by its abscissa and (3, -1) by its
    // value, which leaves only (2, 4). In the subnormal case ln 3 / 1e-310 is about 1.1e310,
    // beyond the largest double, so the rate would be infinite.
    const Case cases[] = {
        {"no points", {}, {}},
        {"negative abscissae", {-3, -2, -1}, {1, 2, 3}},
        {"negative values", {1, 2, 3}, {-1, -2, -3}},
        {"one qualifying point", {-1, 2, 3}, {5, 4, -1}},
        // No finite curve passes through both points: ln 0, or abscissae too close for the
        // difference of the values' logarithms.
        {"a zero value", {1, 2}, {0, 3}},
        {"abscissae a subnormal apart", {0, 1e-310}, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Guess(ExponFunc(), c.t, c.y), (Vector{1.0, 1.0}));
    }
}

TEST(ExponFuncInitialGuess, PassesThroughTheOuterQualifyingPoints)
{
    // Qualifying points: (1, 4), (2, 3), (3, 1). Points with t < 0 or y < 0 are ignored even
    // where they are the extreme abscissae.
    const Vector t{-5, 1, 2, 3, 9};
    const Vector y{7, 4, 3, 1, -2};
    const Vector p = Guess(ExponFunc(), t, y);
    // The rate is ln 4 / -2 = -0.693, which makes the factor 4·exp(0.693) = 8. The curve then
    // gives 4 at t = 1 and 1 at t = 3, but 2 at the middle point, whose value is 3: that point has
    // no influence.
    const double p0 = (std::log(4.0) - std::log(1.0)) / (1.0 - 3.0);
    EXPECT_DOUBLE_EQ(p[0], p0);
    EXPECT_DOUBLE_EQ(p[1], 4.0 * std::exp(-p0 * 1.0));

    // Equal values make the difference of logarithms exactly 0, so the rate can be compared
    // exactly and the factor is the common value.
    const Vector flat = Guess(ExponFunc(), {0.5, 2.0}, {6.0, 6.0});
    EXPECT_EQ(flat[0], 0.0);
    EXPECT_DOUBLE_EQ(flat[1], 6.0);
}

TEST(TwoPointInitialGuesses, UseOnlyTheFirstTwoPoints)
{
    const Vector t{0.0, 0.1, 0.2, 0.3};
    // The third and fourth values are wild on purpose: a guess that used them would miss the
    // expected numbers by far. From the first two, Glantz gets ln 0.6 / 0.1 = -5.1. The logistic
    // takes twice the first value, 200, as its height, since 200 / (1 + 1) = 100 at t = 0.
    const Vector y{100.0, 60.0, -7.0, 1e9};
    EXPECT_EQ(Guess(ExtLib::GlantzFunc(), t, y),
              (Vector{std::log(60.0 / 100.0) / 0.1, 100.0, 0.0}));
    EXPECT_EQ(Guess(ExtLib::LogisticFunc(), t, y),
              (Vector{std::log(200.0 / 60.0 - 1.0) / 0.1, 200.0, 0.0}));
    EXPECT_EQ(Guess(ExtLib::SineFunc(), t, y), (Vector{0.0, 1.0, 1.0, 0.0}));
}

TEST(TwoPointInitialGuesses, FewerThanTwoPointsGiveNaNInsteadOfReadingPastTheData)
{
    // Each entry has to be written as NaN: the -99 that Guess fills in would fail the check.
    for (const Vector& params : {Guess(ExtLib::GlantzFunc(), {0.0}, {5.0}),
                                 Guess(ExtLib::LogisticFunc(), {}, {})})
        for (double value : params)
            EXPECT_TRUE(std::isnan(value));
}

// The residuals an exponential keeps exponentials for are, bit for bit, y - Value whatever the
// order of the exponents asked: repeated, alternating, a third one, +0 and -0, and the same
// exponent over other abscissae of the same count.
TEST(ExponFuncResiduals, AreThoseOfTheValuesInAnyOrderOfExponents)
{
    // One model object serves all the asks, so whatever it keeps from one call is there for the
    // next.
    const ExponFunc model;
    const Vector t1 = {0.0, 0.001, 0.002, 0.003, 0.004};
    const Vector t2 = {0.0, 0.002, 0.004, 0.006, 0.008};
    const Vector y = {100.0, 80.0, 64.0, 51.0, 41.0};
    // Neighbouring asks differ in as little as possible: the rate by 3e-6, then the factor alone,
    // then the sign of zero, then the abscissae under an unchanged rate. Exponentials reused on
    // too loose a match would give wrong bits in one of these.
    const struct {
        const Vector* t;
        Vector params;
    } asks[] = {
        {&t1, {-200.0, 100.0}}, {&t1, {-200.000003, 100.0}}, {&t1, {-200.0, 100.000001}}, {&t1, {-190.0, 99.0}},
        {&t1, {-200.0, 98.0}},  {&t1, {-190.0, 97.0}},       {&t1, {-180.0, 96.0}},       {&t1, {0.0, 95.0}},
        {&t1, {-0.0, 94.0}},    {&t2, {-0.0, 94.0}},         {&t2, {-180.0, 93.0}},       {&t1, {-180.0, 92.0}},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.params[0]);
        // NAN marks entries that Residuals doesn't write, which then can't match the finite
        // expected value.
        Vector residuals(y.size(), NAN);
        model.Residuals(*ask.t, y, ask.params, residuals.data());
        for (std::size_t i = 0; i < y.size(); ++i) {
            const double expected = y[i] - model.Value((*ask.t)[i], ask.params);
            // Comparing bytes is stricter than ==, which takes +0 and -0 as equal.
            EXPECT_EQ(std::memcmp(&residuals[i], &expected, sizeof expected), 0) << i;
        }
    }
}

}  // namespace
