#include "analysis/isovolumic_sine_model.h"
#include "analysis/loop_haemodynamics.h"
#include "analysis/sine_fitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace Tavrin {
namespace {

constexpr double Pi = std::numbers::pi;

// A beat whose isovolumic phases follow one raised cosine, a sine of period T through 5 mmHg
// at t0 and the isovolumic peak 150 mmHg at t0 + T/2; ejection caps it with a gentle parabola
// peaking at 118 mmHg, and the volume falls from 40 to 20 uL while it does. Samples are 1 ms.
struct SyntheticBeat {
    static constexpr int n = 200;
    static constexpr double t0 = 20, T = 120, c = 5, A = 145;
    static constexpr double omega = 2 * Pi / T;
    static constexpr double dt = 0.001;

    static double Sine(double t) { return t < t0 || t > t0 + T ? c : c + A / 2 * (1 - std::cos(omega * (t - t0))); }
    static double Ejection(double t) { return 118.0 - 0.01 * (t - 85) * (t - 85); }
    static bool Ejecting(int i) { return i > t0 + 20 && i < t0 + T - 20 && Ejection(i) < Sine(i); }

    // Exact derivatives per sample of the branch each sample lies on.
    static double D1(int i)
    {
        if (Ejecting(i))
            return -0.02 * (i - 85);
        return i < t0 || i > t0 + T ? 0.0 : A / 2 * omega * std::sin(omega * (i - t0));
    }
    static double D2(int i)
    {
        if (Ejecting(i))
            return -0.02;
        return i < t0 || i > t0 + T ? 0.0 : A / 2 * omega * omega * std::cos(omega * (i - t0));
    }

    std::deque<float> p, v;
    int firstEjecting = -1, lastEjecting = -1;

    SyntheticBeat()
    {
        for (int i = 0; i < n; ++i) {
            if (Ejecting(i)) {
                lastEjecting = i;
                if (firstEjecting < 0)
                    firstEjecting = i;
            }
        }
        for (int i = 0; i < n; ++i) {
            p.push_back(static_cast<float>(std::min(Sine(i), Ejecting(i) ? Ejection(i) : 1e9)));
            double volume = 20.0;
            if (i < firstEjecting)
                volume = 40.0;
            else if (i <= lastEjecting)
                volume = 40.0 - 20.0 * (i - firstEjecting) / (lastEjecting - firstEjecting);
            else if (i > t0 + T)
                volume = 20.0 + 20.0 * (i - (t0 + T)) / (n - (t0 + T));
            v.push_back(static_cast<float>(volume));
        }
    }
};

// Hands out the exact derivatives of the synthetic beat and remembers what it was asked.
class ExactDerivatives : public DerivativeFilter {
public:
    mutable std::vector<std::pair<std::int32_t, std::int32_t>> requests;  // window, order

