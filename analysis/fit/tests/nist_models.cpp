/*
 * Turns a parsed dataset into something the fitters can run by looking up its formula text in a
 * static table. Each entry pairs the text with a generic lambda and a factory; MakeNistProblem
 * finds the entry, checks parameter and predictor counts, prepares abscissae and responses, and
 * has the factory build a fresh model. The same lambda runs on doubles for Value and on dual
 * numbers for Gradient, so the two cannot drift apart.
 */
#include "nist_models.h"

#include <boost/math/differentiation/autodiff.hpp>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

namespace ad = boost::math::differentiation;
using Dual = ad::autodiff_fvar<double, 1>;

// The predictors of one observation.
struct Point {
    double x;
    // Equal to x in a single-predictor model; x and x1 differ only when x is an observation index.
    double x1;
    double x2;
};

// One formula class: the formula is a generic lambda of (b, point), evaluated with doubles for
// the value and with first-order automatic differentiation for each gradient entry.
template <int P, class Formula>
class FormulaModel : public ExtLib::FunctionBase {
public:
    // Empty indexedPredictors selects the single-predictor form; otherwise two columns are needed,
    // because PointAt reads both.
    FormulaModel(Formula formula, std::vector<std::vector<double>> indexedPredictors)
        : formula_(formula), indexed_(std::move(indexedPredictors))
    {
    }

    std::int32_t NumParams() const override { return P; }
    void InitialGuess(const std::vector<double>&, const std::vector<double>&,
                      std::vector<double>& params) const override
    {
        // The data are ignored; the tests hand the fitters the dataset's own starting points
        // instead.
        params.assign(P, 1.0);
    }
    double Value(double t, const std::vector<double>& params) const override
    {
        return formula_(params, PointAt(t));
    }
    // Runs the formula P times: pass k gives b[k] the derivative 1 and holds the rest constant, so
    // derivative(1) is the partial by b[k]. The caller sizes gradient to at least P, since entries
    // are assigned by index.
    void Gradient(double t, const std::vector<double>& params,
                  std::vector<double>& gradient) const override
    {
        const Point point = PointAt(t);
        for (int k = 0; k < P; ++k) {
            std::vector<Dual> b;
            for (int j = 0; j < P; ++j)
                b.push_back(j == k ? ad::make_fvar<double, 1>(params[j]) : Dual(params[j], false));
            gradient[k] = formula_(b, point).derivative(1);
        }
    }

private:
    // With several predictors the abscissa is the observation's index.
    Point PointAt(double t) const
    {
        if (indexed_.empty())
            return {t, t, 0.0};
        // t has to be an index stored by MakeNistProblem; those are whole numbers, so the cast is
        // exact: 2.0 reads row 2 of both columns.
        const auto i = static_cast<std::size_t>(t);
        return {t, indexed_[0][i], indexed_[1][i]};
    }

    Formula formula_;
    std::vector<std::vector<double>> indexed_;
};

struct FormulaClass {
    // Compared character for character with NistDataset::formula, so it must be in that normalised
    // form: no blanks, no square brackets, no "+e".
    const char* formula;
    int params;
    bool indexed;       // two predictors, kept in the model
    bool logResponse;   // the model predicts log y
    // Takes the predictor columns, or an empty vector when indexed is false.
    std::function<std::unique_ptr<ExtLib::FunctionBase>(std::vector<std::vector<double>>)> make;
};

// P is given by hand and Formula deduced. The std::function hides the lambda's type, which lets
// models of different classes share one table.
template <int P, class Formula>
FormulaClass Class(const char* formula, Formula f, bool indexed = false, bool logResponse = false)
{
    return {formula, P, indexed, logResponse, [f](std::vector<std::vector<double>> predictors) {
                return std::unique_ptr<ExtLib::FunctionBase>(
                    new FormulaModel<P, Formula>(f, std::move(predictors)));
            }};
}

constexpr double kPi = 3.141592653589793238462643383279;

