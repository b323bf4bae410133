// The derivative filter against least squares worked out sample by sample, on whole records
// whose edges the windows reach beyond, read in blocks of any size.
#include "calc_test_support.h"
#include "vector_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kymora::calc {
namespace {

using test_support::VectorSource;

std::wstring settings(int window, int derivative)
{
    return std::to_wstring(window) + L"\t" + std::to_wstring(derivative) + L"\t2";
}

// Output i of the filter on the record, centred on its tick i, read `block` at a time.
std::vector<float> filtered(const std::vector<float>& record, int window, int derivative, double dt, ULONG block)
{
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(record));
    return test_support::read_all(test_support::started(L"SGDeriv", settings(window, derivative), {source.Get()}, dt).Get(),
                                  block);
}

// The quadratic a + b·k + c·k² fitted by least squares to the window's samples (the edge
// samples standing for ticks beyond the record), solved from its normal equations in long
// double, sample by sample: the value a, the slope b / dt or the curvature 2c / dt².
long double least_squares(const std::vector<float>& record, int window, int derivative, double dt, long i)
{
    const long m = window / 2;
    const long last = static_cast<long>(record.size()) - 1;
    long double n = 0, k2 = 0, k4 = 0, y = 0, ky = 0, k2y = 0;
    for (long k = -m; k <= m; ++k) {
        const long double v = record[static_cast<std::size_t>(std::clamp(i + k, 0L, last))];
        const long double kk = static_cast<long double>(k) * k;
        n += 1;
        k2 += kk;
        k4 += kk * kk;
        y += v;
        ky += k * v;
        k2y += kk * v;
    }
    // The odd power is orthogonal to the even ones over a centred window.
    const long double det = n * k4 - k2 * k2;
    switch (derivative) {
    case 0: return (k4 * y - k2 * k2y) / det;
    case 1: return ky / k2 / dt;
    default: return 2 * (n * k2y - k2 * y) / det / (dt * dt);
    }
}

// What rounding may cost an output, fixed from the bounds before any run. The filter carries
// the sums S_p = Σk^p·y (p = 0, 1, 2) in double: made afresh from at most w terms and moved on
// at most w - 1 times, a few roundings a step, each within u = 2^-53 of M_p = Σ|k|^p·Y (Y the
// largest sample); the lower sums' errors reach the higher through the step, so each stays
// within about 20·w·u·M_p: 40·w·u·M_p bounds it with room. The output combines them with
// coefficients β_p, one more rounding each, and is rounded to float: 2^-24 of its value.
double tolerance(int window, int derivative, double dt, double largest, double exact)
{
    const double m = window / 2;
    const double n = 2 * m + 1;
    double s2 = 0, s4 = 0;
    for (double k = -m; k <= m; ++k) {
        s2 += k * k;
        s4 += k * k * k * k;
    }
    const double d = s4 - s2 * s2 / n;
    double beta0 = 0, beta1 = 0, beta2 = 0;
    if (derivative == 0) {
        beta0 = 1 / n + (s2 / n) * (s2 / n) / d;
        beta2 = s2 / n / d;
    } else if (derivative == 1) {
        beta1 = 1 / (s2 * dt);
    } else {
        beta2 = 2 / (d * dt * dt);
        beta0 = s2 / n * beta2;
    }
    const double u = std::ldexp(1.0, -53);
    const double sums = beta0 * n * largest + beta1 * m * (m + 1) * largest + beta2 * s2 * largest;
    const double in_double = (40 * n + 3) * u * sums;
    return std::ldexp(std::abs(exact) + in_double, -24) + in_double;
}

struct RecordCase {
    int samples;
    int window;
    ULONG block;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.samples << " samples, window " << c.window << ", blocks of " << c.block;
}

class DerivativeFilterLeastSquares : public ::testing::TestWithParam<RecordCase> {};