    bool Derive(const std::deque<float>& input, std::int32_t window, std::int32_t order,
                double sampleInterval, std::vector<float>& output) const override
    {
        requests.emplace_back(window, order);
        output.resize(input.size());
        for (std::size_t i = 0; i < input.size(); ++i) {
            const int k = static_cast<int>(i);
            output[i] = static_cast<float>(
                (order == 1 ? SyntheticBeat::D1(k) : SyntheticBeat::D2(k)) /
                std::pow(sampleInterval, order));
        }
        return true;
    }
};

class FailingDerivatives : public DerivativeFilter {
public:
    bool Derive(const std::deque<float>&, std::int32_t, std::int32_t, double,
                std::vector<float>&) const override
    {
        return false;
    }
};

TEST(IsovolumicSineModelTest, RecoversTheIsovolumicPeakAndTheTangentPointWithExactDerivatives)
{
    const SyntheticBeat beat;
    const ExactDerivatives exact;
    const auto result = FitIsovolumicSine(beat.p, beat.v, SyntheticBeat::dt, exact);
    ASSERT_TRUE(result);
    // Windows: 2·floor(200/8) + 1 over the beat; 2·floor((110 - 50)/8) + 1 between the
    // steepest rise (t0 + T/4) and the steepest fall (t0 + 3T/4).
    ASSERT_EQ(exact.requests.size(), 2u);
    EXPECT_EQ(exact.requests[0], std::make_pair(51, 1));
    EXPECT_EQ(exact.requests[1], std::make_pair(15, 2));
    // The contraction stretch ends on the first ejecting sample, which lies a little below the
    // sine: Piso within 0.5 mmHg of 150.
    EXPECT_NEAR(result->piso, 150.0, 0.5);
    EXPECT_EQ(result->viso, 40.0);
    // The line from (40 uL, Piso) touches the loop where ejection ends.
    ASSERT_TRUE(result->endSystolicIndex);
    EXPECT_EQ(*result->endSystolicIndex, beat.lastEjecting);
    EXPECT_EQ(result->ves, 20.0);
    EXPECT_EQ(result->pes, beat.p[beat.lastEjecting]);
}

TEST(IsovolumicSineModelTest, ModeOneStoresTheModelsEndSystoleAndSlope)
{
    const SyntheticBeat beat;
    TavrinEvent loop;
    std::memset(&loop, 0, sizeof loop);
    loop.beatStartTick = 1000;
    LoopAnalysisParams params;
    params.endSystolicDetectionMode = 1;
    ComputeLoopHaemodynamics(LoopCycle{beat.p, beat.v, 1000.0, 1200.0, SyntheticBeat::dt},
                             params, loop, ExactDerivatives());
    EXPECT_NEAR(loop.piso, 150.0, 0.5);
    EXPECT_EQ(loop.endSystolicIndex, beat.lastEjecting);
    EXPECT_EQ(loop.endSystolicTick, 1000 + beat.lastEjecting);
    EXPECT_EQ(loop.ves, 20.0);
    EXPECT_DOUBLE_EQ(loop.espvr, (loop.piso - loop.pes) / (40.0 - 20.0));
    EXPECT_GT(loop.piso, loop.pmax);
}

TEST(IsovolumicSineModelTest, TheHostFilterGivesTheModelItsDerivatives)
{
    const SyntheticBeat beat;
    const auto result = FitIsovolumicSine(beat.p, beat.v, SyntheticBeat::dt, HostDerivativeFilter());
    ASSERT_TRUE(result);
    // Smoothing over 51 and 15 samples moves the stretches by a few samples; the isovolumic
    // peak stays within 5 % and above the ejecting pressures.
    EXPECT_NEAR(result->piso, 150.0, 7.5);
    EXPECT_GT(result->piso, 118.0);
}

TEST(IsovolumicSineModelTest, WithoutATangentPointOnlyTheIsovolumicPressureIsStored)
{
    // A volume that never changes: every line from (Viso, Piso) to a sample is vertical, so
    // none touches the loop. The pressure, and so the fit, is the synthetic beat's: Piso within
    // 0.5 mmHg of 150. No end-systolic point is invented at (0, 0).
    SyntheticBeat beat;
    beat.v.assign(SyntheticBeat::n, 40.0f);
    TavrinEvent loop;
    std::memset(&loop, 0, sizeof loop);
    loop.beatStartTick = 1000;
    LoopAnalysisParams params;
    params.endSystolicDetectionMode = 1;
    ComputeLoopHaemodynamics(LoopCycle{beat.p, beat.v, 1000.0, 1200.0, SyntheticBeat::dt},
                             params, loop, ExactDerivatives());
    EXPECT_NEAR(loop.piso, 150.0, 0.5);
    for (double value : {loop.pes, loop.ves, loop.espvr})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), 0x7FF8600000000000u);
    EXPECT_EQ(loop.endSystolicIndex, 0);
    EXPECT_EQ(loop.endSystolicTick, 0);
}

TEST(IsovolumicSineModelTest, AFailedModelStoresNothingOfTheEndSystole)
{
    const SyntheticBeat beat;
    const std::deque<float> flat(50, 10.0f);
    const std::deque<float> flatVolume(50, 30.0f);
    struct Case {
        const std::deque<float>& p;
        const std::deque<float>& v;
        const DerivativeFilter& filter;
    };
    const ExactDerivatives exact;
    const FailingDerivatives failing;
    const HostDerivativeFilter host;
    const std::deque<float> two = {1.0f, 2.0f};
    // A flat pressure has no rise before a fall; a filter that fails gives nothing to work
    // with; two samples are too few.
    const Case cases[] = {{flat, flatVolume, host}, {beat.p, beat.v, failing}, {two, two, exact}};
    for (const Case& c : cases) {
        TavrinEvent loop;
        std::memset(&loop, 0, sizeof loop);
        LoopAnalysisParams params;
        params.endSystolicDetectionMode = 1;
        ComputeLoopHaemodynamics(LoopCycle{c.p, c.v, 0.0, static_cast<double>(c.p.size()), 0.001},
                                 params, loop, c.filter);
        for (double value : {loop.pes, loop.ves, loop.piso, loop.espvr})
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), 0x7FF8600000000000u);
        EXPECT_EQ(loop.endSystolicIndex, 0);
        EXPECT_EQ(loop.endSystolicTick, 0);
        EXPECT_EQ(loop.state, LoopIncluded);
    }
}