// The using-declarations serve the double pass; in the gradient pass the same unqualified calls
// find the autodiff overloads through their Dual arguments.
const std::vector<FormulaClass>& Classes()
{
    using std::atan, std::cos, std::exp, std::log, std::pow, std::sin;
    static const std::vector<FormulaClass> classes{
        Class<3>("y=b1*(b2+x)**(-1/b3)", [](const auto& b, Point p) {
            return b[0] * pow(b[1] + p.x, -1.0 / b[2]);
        }),
        Class<3>("y=exp(-b1*x)/(b2+b3*x)", [](const auto& b, Point p) {
            return exp(-b[0] * p.x) / (b[1] + b[2] * p.x);
        }),
        Class<2>("y=b1*x**b2", [](const auto& b, Point p) { return b[0] * pow(p.x, b[1]); }),
        Class<9>("y=b1+b2*cos(2*pi*x/12)+b3*sin(2*pi*x/12)+b5*cos(2*pi*x/b4)+b6*sin(2*pi*x/b4)"
                 "+b8*cos(2*pi*x/b7)+b9*sin(2*pi*x/b7)",
                 [](const auto& b, Point p) {
                     // Holds no parameter, so it stays a plain double. b[3] and b[6] are periods
                     // placed among the amplitudes, hence the jumps in index. At x = 3, w / 12 is
                     // π/2: the 12-period cosine vanishes and its sine is 1.
                     const double w = 2.0 * kPi * p.x;
                     return b[0] + b[1] * cos(w / 12.0) + b[2] * sin(w / 12.0) +
                            b[4] * cos(w / b[3]) + b[5] * sin(w / b[3]) + b[7] * cos(w / b[6]) +
                            b[8] * sin(w / b[6]);
                 }),
        Class<3>("y=(b1/b2)*exp(-0.5*((x-b3)/b2)**2)", [](const auto& b, Point p) {
            // auto matters: in the gradient pass z is a Dual carrying the derivatives by b2 and
            // b3, which a double could not hold.
            const auto z = (p.x - b[2]) / b[1];
            return (b[0] / b[1]) * exp(-0.5 * z * z);
        }),
        Class<8>("y=b1*exp(-b2*x)+b3*exp(-(x-b4)**2/b5**2)+b6*exp(-(x-b7)**2/b8**2)",
                 [](const auto& b, Point p) {
                     // The minus applies to the first factor only, which still negates the square:
                     // x - b4 = 3 gives -3 * 3 = -9.
                     return b[0] * exp(-b[1] * p.x) +
                            b[2] * exp(-(p.x - b[3]) * (p.x - b[3]) / (b[4] * b[4])) +
                            b[5] * exp(-(p.x - b[6]) * (p.x - b[6]) / (b[7] * b[7]));
                 }),
        Class<7>("y=(b1+b2*x+b3*x**2+b4*x**3)/(1+b5*x+b6*x**2+b7*x**3)",
                 [](const auto& b, Point p) {
                     const double x = p.x;
                     return (b[0] + b[1] * x + b[2] * x * x + b[3] * x * x * x) /
                            (1.0 + b[4] * x + b[5] * x * x + b[6] * x * x * x);
                 }),
        Class<5>("y=(b1+b2*x+b3*x**2)/(1+b4*x+b5*x**2)", [](const auto& b, Point p) {
            const double x = p.x;
            return (b[0] + b[1] * x + b[2] * x * x) / (1.0 + b[3] * x + b[4] * x * x);
        }),
        Class<6>("y=b1*exp(-b2*x)+b3*exp(-b4*x)+b5*exp(-b6*x)", [](const auto& b, Point p) {
            return b[0] * exp(-b[1] * p.x) + b[2] * exp(-b[3] * p.x) + b[4] * exp(-b[5] * p.x);
        }),
        Class<4>("y=b1*(x**2+x*b2)/(x**2+x*b3+b4)", [](const auto& b, Point p) {
            const double x = p.x;
            return b[0] * (x * x + x * b[1]) / (x * x + x * b[2] + b[3]);
        }),
        Class<3>("y=b1*exp(b2/(x+b3))", [](const auto& b, Point p) {
            return b[0] * exp(b[1] / (p.x + b[2]));
        }),
        Class<5>("y=b1+b2*exp(-x*b4)+b3*exp(-x*b5)", [](const auto& b, Point p) {
            return b[0] + b[1] * exp(-p.x * b[3]) + b[2] * exp(-p.x * b[4]);
        }),
        Class<2>("y=b1*(1-exp(-b2*x))", [](const auto& b, Point p) {
            return b[0] * (1.0 - exp(-b[1] * p.x));
        }),
        Class<2>("y=b1*(1-(1+b2*x/2)**(-2))", [](const auto& b, Point p) {
            // The power -2 is written as a division by the square: b2*x = 2 gives base 2 and b1 *
            // (1 - 1/4) = 0.75 b1.
            const auto base = 1.0 + b[1] * p.x / 2.0;
            return b[0] * (1.0 - 1.0 / (base * base));
        }),
        Class<2>("y=b1*(1-(1+2*b2*x)**(-.5))", [](const auto& b, Point p) {
            return b[0] * (1.0 - pow(1.0 + 2.0 * b[1] * p.x, -0.5));
        }),
        Class<2>("y=b1*b2*x*((1+b2*x)**(-1))", [](const auto& b, Point p) {
            return b[0] * b[1] * p.x / (1.0 + b[1] * p.x);
        }),
        Class<3>("log(y)=b1-b2*x1*exp(-b3*x2)", [](const auto& b, Point p) {
            // Predicts log y, so the trailing flags go together with it: the first supplies x1 and
            // x2, the second makes MakeNistProblem take the logarithm of the responses.
            return b[0] - b[1] * p.x1 * exp(-b[2] * p.x2);
        }, true, true),
        Class<3>("y=b1/(1+exp(b2-b3*x))", [](const auto& b, Point p) {
            return b[0] / (1.0 + exp(b[1] - b[2] * p.x));
        }),
        Class<4>("y=b1/((1+exp(b2-b3*x))**(1/b4))", [](const auto& b, Point p) {
            // With b4 = 1 this reduces to the three-parameter class above.
            return b[0] / pow(1.0 + exp(b[1] - b[2] * p.x), 1.0 / b[3]);
        }),
        Class<4>("pi=3.141592653589793238462643383279E0;y=b1-b2*x-arctan(b3/(x-b4))/pi",
                 [](const auto& b, Point p) {
                     // The arctangent jumps between -π/2 and π/2 as x crosses b4, so the curve
                     // steps by 1 there.
                     return b[0] - b[1] * p.x - atan(b[2] / (p.x - b[3])) / kPi;
                 }),
    };
    return classes;
}

}  // namespace