// A pressure-like record with noise, so that no output is a polynomial's.
TEST_P(DerivativeFilterLeastSquares, MatchesTheFitWithinRounding)
{
    const auto [samples, window, block] = GetParam();
    const double dt = 0.001;
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.5f);
    std::vector<float> record(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        record[static_cast<std::size_t>(i)] = static_cast<float>(60 + 55 * std::sin(2 * std::numbers::pi * 6 * i * dt)) + noise(random);
    double largest = 0;
    for (float v : record)
        largest = std::max(largest, static_cast<double>(std::abs(v)));
    for (int derivative = 0; derivative <= 2; ++derivative) {
        const auto out = filtered(record, window, derivative, dt, block);
        ASSERT_EQ(out.size(), record.size());
        for (long i = 0; i < samples; ++i) {
            const long double exact = least_squares(record, window, derivative, dt, i);
            ASSERT_NEAR(out[static_cast<std::size_t>(i)], static_cast<double>(exact),
                        tolerance(window, derivative, dt, largest, static_cast<double>(exact)))
                << "w " << window << ", d " << derivative << ", output " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, DerivativeFilterLeastSquares,
    ::testing::Values(RecordCase{3000, 3, 128}, RecordCase{3000, 5, 7}, RecordCase{3000, 25, 128},
                      RecordCase{3000, 101, 31}, RecordCase{3000, 1001, 128},
                      // Windows wider than the record: every output reaches both edges.
                      RecordCase{40, 101, 3}, RecordCase{60, 344543, 128}));

// y = 7 - 3i + 0.5i² at ticks of 0.25 s is exact in float, so the fit is the polynomial:
// y' = (-3 + i) / 0.25 and y'' = 1 / 0.25² wherever the window lies inside the record.
TEST(DerivativeFilter, GivesAQuadraticsExactDerivativesInSmallBlocks)
{
    const double dt = 0.25;
    const int samples = 2500;
    std::vector<float> record(samples);
    double largest = 0;
    for (int i = 0; i < samples; ++i) {
        record[static_cast<std::size_t>(i)] = static_cast<float>(7 - 3.0 * i + 0.5 * i * i);
        largest = std::max(largest, std::abs(7 - 3.0 * i + 0.5 * i * i));
    }
    for (int window : {3, 5, 25, 101, 1001}) {
        for (ULONG block : {1u, 7u, 13u}) {
            const auto value = filtered(record, window, 0, dt, block);
            const auto slope = filtered(record, window, 1, dt, block);
            const auto curvature = filtered(record, window, 2, dt, block);
            for (int i = window / 2; i < samples - window / 2; ++i) {
                const double y = 7 - 3.0 * i + 0.5 * i * i;
                const double dy = (-3.0 + i) / dt;
                const double d2y = 1 / (dt * dt);
                const auto at = static_cast<std::size_t>(i);
                ASSERT_NEAR(value[at], y, tolerance(window, 0, dt, largest, y)) << "w " << window << ", i " << i;
                ASSERT_NEAR(slope[at], dy, tolerance(window, 1, dt, largest, dy)) << "w " << window << ", i " << i;
                ASSERT_NEAR(curvature[at], d2y, tolerance(window, 2, dt, largest, d2y)) << "w " << window << ", i " << i;
            }
        }
    }
}

// The sums start afresh at multiples of the window, whatever the reads: any blocks, and a
// seek to any tick, give the very same outputs as one pass. Small changes on a large level
// make the sums' rounding show in the outputs, so that a different order of sums would.
TEST(DerivativeFilter, OutputsDoNotDependOnHowTheReadsAreSplit)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> record(5000);
    for (float& v : record)
        v = 1e6f + noise(random);
    for (int window : {5, 101, 1001, 20001}) {
        for (int derivative = 0; derivative <= 2; ++derivative) {
            const auto whole = filtered(record, window, derivative, 0.002, 5000);
            for (ULONG block : {1u, 6u, 128u, 999u})
                EXPECT_EQ(filtered(record, window, derivative, 0.002, block), whole) << "w " << window << ", block " << block;

            ComPtr<VectorSource> source;
            source.Attach(VectorSource::create(record));
            const auto filter = test_support::started(L"SGDeriv", settings(window, derivative), {source.Get()}, 0.002);
            for (LONG from : {4321, 17, 1002, 4999, 0}) {
                ASSERT_EQ(filter->SetPosition(from), S_OK);
                EXPECT_EQ(test_support::read_all(filter.Get(), 37), std::vector<float>(whole.begin() + from, whole.end()))
                    << "w " << window << ", from " << from;
            }
        }
    }
}

}  // namespace
}  // namespace kymora::calc
