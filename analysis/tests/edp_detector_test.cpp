#include "detector_harness.h"
#include "detector_sources.h"
#include "memory_sources.h"

#include "analysis/detector_class_objects.h"
#include "analysis/edp_detector.h"
#include "analysis/float_ex_wrapper.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavrin_test {
namespace {

using EEH3::EndTick;
using Tavrin::TavrinEdpEvent;

// The pressure detector on a sample stream and a peak stream over the same data.
struct EdpRun {
    explicit EdpRun(std::shared_ptr<GrowingData> data, const wchar_t* settings = L"0\t20", bool clonable = true,
                    ULONG flags = 0)
        : detector(Tavrin::PVEdpDetClass(), settings)
    {
        samples.Attach(SharedFloatSource::Create(data, clonable));
        peaks.Attach(SharedEventSource::Create(data));
        detector.Start({samples.Get(), peaks.Get()}, flags);
    }

    Detector detector;
    ComPtr<IEnumFloatEx> samples;
    ComPtr<IEnumEventEx> peaks;
};

// The trough search runs over the cursor's buffered blocks: it finds the first lowest sample
// of [from, end) and leaves the cursor, and the source behind it, as a walk of one Next() per
// sample does, across block boundaries, at an end limit and past the source's end, with ties
// and NaN samples (a NaN at the start is a minimum nothing goes below).
TEST(EdpDetectorTest, TheTroughSearchLeavesItsCursorAsAWalkSampleBySampleDoes)
{
    std::vector<float> samples(3000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>((i * 7919) % 997 % 50);
    samples[1023] = std::numeric_limits<float>::quiet_NaN();
    samples[2100] = std::numeric_limits<float>::quiet_NaN();
    const auto walk = [](EEH3::FloatExWrapper& cursor, LONG from, LONG end) {
        cursor.SeekTo(from);
        if (!cursor.IsValid())
            return false;
        float minimum = cursor.Value();
        LONG minimumTick = cursor.Position();
        for (bool valid = cursor.Next(); valid && cursor.Position() < end; valid = cursor.Next()) {
            if (cursor.Value() < minimum) {
                minimum = cursor.Value();
                minimumTick = cursor.Position();
            }
        }
        cursor.SeekTo(minimumTick);
        return cursor.IsValid();
    };
    for (LONG limit : {EndTick, LONG{2500}}) {
        for (LONG from : {0, 5, 1000, 1023, 1024, 2000, 2100, 2990}) {
            for (LONG length : {1, 24, 25, 1100, 3000}) {
                SCOPED_TRACE(testing::Message() << limit << " " << from << " " << length);
                ComPtr<VectorFloatSource> mine, theirs;
                mine.Attach(VectorFloatSource::Create(samples));
                theirs.Attach(VectorFloatSource::Create(samples));
                EEH3::FloatExWrapper searched(mine.Get()), walked(theirs.Get());
                searched.SetEndLimit(limit);
                walked.SetEndLimit(limit);
                const bool found = Tavrin::EdpEnumerator::TroughSearch(searched, from, from + length);
                ASSERT_EQ(found, walk(walked, from, from + length));
                EXPECT_EQ(searched.Position(), walked.Position());
                EXPECT_EQ(searched.Finished(), walked.Finished());
                EXPECT_EQ(searched.Ended(), walked.Ended());
                if (found) {
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(searched.Value()),
                              std::bit_cast<std::uint32_t>(walked.Value()));
                }
                EXPECT_EQ(mine->reads, theirs->reads);
                EXPECT_EQ(mine->skips, theirs->skips);
                EXPECT_EQ(mine->delivered, theirs->delivered);
                // Both go on alike.
                EXPECT_EQ(searched.Next(), walked.Next());
                EXPECT_EQ(searched.Position(), walked.Position());
            }
        }
    }
}

TEST(EdpDetectorTest, GivesEachBeatsFootWithItsPressureAndItsPeakUnchanged)
{
    const BeatTrain train(6, 100, 50, 700);
    auto data = GrowingData::Whole(train.samples, train.peaks);
    data->events[2].fraction = 0.25f;
    EdpRun run(data);
    HRESULT last = S_OK;
    const auto points = run.detector.ReadAll<TavrinEdpEvent>(16, EndTick, &last);
    EXPECT_EQ(last, S_FALSE);
    EXPECT_EQ(run.detector.Position(), EndTick);
    ASSERT_EQ(Ticks(points), train.edTicks);
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_EQ(points[k].fraction, 0.0f);
        EXPECT_EQ(points[k].value, 0.0);
        EXPECT_EQ(points[k].peakTick, data->events[k].tick);
        EXPECT_EQ(points[k].peakFraction, data->events[k].fraction);
        EXPECT_EQ(points[k].peakValue, data->events[k].value);
    }
}

// The first beat's trough is a strict minimum at the first sample of its interval: its true
// tick and value are reported (by hand: a straight rise from the trough at tick 2 meets its
// horizontal baseline there, see EdpCornerTest).
TEST(EdpDetectorTest, AStrictTroughAtTheIntervalStartIsReportedAtItsOwnTick)
{
    std::vector<float> samples{10, 5, 0, 20, 40, 60, 80, 100, 50, 30};
    auto data = GrowingData::Whole(samples, {VSKEventBase{7, 0.0f, 100.0}});
    EdpRun run(data);
    const auto points = run.detector.ReadAll<TavrinEdpEvent>();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].tick, 2);
    EXPECT_EQ(points[0].value, 0.0);

    auto source = ComPtr<IEnumFloatEx>();
    source.Attach(SharedFloatSource::Create(GrowingData::Whole({4, 1, 3, 2, 5}, {})));
    EEH3::FloatExWrapper cursor(source.Get());
    ASSERT_TRUE(Tavrin::EdpEnumerator::TroughSearch(cursor, 1, 5));
    EXPECT_EQ(cursor.Position(), 1);
    EXPECT_EQ(cursor.Value(), 1.0f);
}