NistProblem MakeNistProblem(const NistDataset& data)
{
    for (const FormulaClass& c : Classes()) {
        if (data.formula != c.formula)
            continue;
        // The formulas read b[0] to b[P - 1], so the certified values must number exactly P.
        if (c.params != static_cast<int>(data.certified.size()))
            throw std::runtime_error(data.name + ": " + std::to_string(data.certified.size()) +
                                     " parameters for the formula " + data.formula);
        if (data.predictors.size() != (c.indexed ? 2u : 1u))
            throw std::runtime_error(data.name + ": wrong number of predictors for " + data.formula);
        NistProblem problem;
        // A copy, so taking logarithms below leaves the dataset as read. Residuals of a log class
        // are then in units of log y, which needs every y positive.
        problem.y = data.y;
        if (c.logResponse)
            for (double& value : problem.y)
                value = std::log(value);
        if (c.indexed) {
            // The fitters pass one abscissa per observation, so two predictors are reached through
            // the row number: t becomes 0, 1, 2 and so on, and the model keeps the columns.
            for (std::size_t i = 0; i < data.y.size(); ++i)
                problem.t.push_back(static_cast<double>(i));
            problem.model = c.make(data.predictors);
        } else {
            problem.t = data.predictors[0];
            problem.model = c.make({});
        }
        return problem;
    }
    throw std::runtime_error(data.name + ": no model class for the formula " + data.formula);
}
