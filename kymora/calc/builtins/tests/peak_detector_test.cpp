#include "kymora/calc/builtins/peak_detector.h"

#include "kymora/calc/builtins/random_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <numbers>
#include <vector>

namespace kymora::calc {
namespace {

std::vector<PeakEvent> detect(const std::vector<float>& samples, double height,
                              double min_period_ticks = 0, std::int32_t width = 0)
{
    PeakDetector detector(height, min_period_ticks, width);
    std::vector<PeakEvent> events;
    for (float x : samples)
        detector.push(x, events);
    detector.finish(events);
    return events;
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct HysteresisCase {
    const char* name;
    std::vector<float> samples;
    double height;
    double min_period_ticks;
    std::vector<PeakEvent> expected;
};

class PeakDetectorHysteresis : public ::testing::TestWithParam<HysteresisCase> {};

TEST_P(PeakDetectorHysteresis, FindsTheExpectedPeaks)
{
    const auto& c = GetParam();
    EXPECT_EQ(detect(c.samples, c.height, c.min_period_ticks), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeakDetectorHysteresis,
    ::testing::Values(
        HysteresisCase{"rise and fall of the height", {0, 1, 2, 5, 3, 0}, 5, 0, {{3, 5}}},
        HysteresisCase{"fall one short", {0, 5, 1}, 5, 0, {}},
        HysteresisCase{"rise one short", {1, 5, 0}, 5, 0, {}},
        HysteresisCase{"a ripple below the height is not a peak",
                       {0, 10, 7, 9, 0, 10, 0}, 5, 0, {{1, 10}, {5, 10}}},
        HysteresisCase{"the first of a plateau", {0, 4, 4, 4, 0}, 3, 0, {{1, 4}}},
        HysteresisCase{"the rise counts from the lowest point since the last peak",
                       {0, 9, 0, 3, -2, 3, 6, -3}, 8, 0, {{1, 9}, {6, 6}}},
        HysteresisCase{"a flat signal has no peaks at height 0", {2, 2, 2, 2}, 0, 0, {}},
        HysteresisCase{"height 0 takes every strict maximum", {0, 1, 0, 2, 0}, 0, 0,
                       {{1, 1}, {3, 2}}},
        HysteresisCase{"NaN samples are skipped", {0, nan, 6, nan, nan, 0, nan}, 5, 0, {{2, 6}}},
        HysteresisCase{"an unfinished peak at the end is no peak", {0, 6, 0, 6}, 5, 0, {{1, 6}}},
        HysteresisCase{"closer than the period keeps the higher",
                       {0, 6, 0, 8, 0, 7, 0}, 5, 3, {{3, 8}}},
        HysteresisCase{"closer than the period, a tie keeps the earlier",
                       {0, 6, 0, 6, 0}, 5, 3, {{1, 6}}},
        HysteresisCase{"the period apart keeps both", {0, 6, 0, 8, 0}, 5, 2, {{1, 6}, {3, 8}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A peak is reported only when later samples cannot change it: at the sample that confirms it
// without a period, and once the period has passed with one.
TEST(PeakDetector, ReportsAPeakOnceItIsFinal)
{
    const std::vector<float> samples{0, 6, 0, 0, 0, 0, 0, 0};
    for (double period : {0.0, 4.0}) {
        PeakDetector detector(5, period, 0);
        std::vector<PeakEvent> events;
        int reported_at = -1;
        for (std::size_t i = 0; i < samples.size() && reported_at < 0; ++i) {
            detector.push(samples[i], events);
            if (!events.empty())
                reported_at = static_cast<int>(i);
        }
        // Confirmed by the fall at tick 2; with a period of 4 ticks a higher peak at tick 4
        // would still replace it.
        EXPECT_EQ(reported_at, period == 0 ? 2 : 4) << "period " << period;
    }
}

// With a width the search runs on the moving average and marks the largest raw sample near it.
TEST(PeakDetector, MarksTheRawMaximumNearTheSmoothedPeak)
{
    // A broad hump with one narrow spike beside its top, and an isolated spike far away that
    // the average flattens below the height.
    std::vector<float> samples(400, 0.0f);
    for (int i = 100; i < 200; ++i)
        samples[i] = static_cast<float>(10 * std::sin(std::numbers::pi * (i - 100) / 100.0));
    samples[155] = 14;
    samples[300] = 30;
    const auto events = detect(samples, 5, 0, 21);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].tick, 155);
    EXPECT_EQ(events[0].value, 14.0);
    // Without smoothing both spikes are peaks of their own.
    EXPECT_EQ(detect(samples, 5).size(), 2u);
}

// The same record in blocks, and from a checkpoint copied mid-record, gives the one-pass events.
TEST(PeakDetector, CheckpointsResumeTheSamePass)
{
    std::vector<float> samples(20000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(std::sin(i * 0.01) + random_value(3, 0, int(i)));
    const auto whole = detect(samples, 0.1, 50, 120);
    ASSERT_GT(whole.size(), 20u);

    PeakDetector detector(0.1, 50, 120);
    std::vector<PeakEvent> before, after;
    for (std::size_t i = 0; i < 7777; ++i)
        detector.push(samples[i], before);
    PeakDetector resumed = detector;
    for (std::size_t i = 7777; i < samples.size(); ++i)
        resumed.push(samples[i], after);
    resumed.finish(after);
    before.insert(before.end(), after.begin(), after.end());
    EXPECT_EQ(before, whole);
}

// Blocks of any size carry the window's running sum and maximum from one block to the next:
// the events are those of a sample-by-sample pass, for odd and even widths, NaN gaps, plateaus
// and a checkpoint copied between blocks.
TEST(PeakDetector, BlocksOfAnySizeGiveTheSamplePass)
{
    std::vector<float> samples(5000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::round(4 * static_cast<float>(std::sin(i * 0.03) + random_value(5, 0, int(i)))) / 4;
    for (std::size_t i = 700; i < 760; ++i)
        samples[i] = nan;
    samples[2000] = nan;
    for (std::int32_t width : {0, 2, 3, 4, 21, 120}) {
        const auto whole = detect(samples, 0.5, 10, width);
        ASSERT_GT(whole.size(), 10u) << width;
        for (std::size_t block : {2u, 3u, 7u, 64u, 1000u, 5000u}) {
            PeakDetector detector(0.5, 10, width);
            std::vector<PeakEvent> events;
            for (std::size_t i = 0; i < samples.size(); i += block) {
                const std::size_t n = std::min(block, samples.size() - i);
                detector.push(std::span<const float>(samples.data() + i, n), events);
                if (i == 2 * block)
                    detector = PeakDetector(detector);
            }
            detector.finish(events);
            EXPECT_EQ(events, whole) << "width " << width << ", blocks of " << block;
        }
    }
}

}  // namespace
}  // namespace kymora::calc