// A peak that cannot be measured (here a second event on the same tick: no samples between
// it and its predecessor) gives no point; the next peak is measured from it.
TEST(EdpDetectorTest, ABeatWhoseCornerCannotBeFoundIsSkipped)
{
    const BeatTrain train(4, 100, 50, 500);
    auto events = train.peaks;
    events.insert(events.begin() + 2, events[1]);
    auto data = GrowingData::Whole(train.samples, events);
    EdpRun run(data);
    const auto points = run.detector.ReadAll<TavrinEdpEvent>(1);
    EXPECT_EQ(Ticks(points), train.edTicks);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[2].peakTick, train.peaks[2].tick);
}

// Without a second enumerator over the tick source cursor B is cursor A: same points.
TEST(EdpDetectorTest, ATickSourceThatGivesNoCopyServesBothCursors)
{
    const BeatTrain train(5, 120, 30, 700);
    EdpRun run(GrowingData::Whole(train.samples, train.peaks), L"0\t20", false);
    EXPECT_EQ(Ticks(run.detector.ReadAll<TavrinEdpEvent>()), train.edTicks);
}

TEST(EdpDetectorTest, WithoutAnEventSourceItIsFinished)
{
    const BeatTrain train(3, 100, 50, 400);
    Detector detector(Tavrin::PVEdpDetClass(), L"0\t20");
    ComPtr<IEnumFloatEx> samples;
    samples.Attach(SharedFloatSource::Create(GrowingData::Whole(train.samples, {})));
    detector.Start({samples.Get()});
    HRESULT last = S_OK;
    EXPECT_TRUE(detector.ReadAll<TavrinEdpEvent>(4, EndTick, &last).empty());
    EXPECT_EQ(last, S_FALSE);
    EXPECT_EQ(detector.Position(), EndTick);
}

// Rules kept as they are: the minimum peak height is checked for the first peak only, and a
// non-finite peak value is passed over only while the first peak is looked for.
TEST(EdpDetectorTest, OnlyTheFirstPeakIsCheckedForHeightAndFiniteness)
{
    BeatTrain train(5, 100, 50, 600);
    // Beats 0 and 3 rise only to 10 (a peak at beat start + 11).
    for (int k : {0, 3}) {
        const LONG s = 50 + k * 100;
        for (LONG i = 11; i < 30; ++i)
            train.samples[static_cast<std::size_t>(s + i)] = i == 11 ? 10.0f : 0.0f;
        train.peaks[static_cast<std::size_t>(k)] = VSKEventBase{s + 11, 0.0f, 10.0};
    }
    auto events = train.peaks;
    events.insert(events.begin(), VSKEventBase{5, 0.0f, std::numeric_limits<double>::quiet_NaN()});
    events[3].value = std::numeric_limits<double>::infinity();
    EdpRun run(GrowingData::Whole(train.samples, events));
    const auto points = run.detector.ReadAll<TavrinEdpEvent>();
    // Beat 0 is too low to be the first; beat 3's low peak is accepted later (a straight
    // rise by 10 from its flat baseline: its corner, by the same geometry, at the trough).
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].tick, train.edTicks[1]);
    EXPECT_EQ(points[1].tick, train.edTicks[2]);
    EXPECT_TRUE(std::isinf(points[1].peakValue));
    EXPECT_EQ(points[2].peakTick, 50 + 3 * 100 + 11);
    EXPECT_EQ(points[3].tick, train.edTicks[4]);
}

// A peak beyond the limits while beats are being followed ends the record, even though its
// end-diastolic point lies inside them.
TEST(EdpDetectorTest, APeakOutsideTheLimitsEndsTheRecord)
{
    const BeatTrain train(5, 100, 50, 600);
    const LONG limitEnd = train.edTicks[3] + 5;  // between beat 3's foot and its peak
    std::wstring settings = L"0\t20\t0\t0\t0\t" + std::to_wstring(limitEnd);
    EdpRun run(GrowingData::Whole(train.samples, train.peaks), settings.c_str());
    HRESULT last = S_OK;
    const auto points = run.detector.ReadAll<TavrinEdpEvent>(16, EndTick, &last);
    EXPECT_EQ(Ticks(points), std::vector<LONG>(train.edTicks.begin(), train.edTicks.begin() + 3));
    EXPECT_EQ(last, S_FALSE);
}

TEST(EdpDetectorTest, SettingsTextKeepsTheMinimumPeakHeightAndTheLimits)
{
    Detector detector(Tavrin::PVEdpDetClass(), L"7\t12.5\t1\t200\t3\t9000");
    ComPtr<IVSKString> saved;
    ASSERT_EQ(detector.calc()->SaveSettings(saved.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(std::wstring(saved->GetText()), L"7\t12.5\t1\t200\t3\t9000");
}

}  // namespace
}  // namespace tavrin_test
