#include "analysis/loop_haemodynamics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace Tavrin {
namespace {

constexpr std::uint64_t UnsetBits = 0x7FF8600000000000;

std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// A record as the analyzer hands it over: filled with a pattern that shows every field left
// alone, the head and the beat-start tick set.
TavrinEvent FreshLoop(std::int32_t beatStartTick = 100)
{
    TavrinEvent loop;
    std::memset(&loop, 0x5A, sizeof loop);
    loop.tick = beatStartTick;
    loop.fraction = 0.0f;
    loop.beatStartTick = beatStartTick;
    return loop;
}

struct Signals {
    std::deque<float> p;
    std::deque<float> v;
};

// The straight edges between consecutive (volume, pressure) corners, `perEdge` samples each,
// every edge starting at its corner; the last corner is where the next cycle begins.
Signals Polygon(const std::vector<std::pair<double, double>>& corners, int perEdge)
{
    Signals s;
    for (std::size_t c = 0; c + 1 < corners.size(); ++c) {
        for (int i = 0; i < perEdge; ++i) {
            const double f = static_cast<double>(i) / perEdge;
            s.v.push_back(static_cast<float>(corners[c].first +
                                             f * (corners[c + 1].first - corners[c].first)));
            s.p.push_back(static_cast<float>(corners[c].second +
                                             f * (corners[c + 1].second - corners[c].second)));
        }
    }
    return s;
}

// Counter-clockwise in the volume-pressure plane: contraction up the right side at 30 uL,
// ejection along the top at 110 mmHg, relaxation down the left side at 10 uL, filling along
// the bottom at 10 mmHg.
const std::vector<std::pair<double, double>> Rectangle = {
    {30, 10}, {30, 110}, {10, 110}, {10, 10}, {30, 10}};

LoopCycle Cycle(const Signals& s, double dt = 0.001, double start = 100.0)
{
    return LoopCycle{s.p, s.v, start, start + static_cast<double>(s.p.size()), dt};
}

TEST(LoopHaemodynamicsTest, ARectangularLoopGivesItsAreaExtremesAndEndSystole)
{
    const Signals s = Polygon(Rectangle, 10);
    TavrinEvent loop = FreshLoop();
    LoopAnalysisParams params;
    params.strokeVolumeMode = 1;
    params.ejectionFractionMethod = 1;
    ComputeLoopHaemodynamics(Cycle(s), params, loop);

    EXPECT_DOUBLE_EQ(loop.sw, 100.0 * 20.0);
    EXPECT_EQ(loop.pmax, 110);
    EXPECT_EQ(loop.pmin, 10);
    EXPECT_EQ(loop.vmax, 30);
    EXPECT_EQ(loop.vmin, 10);
    // Ties keep the earliest sample: Pmax first at the top-right corner, Pmin at the start.
    EXPECT_EQ(loop.pmaxIndex, 10);
    EXPECT_EQ(loop.pminIndex, 0);
    // 40 samples: the sides 10 samples of 10..100 and 110..20 average 55 and 65, the top 110,
    // the bottom 10.
    EXPECT_DOUBLE_EQ(loop.pmean, (550.0 + 1100.0 + 650.0 + 100.0) / 40.0);
    EXPECT_EQ(loop.ped, 10);
    EXPECT_EQ(loop.ved, 30);
    // Largest P/V: 110 / 10 first reached at the top-left corner, sample 20.
    EXPECT_EQ(loop.endSystolicIndex, 20);
    EXPECT_EQ(loop.endSystolicTick, 120);
    EXPECT_EQ(loop.pes, 110);
    EXPECT_EQ(loop.ves, 10);
    EXPECT_EQ(BitsOf(loop.piso), UnsetBits);
    EXPECT_EQ(BitsOf(loop.espvr), UnsetBits);
    EXPECT_EQ(loop.endTick, 140);
    EXPECT_EQ(loop.edIndex, 0);
    EXPECT_EQ(loop.state, LoopIncluded);
    EXPECT_DOUBLE_EQ(loop.sv, 20.0);
    EXPECT_DOUBLE_EQ(loop.ef, 20.0 / 30.0 * 100.0);
    // Every pressure step is 10 mmHg per ms up the contraction and down the relaxation; the
    // first sample takes the forward difference, so it holds dP/dt max.
    EXPECT_NEAR(loop.dpdtMax, 10000.0, 1e-2);
    EXPECT_NEAR(loop.dpdtMin, -10000.0, 1e-2);
    EXPECT_EQ(loop.dpdtMaxIndex, 0);
    EXPECT_EQ(loop.vAtDpdtMax, 30);
    EXPECT_EQ(loop.pAtDpdtMax, 10);
    // The first fall is sample 21 (110 to 100 at 10 uL); volumes fall 2 uL per ms on the top
    // edge and rise 2 uL per ms on the bottom.
    EXPECT_EQ(loop.vAtDpdtMin, 10);
    EXPECT_NEAR(loop.dvdtMax, 2000.0, 1e-3);
    EXPECT_NEAR(loop.dvdtMin, -2000.0, 1e-3);
    EXPECT_EQ(loop.pAtDvdtMax, 10);
    // p · dV/dt is largest where the bottom edge fills: 10 mmHg · 2000 uL/s.
    EXPECT_NEAR(loop.powMax, 20000.0, 1e-2);
}

TEST(LoopHaemodynamicsTest, NoEjectionFractionForALoopWhoseVolumeFallsToZeroOrBelow)
{
    // The rectangle (30 to 10 uL, SV 20 by either mode) less a parallel volume: once its least
    // volume is 0 or below, SV over V@dP/dt max (or Ved), both its right side, would be 100 %
    // or more, or negative; just above 0 it is still a fraction.
    struct Case {
        double less;
        double ef;  // NaN: none
    };
    const Case cases[] = {
        {0.0, 20.0 / 30.0 * 100},
        {9.5, 20.0 / 20.5 * 100},
        {10.0, NAN},
        {20.0, NAN},
        {50.0, NAN},
    };
    for (const Case& c : cases)
        for (const std::int32_t svMode : {0, 1})
            for (const std::int32_t efMethod : {0, 1}) {
                std::vector<std::pair<double, double>> corners = Rectangle;
                for (auto& corner : corners) corner.first -= c.less;
                const Signals s = Polygon(corners, 10);
                LoopAnalysisParams params;
                params.strokeVolumeMode = svMode;
                params.ejectionFractionMethod = efMethod;
                TavrinEvent loop = FreshLoop();
                ComputeLoopHaemodynamics(Cycle(s), params, loop);
                // The volumes are float samples: 1e-4 % is far above their rounding at 50 uL.
                EXPECT_NEAR(loop.sv, 20.0, 1e-4) << c.less << svMode << efMethod;
                if (std::isnan(c.ef))
                    EXPECT_EQ(BitsOf(loop.ef), UnsetBits) << c.less << svMode << efMethod;
                else
                    EXPECT_NEAR(loop.ef, c.ef, 1e-4) << c.less << svMode << efMethod;
            }
}

TEST(LoopHaemodynamicsTest, StrokeWorkIsNegativeForALoopRunClockwise)
{
    std::vector<std::pair<double, double>> clockwise(Rectangle.rbegin(), Rectangle.rend());
    const Signals s = Polygon(clockwise, 10);
    TavrinEvent loop = FreshLoop();
    ComputeLoopHaemodynamics(Cycle(s), {}, loop);
    EXPECT_DOUBLE_EQ(loop.sw, -2000.0);
}

TEST(LoopHaemodynamicsTest, StrokeVolumeAndEjectionFractionInEachMode)
{
    // The rectangle, but filling overshoots to 34 uL and settles back to 30 before the next
    // beat: Vmax - Vmin = 24, while the isovolumic phases still say 30 - 10 = 20.
    const Signals s = Polygon({{30, 10}, {30, 110}, {10, 110}, {10, 10}, {34, 10}, {30, 10}}, 10);
    const double dpdtMaxVolume = 30.0;  // the first sample
    struct Case {
        std::int32_t svMode;
        std::int32_t efMethod;
        double sv;
        double ef;
    };
    const Case cases[] = {
        {0, 0, 20.0, 20.0 / dpdtMaxVolume * 100},
        {0, 1, 20.0, 20.0 / 30.0 * 100},
        {1, 0, 24.0, 24.0 / dpdtMaxVolume * 100},
        {1, 1, 24.0, 24.0 / 30.0 * 100},
    };
    for (const Case& c : cases) {
        LoopAnalysisParams params;
        params.strokeVolumeMode = c.svMode;
        params.ejectionFractionMethod = c.efMethod;
        TavrinEvent loop = FreshLoop();
        ComputeLoopHaemodynamics(Cycle(s), params, loop);
        EXPECT_NEAR(loop.sv, c.sv, 1e-5) << c.svMode << c.efMethod;
        EXPECT_NEAR(loop.ef, c.ef, 1e-4) << c.svMode << c.efMethod;
        if (c.svMode == 0) {
            EXPECT_NEAR(loop.edvAvg, 30.0, 1e-5);
            EXPECT_NEAR(loop.esvAvg, 10.0, 1e-5);
        } else {
            EXPECT_EQ(BitsOf(loop.edvAvg), UnsetBits);
            EXPECT_EQ(BitsOf(loop.esvAvg), UnsetBits);
        }
    }
}

TEST(LoopHaemodynamicsTest, EndSystolicAverageScansDownFromThePressureMinimumAfterThePeak)
{
    // Relaxation 110 -> 5 mmHg at 10 uL (10.5 mmHg per sample, samples 20-29), the minimum
    // 5 mmHg at sample 30, after the peak at 10; late filling then climbs to 41 mmHg at
    // sample 39. a = 5 + 105/3 = 40, b = 5 + 2*105/3 = 75. From the minimum down, the first
    // pressure above a is sample 26 (47), then above b sample 23 (78.5): ESVavg = 10. Scanning
    // from the cycle's last sample instead would take the filling (41 > a) into the average.
    // EDVavg: dP/dt max 10000 mmHg/s at sample 0, w = trunc(50 * 0.03) = 1, samples 0 and 1
    // at 30 uL.
    const Signals s = Polygon({{30, 10}, {30, 110}, {10, 110}, {10, 5}, {30, 45}}, 10);
    TavrinEvent loop = FreshLoop();
    ComputeLoopHaemodynamics(Cycle(s), {}, loop);
    EXPECT_EQ(loop.pminIndex, 30);
    EXPECT_NEAR(loop.esvAvg, 10.0, 1e-5);
    EXPECT_NEAR(loop.edvAvg, 30.0, 1e-5);
    EXPECT_NEAR(loop.sv, 20.0, 1e-5);
}

TEST(LoopHaemodynamicsTest, HeartRateComesFromTheExactEventPositions)
{
    const Signals s = Polygon(Rectangle, 30);
    TavrinEvent loop = FreshLoop();
    ComputeLoopHaemodynamics(LoopCycle{s.p, s.v, 100.3, 220.55, 0.004}, {}, loop);
    EXPECT_DOUBLE_EQ(loop.hr, 60.0 / (120.25 * 0.004));
    EXPECT_EQ(loop.state, LoopIncluded);

    // No next event, no sample interval or no period: no heart rate and the state as it was.
    const LoopCycle noRate[] = {{s.p, s.v, 100.0, -1.0, 0.004},
                                {s.p, s.v, 100.0, 220.0, 0.0},
                                {s.p, s.v, 100.0, 100.0, 0.004}};
    for (const LoopCycle& cycle : noRate) {
        loop = FreshLoop();
        ComputeLoopHaemodynamics(cycle, {}, loop);
        EXPECT_EQ(BitsOf(loop.hr), UnsetBits);
        EXPECT_EQ(loop.state, 0x5A5A5A5A);
    }
}

// Pressure rising to a peak in 5 samples, then dropping to `decay` (t in s) and following it
// to the end of the cycle. The drop makes the first decay sample the steepest central
// difference, so that the fit window starts where the decay's t = 0 is.
template <class Decay>
Signals Relaxation(Decay decay, double dt, int samples)
{
    Signals s;
    const double peak = 2.0 * decay(0.0) - 5.0;
    for (int i = 0; i < 5; ++i) {
        s.p.push_back(static_cast<float>(5.0 + (peak - 5.0) * i / 4.0));
        s.v.push_back(30.0f);
    }
    for (int i = 0; i < samples; ++i) {
        s.p.push_back(static_cast<float>(decay(i * dt)));
        s.v.push_back(10.0f);
    }
    return s;
}

TEST(LoopHaemodynamicsTest, TauOfEachRelaxationModelFromItsClosedForm)
{
    const double dt = 0.001;
    const double tau = 0.030;  // s
    const Signals pure = Relaxation([&](double t) { return 100.0 * std::exp(-t / tau); },
                                    dt, 150);
    const Signals offset = Relaxation(
        [&](double t) { return 100.0 * std::exp(-t / tau) + 4.0; }, dt, 150);
    const Signals logistic = Relaxation(
        [&](double t) { return 100.0 / (std::exp(t / tau) + 1.0) + 4.0; }, dt, 150);
    struct Case {
        std::int32_t tauType;
        const Signals& s;
    };
    // Float samples carry 7 digits; the fitted time constants agree with 30 ms to well within
    // 0.01 ms.
    const Case cases[] = {{0, pure}, {1, pure}, {1, offset}, {2, logistic}};
    for (const Case& c : cases) {
        LoopAnalysisParams params;
        params.tauType = c.tauType;
        TavrinEvent loop = FreshLoop();
        ComputeLoopHaemodynamics(Cycle(c.s, dt), params, loop);
        EXPECT_NEAR(loop.tau, 30.0, 0.01) << c.tauType;
    }

    LoopAnalysisParams none;
    none.tauType = 3;
    TavrinEvent loop = FreshLoop();
    ComputeLoopHaemodynamics(Cycle(pure, dt), none, loop);
    EXPECT_EQ(BitsOf(loop.tau), UnsetBits);

    // The steepest fall at sample 3 runs on while the central differences stay negative: two
    // samples are too few to fit, three are enough.
    const std::deque<float> volume(8, 20.0f);
    const std::deque<float> twoFalling = {10, 50, 100, 90, 80, 85, 130, 140};
    const std::deque<float> threeFalling = {10, 50, 100, 90, 80, 70, 69, 130};
    loop = FreshLoop();
    ComputeLoopHaemodynamics(LoopCycle{twoFalling, volume, 0.0, 8.0, dt}, {}, loop);
    EXPECT_EQ(BitsOf(loop.tau), UnsetBits);
    loop = FreshLoop();
    ComputeLoopHaemodynamics(LoopCycle{threeFalling, volume, 0.0, 8.0, dt}, {}, loop);
    EXPECT_TRUE(std::isfinite(loop.tau));
}

TEST(LoopHaemodynamicsTest, ACycleTooShortToDifferenceReportsNoDerivativeValues)
{
    // A full cycle first, so that any value kept from it would show.
    const Signals full = Polygon(Rectangle, 10);
    const Signals shorts[] = {{{20.0f, 40.0f}, {30.0f, 28.0f}}, {{20.0f}, {30.0f}}};
    for (std::int32_t svMode : {0, 1}) {
        for (const Signals& s : shorts) {
            LoopAnalysisParams params;
            params.strokeVolumeMode = svMode;
            params.ejectionFractionMethod = 0;
            TavrinEvent loop = FreshLoop();
            ComputeLoopHaemodynamics(Cycle(full), params, loop);
            ComputeLoopHaemodynamics(Cycle(s), params, loop);
            for (double value : {loop.powMax, loop.dpdtMax, loop.dpdtMin, loop.dvdtMax,
                                 loop.dvdtMin, loop.vAtDpdtMax, loop.vAtDpdtMin,
                                 loop.pAtDvdtMax, loop.pAtDpdtMax, loop.edvAvg, loop.ef, loop.tau})
                EXPECT_EQ(BitsOf(value), UnsetBits) << s.p.size();
            EXPECT_EQ(loop.dpdtMaxIndex, -1);
            if (svMode == 0)
                EXPECT_EQ(BitsOf(loop.sv), UnsetBits);
            else
                EXPECT_EQ(loop.sv, s.v.size() == 2 ? 2.0 : 0.0);
            EXPECT_EQ(loop.pmax, s.p.back());
            EXPECT_EQ(loop.ped, 20.0);
            EXPECT_EQ(loop.endTick, 100 + static_cast<std::int32_t>(s.p.size()));
        }
    }

    // Method 1 still has an ejection fraction when the stroke volume is known.
    LoopAnalysisParams byVolumes;
    byVolumes.strokeVolumeMode = 1;
    byVolumes.ejectionFractionMethod = 1;
    TavrinEvent loop = FreshLoop();
    ComputeLoopHaemodynamics(Cycle(shorts[0]), byVolumes, loop);
    EXPECT_DOUBLE_EQ(loop.ef, 2.0 / 30.0 * 100.0);
}

TEST(LoopHaemodynamicsTest, NoSampleIntervalMeansNoDerivativesNoRateAndNoTau)
{
    const Signals s = Polygon(Rectangle, 10);
    for (double dt : {0.0, -0.001}) {
        TavrinEvent loop = FreshLoop();
        ComputeLoopHaemodynamics(Cycle(s, dt), {}, loop);
        for (double value : {loop.hr, loop.dpdtMax, loop.powMax, loop.sv, loop.ef, loop.tau})
            EXPECT_EQ(BitsOf(value), UnsetBits);
        EXPECT_EQ(loop.dpdtMaxIndex, -1);
        EXPECT_DOUBLE_EQ(loop.sw, 2000.0);
        EXPECT_EQ(loop.state, 0x5A5A5A5A);
    }
}

TEST(LoopHaemodynamicsTest, ExtremesThatNoSampleReachedAreUnset)
{
    // A volume channel with no values (NaN throughout) under the rectangle's pressures: no
    // volume ever replaces the trackers' starting -DBL_MAX and DBL_MAX, so Vmax, Vmin and their
    // difference are unset, not -DBL_MAX, DBL_MAX and -inf; the pressures still have theirs.
    Signals s = Polygon(Rectangle, 10);
    for (float& volume : s.v)
        volume = std::numeric_limits<float>::quiet_NaN();
    LoopAnalysisParams params;
    params.strokeVolumeMode = 1;
    params.ejectionFractionMethod = 1;
    TavrinEvent loop = FreshLoop();
    ComputeLoopHaemodynamics(Cycle(s), params, loop);
    for (double value : {loop.vmax, loop.vmin, loop.sv, loop.ef, loop.pes, loop.ves})
        EXPECT_EQ(BitsOf(value), UnsetBits);
    EXPECT_EQ(loop.pmax, 110);
    EXPECT_EQ(loop.pmin, 10);

    // Likewise a pressure channel with no values: Pmax and Pmin unset.
    s = Polygon(Rectangle, 10);
    for (float& pressure : s.p)
        pressure = std::numeric_limits<float>::quiet_NaN();
    loop = FreshLoop();
    ComputeLoopHaemodynamics(Cycle(s), params, loop);
    EXPECT_EQ(BitsOf(loop.pmax), UnsetBits);
    EXPECT_EQ(BitsOf(loop.pmin), UnsetBits);
    EXPECT_EQ(loop.vmax, 30);
    EXPECT_EQ(loop.vmin, 10);
}

TEST(LoopHaemodynamicsTest, AnEmptyCycleLeavesTheRecordAsItWas)
{
    const std::deque<float> none;
    TavrinEvent loop = FreshLoop();
    const TavrinEvent before = loop;
    ComputeLoopHaemodynamics(LoopCycle{none, none, 100.0, 200.0, 0.001}, {}, loop);
    EXPECT_EQ(std::memcmp(&loop, &before, sizeof loop), 0);
}

TEST(LoopHaemodynamicsTest, AVolumeBufferLongerThanThePressureBufferIsReadOnlyAsFarAsBoth)
{
    Signals s = Polygon(Rectangle, 10);
    s.v.insert(s.v.end(), 20, 1000.0f);
    TavrinEvent loop = FreshLoop();
    LoopAnalysisParams params;
    params.strokeVolumeMode = 1;
    ComputeLoopHaemodynamics(Cycle(s), params, loop);
    EXPECT_DOUBLE_EQ(loop.sw, 2000.0);
    EXPECT_EQ(loop.vmax, 30);
    EXPECT_EQ(loop.endTick, 140);
}

}  // namespace
}  // namespace Tavrin
