// NIST StRD nonlinear regression: every .dat file of the reference folder, fitted by the
// unbounded fit with its statistics and by the bounded fitter, from both starting points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "analysis/fit/least_squares.h"
#include "analysis/fit/mpfit.h"
#include "nist_dataset.h"
#include "nist_models.h"

namespace {

using Vector = std::vector<double>;

constexpr double kRequiredDigits = 6.0;
constexpr double kCertifiedDigits = 11.0;
// A certified residual standard deviation below this fraction of the largest |y| is an
// essentially exact fit whose residuals are the rounding of the data.
constexpr double kExactFitFraction = 1e-10;
// The residuals of such a fit are compared absolutely: each may differ from the certified
// fit's by this fraction of the largest |y| (Lanczos1: RSS within 1.5e-26 of 1.43e-25, the
// deviations within 5 %).
constexpr double kResidualAgreement = 1e-14;

struct Outcome {
    bool ok = false;
    Vector params, sd;
    double rss = NAN;
};

enum class Fitter { FitModel, Mpfit, MpfitInactiveBound };

const char* FitterName(Fitter fitter)
{
    switch (fitter) {
    case Fitter::FitModel: return "FitModel";
    case Fitter::Mpfit: return "mpfit";
    case Fitter::MpfitInactiveBound: return "mpfit+bound";
    }
    return "";
}

constexpr unsigned kFitModel = 1u << static_cast<unsigned>(Fitter::FitModel);
constexpr unsigned kMpfitBoth = (1u << static_cast<unsigned>(Fitter::Mpfit)) |
                                (1u << static_cast<unsigned>(Fitter::MpfitInactiveBound));

// Known shortfalls against the general rule, with what the fit does reach and why. They come
// from the fitters' fixed settings, not from the data: the same minimiser with a finer
// difference step or tighter tolerances reaches 6 digits or more on every one except Lanczos3.
struct ExpectedOutcome {
    const char* dataset;
    unsigned fitters;
    int start;
    double minimumDigits;  // of parameters, deviations and residual sum of squares alike
    const char* reason;
};

// The unbounded fit differences its Jacobian with the relative step √1e-8 = 1e-4, and stops
// where that approximate Jacobian is orthogonal to the residuals: the truncation error of the
// step leaves the parameters short of the minimum in a flat valley.
constexpr const char* kStep1e4 =
    "Jacobian differenced with relative step 1e-4: converged point off by its truncation error";
// The bounded fitter stops once χ² or the step changes by 1e-10 relative; in a flat valley the
// parameters (and the covariance, which comes from the Jacobian of the last iterate but one)
// are then a few units short in the sixth digit or further.
constexpr const char* kTolerance1e10 =
    "ftol and xtol 1e-10 stop the fit in a flat valley before the sixth digit";
const ExpectedOutcome kExpectedOutcomes[] = {
    {"Chwirut2", kFitModel, 2, 5.0, kStep1e4},
    {"ENSO", kFitModel, 2, 2.0, kStep1e4},
    {"Gauss1", kFitModel, 2, 5.0, kStep1e4},
    {"Gauss2", kFitModel, 2, 5.0, kStep1e4},
    {"Gauss3", kFitModel, 2, 5.0, kStep1e4},
    {"Lanczos3", kFitModel, 2, 4.0, kStep1e4},
    {"MGH17", kFitModel, 2, 4.0, kStep1e4},
    {"Nelson", kFitModel, 2, 4.0, kStep1e4},
    {"Roszman1", kFitModel, 2, 4.0, kStep1e4},
    {"ENSO", kMpfitBoth, 2, 4.0, kTolerance1e10},
    {"Gauss3", kMpfitBoth, 2, 5.0, kTolerance1e10},
    {"Hahn1", kMpfitBoth, 2, 5.0, kTolerance1e10},
    {"MGH17", kMpfitBoth, 2, 5.0, kTolerance1e10},
    {"Nelson", kMpfitBoth, 2, 5.0, kTolerance1e10},
    {"Roszman1", kMpfitBoth, 2, 5.0, kTolerance1e10},
    {"Lanczos3", kMpfitBoth, 2, 4.0,
     "three nearly collinear exponentials: the Jacobian by forward differences with step "
     "√ε·|x| limits parameters and deviations to about 5 digits whatever the tolerances"},
    {"MGH17", kFitModel | kMpfitBoth, 1, 0.0,
     "start 1 lies beyond a flat ridge: the fit ends far from the certified minimum and says so"},
};

const ExpectedOutcome* FindExpected(const std::string& dataset, Fitter fitter, int start)
{
    for (const auto& e : kExpectedOutcomes)
        if (dataset == e.dataset && (e.fitters & (1u << static_cast<unsigned>(fitter))) &&
            start == e.start)
            return &e;
    return nullptr;
}

Outcome FitUnbounded(const NistProblem& problem, const Vector& start)
{
    Outcome outcome;
    const bool fitted = ExtLib::FitModel(problem.t, problem.y, outcome.params, *problem.model, &start);
    Vector lower, upper;
    double r2 = 0.0, s = 0.0;
    std::int32_t dof = 0;
    const bool rated = ExtLib::FitStatistics(problem.t, problem.y, outcome.params, outcome.sd,
                                             lower, upper, outcome.rss, r2, s, dof, *problem.model);
    outcome.ok = fitted && rated;
    return outcome;
}

int ModelResiduals(int m, int n, const double* p, double* residuals, double**, void* data)
{
    const auto& problem = *static_cast<const NistProblem*>(data);
    const Vector params(p, p + n);
    for (int i = 0; i < m; ++i)
        residuals[i] = problem.y[i] - problem.model->Value(problem.t[i], params);
    return 0;
}

Outcome FitBounded(const NistProblem& problem, const NistDataset& data, const Vector& start,
                   bool withBound)
{
    const int n = static_cast<int>(start.size());
    const int m = static_cast<int>(problem.y.size());
    std::vector<MpFitParam> records(n);
    std::memset(records.data(), 0, sizeof(MpFitParam) * records.size());
    if (withBound) {
        // Both limits on b1, as far outside the start and the solution as they lie apart.
        const double low = std::min(start[0], data.certified[0]);
        const double high = std::max(start[0], data.certified[0]);
        const double margin = (high - low) + std::fabs(data.certified[0]) + std::fabs(start[0]);
        records[0].limited[0] = records[0].limited[1] = 1;
        records[0].limits[0] = low - margin;
        records[0].limits[1] = high + margin;
    }
    Outcome outcome;
    outcome.params = start;
    Vector xerror(n);
    MpFitResult result;
    std::memset(&result, 0, sizeof result);
    result.xerror = xerror.data();
    const int status = mpfit(&ModelResiduals, m, n, outcome.params.data(),
                             withBound ? records.data() : nullptr, nullptr,
                             const_cast<NistProblem*>(&problem), &result);
    outcome.ok = status >= MpFitChi2Converged && status <= MpFitOrthogonal;
    outcome.rss = result.bestnorm;
    const double scale = std::sqrt(result.bestnorm / (m - result.nfree));
    for (double e : xerror)
        outcome.sd.push_back(e * scale);
    return outcome;
}

// Significant digits of `value` that agree with `certified`, from 0 to the certified 11.
double Digits(double value, double certified)
{
    if (!std::isfinite(value))
        return 0.0;
    const double error = std::fabs(value - certified);
    if (error == 0.0)
        return kCertifiedDigits;
    const double digits = certified == 0.0 ? -std::log10(error) : -std::log10(error / std::fabs(certified));
    return std::clamp(digits, 0.0, kCertifiedDigits);
}

double MinimumDigits(const Vector& values, const Vector& certified)
{
    double digits = kCertifiedDigits;
    for (std::size_t k = 0; k < certified.size(); ++k)
        digits = std::min(digits, k < values.size() ? Digits(values[k], certified[k]) : 0.0);
    return digits;
}

bool AllFinite(const Outcome& outcome)
{
    auto finite = [](double v) { return std::isfinite(v); };
    return std::all_of(outcome.params.begin(), outcome.params.end(), finite) &&
           std::all_of(outcome.sd.begin(), outcome.sd.end(), finite) && std::isfinite(outcome.rss);
}

void CheckDataset(const NistDataset& data, Fitter fitter, int start)
{
    SCOPED_TRACE(data.name);
    NistProblem problem;
    try {
        problem = MakeNistProblem(data);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
        return;
    }
    const Vector& startValues = start == 1 ? data.start1 : data.start2;
    const Outcome outcome = fitter == Fitter::FitModel
        ? FitUnbounded(problem, startValues)
        : FitBounded(problem, data, startValues, fitter == Fitter::MpfitInactiveBound);

    double largestY = 0.0;
    for (double v : problem.y)
        largestY = std::max(largestY, std::fabs(v));
    const bool exactFit = data.certifiedResidualSd < kExactFitFraction * largestY;

    const double paramDigits = MinimumDigits(outcome.params, data.certified);
    double sdDigits = MinimumDigits(outcome.sd, data.certifiedSd);
    double rssDigits = Digits(outcome.rss, data.certifiedRss);
    std::printf("[ NIST ] %-9s %-7s %-11s start %d  %-4s  digits: params %4.1f  sd %4.1f  rss %4.1f%s\n",
                data.name.c_str(), data.difficulty.c_str(), FitterName(fitter), start,
                outcome.ok ? "ok" : "fail", paramDigits, sdDigits, rssDigits,
                exactFit ? "  (exact fit: sd and rss by absolute tolerance)" : "");

    // Honest outcome: a reported success has finite values.
    if (outcome.ok) {
        EXPECT_TRUE(AllFinite(outcome)) << "success reported with non-finite values";
    }

    if (exactFit) {
        // Residuals at the rounding of y: compare the sum of squares absolutely, allowing the
        // residuals to differ by kResidualAgreement of the largest |y| each, and the deviations
        // by the change in s that this allowance makes.
        const double rssTolerance =
            static_cast<double>(problem.y.size()) * std::pow(kResidualAgreement * largestY, 2);
        const double sdFraction = std::sqrt(1.0 + rssTolerance / data.certifiedRss) - 1.0;
        if (std::fabs(outcome.rss - data.certifiedRss) <= rssTolerance)
            rssDigits = kCertifiedDigits;
        bool sdWithin = outcome.sd.size() == data.certifiedSd.size();
        for (std::size_t k = 0; sdWithin && k < data.certifiedSd.size(); ++k)
            sdWithin = std::fabs(outcome.sd[k] - data.certifiedSd[k]) <= data.certifiedSd[k] * sdFraction;
        if (sdWithin)
            sdDigits = kCertifiedDigits;
    }
    const double reached = std::min({paramDigits, sdDigits, rssDigits});

    if (const ExpectedOutcome* expected = FindExpected(data.name, fitter, start)) {
        std::printf("[ NIST ]   expected shortfall, at least %.0f digits: %s\n",
                    expected->minimumDigits, expected->reason);
        EXPECT_GE(reached, expected->minimumDigits) << "expected outcome: " << expected->reason;
        return;
    }
    const bool strict = start == 2 && (data.difficulty == "Lower" || data.difficulty == "Average");
    if (!strict)
        return;
    EXPECT_TRUE(outcome.ok) << FitterName(fitter) << " reported failure";
    EXPECT_GE(paramDigits, kRequiredDigits) << "parameters";
    EXPECT_GE(sdDigits, kRequiredDigits) << "standard deviations";
    EXPECT_GE(rssDigits, kRequiredDigits) << "residual sum of squares";
}

void CheckAll(Fitter fitter, int start)
{
    const auto folder = NistDirectory();
    const auto files = FindNistFiles(folder);
    ASSERT_FALSE(files.empty()) << "no .dat file in " << folder;
    for (const auto& file : files) {
        try {
            CheckDataset(ReadNistDataset(file), fitter, start);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    std::printf("[ NIST ] %zu datasets from %s\n", files.size(), folder.c_str());
}

TEST(NistStrd, FitModelStart1) { CheckAll(Fitter::FitModel, 1); }
TEST(NistStrd, FitModelStart2) { CheckAll(Fitter::FitModel, 2); }
TEST(NistStrd, MpfitStart1) { CheckAll(Fitter::Mpfit, 1); }
TEST(NistStrd, MpfitStart2) { CheckAll(Fitter::Mpfit, 2); }
TEST(NistStrd, MpfitInactiveBoundStart1) { CheckAll(Fitter::MpfitInactiveBound, 1); }
TEST(NistStrd, MpfitInactiveBoundStart2) { CheckAll(Fitter::MpfitInactiveBound, 2); }

TEST(NistDatasetReader, ReadsCrlfAndLfAlike)
{
    const auto files = FindNistFiles(NistDirectory());
    ASSERT_FALSE(files.empty());
    const NistDataset crlf = ReadNistDataset(files.front());
    std::ifstream in(files.front(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const auto copy = std::filesystem::temp_directory_path() / ("tavrin_lf_" + crlf.name + ".dat");
    std::ofstream(copy, std::ios::binary) << text;
    const NistDataset lf = ReadNistDataset(copy);
    std::filesystem::remove(copy);
    EXPECT_EQ(lf.formula, crlf.formula);
    EXPECT_EQ(lf.certified, crlf.certified);
    EXPECT_EQ(lf.y, crlf.y);
    EXPECT_EQ(lf.predictors, crlf.predictors);
    EXPECT_EQ(lf.certifiedRss, crlf.certifiedRss);
}

TEST(NistDatasetReader, UnknownFormulaIsNamed)
{
    NistDataset data;
    data.name = "Invented";
    data.formula = "y=b1*sinh(b2*x)";
    data.certified = {1.0, 2.0};
    data.predictors = {{1.0}};
    try {
        MakeNistProblem(data);
        FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("y=b1*sinh(b2*x)"), std::string::npos);
    }
}

}  // namespace