// Derivatives laid down by hand, so that every stretch boundary is known.
class GivenDerivatives : public DerivativeFilter {
public:
    std::vector<float> d1, d2;

    bool Derive(const std::deque<float>&, std::int32_t, std::int32_t order, double,
                std::vector<float>& output) const override
    {
        output = order == 1 ? d1 : d2;
        return true;
    }
};

TEST(IsovolumicSineModelTest, TheContractionStretchEndsAtTheSteepestRiseWhenItsD2AlreadyRises)
{
    // Pressure on the synthetic beat's sine (peak 150 mmHg at sample 80), except sample 55,
    // raised 30 mmHg. The derivatives: D1 peaks at 50 and bottoms at 110; D2 rises into 50
    // (0 -> 1), falls to -9 at 59 and rises again at 60. The contraction stretch therefore ends
    // at 50 itself, not at 60, and sample 55 is not fitted. Stretches: kc = 25 (D1 <= 2),
    // kb = 100 (smallest D2 while D1 < 0), kr = 135 (D1 >= -2), kb' = 110 (imin; p[109] lies
    // above p[50] = 77.5), m = min(25, 25) / 4 = 6: contraction [25, 50], relaxation
    // [110, 116], all on the sine, so the fit is the sine itself: Piso = 5 + 145 = 150.
    SyntheticBeat beat;
    beat.p[55] += 30.0f;
    GivenDerivatives given;
    given.d1.assign(SyntheticBeat::n, 0.0f);
    given.d2.assign(SyntheticBeat::n, 0.0f);
    for (int k = 26; k <= 80; ++k)
        given.d1[k] = 5.0f;
    given.d1[25] = 1.0f;
    given.d1[50] = 10.0f;
    for (int k = 81; k <= 134; ++k)
        given.d1[k] = -5.0f;
    given.d1[110] = -10.0f;
    given.d2[50] = 1.0f;
    for (int k = 51; k <= 59; ++k)
        given.d2[k] = static_cast<float>(50 - k);
    given.d2[100] = -50.0f;

    const auto result = FitIsovolumicSine(beat.p, beat.v, SyntheticBeat::dt, given);
    ASSERT_TRUE(result);
    EXPECT_NEAR(result->piso, 150.0, 0.01);
}

TEST(SineFitterTest, FitsASineExactlyAndKeepsTheFrequencyWithinItsBound)
{
    std::vector<double> x, y;
    for (int i = 0; i < 40; ++i) {
        x.push_back(i);
        y.push_back(50.0 + 40.0 * std::sin(0.1 * i - 1.0));
    }
    std::array<double, 4> params = {45.0, 35.0, 0.09, -0.9};
    ASSERT_TRUE(FitSine(params, x, y));
    EXPECT_NEAR(params[0], 50.0, 1e-6);
    EXPECT_NEAR(params[1], 40.0, 1e-6);
    EXPECT_NEAR(params[2], 0.1, 1e-9);
    EXPECT_NEAR(params[3], -1.0, 1e-7);

    // Starting at 0.05, the frequency may rise to 0.075 and no further.
    params = {45.0, 35.0, 0.05, -0.9};
    FitSine(params, x, y);
    EXPECT_LE(params[2], 1.5 * 0.05);
}

TEST(SineFitterTest, RefusedInputIsNoFitAndKeepsTheStartingValues)
{
    const std::array<double, 4> start = {1.0, 2.0, 0.5, -0.4};
    std::array<double, 4> params = start;
    // Three points for four parameters.
    EXPECT_FALSE(FitSine(params, {0, 1, 2}, {1, 2, 3}));
    EXPECT_EQ(params, start);
    EXPECT_FALSE(FitSine(params, {0, 1, 2, 3, 4}, {1, 2, 3}));
    EXPECT_EQ(params, start);
    const std::vector<double> weights = {1, 1};
    EXPECT_FALSE(FitSine(params, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, &weights));
    EXPECT_EQ(params, start);
}

}  // namespace
}  // namespace Tavrin
