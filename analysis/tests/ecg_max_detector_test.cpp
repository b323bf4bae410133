/*
 * Checks two detectors over in-memory sources against records worked out from the input. EcgRun
 * feeds one of them the events of `rWaves`, which must come out one to one, cut only by the start
 * limit and the stop tick. The other is chained behind a pressure detector, so pulling its events
 * pulls that detector's records; it must hand on the peak stored in each of them.
 */
#include "detector_harness.h"
#include "detector_sources.h"
#include "memory_sources.h"

#include "analysis/detector_class_objects.h"

#include <gtest/gtest.h>

namespace tavrin_test {
namespace {

using EEH3::EndTick;
using Tavrin::MaxPointEvent;
using Tavrin::TavrinEdpEvent;

// Mixed signs and distinct fractions make a swapped or lost field show; the ticks lie inside the
// 400 samples of EcgRun.
const std::vector<VSKEventBase> rWaves{{40, 0.5f, 1.25}, {130, -0.25f, 1.5}, {220, 0.0f, -2.0}, {310, 0.125f, 1.0}};

// The last four numbers of the settings are start record, start tick, end record and end tick;
// with -1 in each nothing is cut off.
struct EcgRun {
    explicit EcgRun(const wchar_t* settings = L"0\t-1\t-1\t-1\t-1") : detector(Tavrin::PVEcgEdpDetClass(), settings)
    {
        source.Attach(SharedEventSource::Create(GrowingData::Whole(std::vector<float>(400), rWaves)));
        detector.Start({source.Get()});
    }
    Detector detector;
    ComPtr<IEnumEventEx> source;
};

TEST(EcgDetectorTest, PassesEveryEventThroughOneToOne)
{
    EcgRun run;
    HRESULT last = S_OK;
    const auto points = run.detector.ReadAll<TavrinEdpEvent>(3, EndTick, &last);
    EXPECT_EQ(last, S_FALSE);
    ASSERT_EQ(points.size(), rWaves.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        // An ECG event has no pressure peak behind it, so the three peak fields are expected as
        // zeros.
        const TavrinEdpEvent expected{rWaves[k].tick, rWaves[k].fraction, rWaves[k].value, 0, 0.0f, 0.0};
        EXPECT_TRUE(SameBytes(points[k], expected)) << k;
    }
}

TEST(EcgDetectorTest, SkipsEventsBeforeTheStartLimit)
{
    // The start tick is inclusive: 130 stays, 40 goes.
    EcgRun run(L"0\t0\t130\t-1\t-1");
    EXPECT_EQ(Ticks(run.detector.ReadAll<TavrinEdpEvent>()), (std::vector<LONG>{130, 220, 310}));
}

// An event on the stop tick is held and given by the next call.
TEST(EcgDetectorTest, HoldsAnEventAtTheStopTick)
{
    EcgRun run;
    EXPECT_EQ(Ticks(run.detector.ReadAll<TavrinEdpEvent>(4, 130)), (std::vector<LONG>{40}));
    EXPECT_EQ(run.detector.Position(), 130);
    // The stop tick is exclusive, so 131 is the smallest stop that lets tick 130 out.
    EXPECT_EQ(Ticks(run.detector.ReadAll<TavrinEdpEvent>(4, 131)), (std::vector<LONG>{130}));
    EXPECT_EQ(Ticks(run.detector.ReadAll<TavrinEdpEvent>()), (std::vector<LONG>{220, 310}));
}

TEST(MaxDetectorTest, GivesEachPointsMaximumInSourceOrder)
{
    const BeatTrain train(5, 100, 50, 600);
    auto data = GrowingData::Whole(train.samples, train.peaks);
    // Changing the event but not the samples shows that the maximum is carried over from the peak
    // event, not sought again in the samples.
    data->events[1].fraction = 0.5f;
    data->events[1].value = 99.0;
    ComPtr<IEnumFloatEx> samples;
    samples.Attach(SharedFloatSource::Create(data));
    ComPtr<IEnumEventEx> peaks;
    peaks.Attach(SharedEventSource::Create(data));
    Detector edp(Tavrin::PVEdpDetClass(), L"0\t20");
    edp.Start({samples.Get(), peaks.Get()});

    Detector max(Tavrin::PVMaxDetClass(), L"0");
    max.Start({edp.calc()});
    HRESULT last = S_OK;
    const auto points = max.ReadAll<MaxPointEvent>(2, EndTick, &last);
    EXPECT_EQ(last, S_FALSE);
    ASSERT_EQ(points.size(), data->events.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const MaxPointEvent expected{data->events[k].tick, data->events[k].fraction, data->events[k].value};
        EXPECT_TRUE(SameBytes(points[k], expected)) << k;
    }
    ULONG size = 0;
    max.events()->GetRecordSize(&size);
    // A LONG, a float and a double: 4 + 4 + 8 bytes.
    EXPECT_EQ(size, 16u);
}

// Peak events are 16 bytes: there is no maximum in them to copy.
TEST(MaxDetectorTest, ASourceOfShortRecordsGivesNoEvents)
{
    ComPtr<IEnumEventEx> peaks;
    peaks.Attach(VectorEventSource::Create({{10, 0.0f, 1.0}, {20, 0.0f, 2.0}}));
    Detector max(Tavrin::PVMaxDetClass(), L"0");
    max.Start({peaks.Get()});
    HRESULT last = S_OK;
    EXPECT_TRUE(max.ReadAll<MaxPointEvent>(4, EndTick, &last).empty());
    EXPECT_EQ(last, S_FALSE);
    EXPECT_EQ(max.Position(), EndTick);
}

TEST(MaxDetectorTest, ItsSettingsTextCarriesNothingOfItsOwn)
{
    // The limits 1 to 4 are not written back on saving; only the leading 3 is.
    Detector max(Tavrin::PVMaxDetClass(), L"3\t1\t2\t3\t4");
    ComPtr<IVSKString> saved;
    ASSERT_EQ(max.calc()->SaveSettings(saved.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(std::wstring(saved->GetText()), L"3");
}

}  // namespace
}  // namespace tavrin_test
