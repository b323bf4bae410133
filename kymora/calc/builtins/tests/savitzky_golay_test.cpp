#include "kymora/calc/builtins/savitzky_golay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kymora::calc {
namespace {

// out[j] centred on in[j + half window], as a buffer of samples with margins of half a window.
void apply(const SavitzkyGolay& filter, std::span<const float> in, std::span<float> out)
{
    std::optional<SavitzkyGolay::Sums> running;
    filter.apply(HeldSamples{in, 0, std::nullopt}, filter.half_window(), out, running);
}

struct FilterCase {
    std::int32_t window;
    std::int32_t effective_window;
};

class SavitzkyGolayWindows : public ::testing::TestWithParam<FilterCase> {};

// y = 3 - 2t + 5t² sampled at t = i·dt: y' = -2 + 10t, y'' = 10, whatever the window.
TEST_P(SavitzkyGolayWindows, DifferentiatesQuadraticsExactly)
{
    const auto [window, effective] = GetParam();
    const double dt = 0.004;
    const int n = 40;
    const SavitzkyGolay first(window, 1, dt);
    const SavitzkyGolay second(window, 2, dt);
    ASSERT_EQ(first.window(), effective);
    const int half = first.half_window();

    std::vector<float> in(n + 2 * half);
    for (int i = 0; i < static_cast<int>(in.size()); ++i) {
        const double t = (i - half) * dt;
        in[i] = static_cast<float>(3 - 2 * t + 5 * t * t);
    }
    std::vector<float> d1(n), d2(n);
    apply(first, in, d1);
    apply(second, in, d2);
    for (int j = 0; j < n; ++j) {
        const double t = j * dt;
        // The float samples carry a rounding of about 2e-7; differencing magnifies it by 1/dt^d.
        EXPECT_NEAR(d1[j], -2 + 10 * t, 2e-4 / (first.window() - 1)) << "j=" << j;
        EXPECT_NEAR(d2[j], 10.0, 0.2 / ((second.window() - 1) * (second.window() - 1)) + 2e-3)
            << "j=" << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SavitzkyGolayWindows,
                         ::testing::Values(FilterCase{1, 3}, FilterCase{-4, 3}, FilterCase{2, 3},
                                           FilterCase{3, 3}, FilterCase{7, 7},
                                           FilterCase{31, 31}));

// On sin(ωt) the filter answers gain·cos(ωt) and gain·sin(ωt); the least-squares quadratic
// over offsets k·dt gives the gains in closed form, and they tend to ω and -ω² as ω·dt → 0.
TEST(SavitzkyGolay, SineGainsMatchTheClosedForm)
{
    const double dt = 0.001;
    const double omega = 2 * std::numbers::pi * 3.0;
    const int window = 21;
    const int m = window / 2;
    double s2 = 0, s4 = 0, slope_sum = 0, curvature_sum = 0;
    for (int k = -m; k <= m; ++k) {
        s2 += k * k;
        s4 += double(k) * k * k * k;
    }
    for (int k = -m; k <= m; ++k) {
        slope_sum += k * std::sin(omega * k * dt);
        curvature_sum += (k * k - s2 / window) * std::cos(omega * k * dt);
    }
    const double gain1 = slope_sum / (s2 * dt);
    const double gain2 = 2 * curvature_sum / ((s4 - s2 * s2 / window) * dt * dt);
    EXPECT_NEAR(gain1, omega, 0.01 * omega);
    EXPECT_NEAR(gain2, -omega * omega, 0.02 * omega * omega);

    const SavitzkyGolay first(window, 1, dt);
    const SavitzkyGolay second(window, 2, dt);
    const int n = 300;
    std::vector<float> in(n + window - 1);
    for (int i = 0; i < static_cast<int>(in.size()); ++i)
        in[i] = static_cast<float>(std::sin(omega * (i - m) * dt));
    std::vector<float> d1(n), d2(n);
    apply(first, in, d1);
    apply(second, in, d2);
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(d1[j], gain1 * std::cos(omega * j * dt), 1e-3 * omega) << j;
        EXPECT_NEAR(d2[j], gain2 * std::sin(omega * j * dt), 1e-3 * omega * omega) << j;
    }
}

// Order 0 smooths: over 5 samples the published weights (-3, 12, 17, 12, -3) / 35, read off an
// impulse; a quadratic passes unchanged; the tick period does not scale it.
TEST(SavitzkyGolay, OrderZeroSmoothsWithTheClassicWeightsAndKeepsQuadratics)
{
    const SavitzkyGolay smooth(5, 0, 0.25);
    const std::vector<float> impulse = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    std::vector<float> weights(5);
    apply(smooth, impulse, weights);
    const double expected[] = {-3, 12, 17, 12, -3};
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(weights[j], expected[4 - j] / 35, 1e-7) << j;

    const SavitzkyGolay wide(9, 0, 0.004);
    std::vector<float> in(28), out(20);
    for (int i = 0; i < 28; ++i)
        in[i] = static_cast<float>(3 - 2 * (i - 4) + 0.5 * (i - 4) * (i - 4));
    apply(wide, in, out);
    for (int j = 0; j < 20; ++j)
        EXPECT_NEAR(out[j], 3 - 2 * j + 0.5 * j * j, 1e-4) << j;
}

TEST(SavitzkyGolay, RefusesWhatItCannotCompute)
{
    EXPECT_THROW(SavitzkyGolay(4, 1, 0.001), std::invalid_argument);
    EXPECT_THROW(SavitzkyGolay(5, -1, 0.001), std::invalid_argument);
    EXPECT_THROW(SavitzkyGolay(5, 3, 0.001), std::invalid_argument);
    EXPECT_THROW(SavitzkyGolay(5, 1, 0.0), std::invalid_argument);
    EXPECT_THROW(SavitzkyGolay(5, 1, std::nan("")), std::invalid_argument);
}

}  // namespace
}  // namespace kymora::calc
