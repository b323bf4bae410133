#include "host_process.h"

#include "analysis/pva_event.h"
#include "analysis/tavrin_edp_event.h"
#include "analysis/tavrin_event.h"
#include "analysis/vsk_event_base.h"
#include "selftest/event_enum_data_getter.h"
#include "selftest/routines/event_helpers.h"
#include "selftest/routines/test_data.h"
#include "selftest/self_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using selftest_testing::LoadedModule;
using selftest_testing::SetClock;

// The events a self-test's cases compare with: one record of its configuration read whole, as
// the bounce, find and online/offline cases read it, with the module's calculations.
template <class TBufType>
std::vector<VSKEventBase> ReferenceRead(ETB& test)
{
    test.SetUp();
    const EventEnumTestConfig& config = test.Config();
    const stdtests::TestData data = stdtests::RecordedTestData(config, 1);
    ExtLib::EventEnumDataGetter getter(data.hostObject.Get(), 1);
    EXPECT_TRUE(getter.CreateEnum(config.mEnumID, false, config.mArithString));
    std::vector<TBufType> records;
    EXPECT_TRUE(getter.GetRecordData<TBufType>(0, records));
    std::vector<VSKEventBase> heads;
    for (const TBufType& record : records) heads.push_back(stdtests::Head(record));
    return heads;
}

// Peaks of sin(w t + phase) in [from, to]: t = (pi/2 + 2 pi k - phase) / w.
std::vector<double> Peaks(double w, double phase, double from, double to)
{
    std::vector<double> peaks;
    for (int k = 0;; ++k) {
        const double t = (std::numbers::pi / 2 + 2 * std::numbers::pi * k - phase) / w;
        if (t > to) break;
        if (t >= from) peaks.push_back(t);
    }
    return peaks;
}

// The report of the case the self-test ran last, as the host reads it; empty when it passed.
std::wstring LastFailure(ETB& test)
{
    VARIANT_BOOL passed = 0;
    IVSKString* message = nullptr;
    test.GetResult(&passed, &message);
    const std::wstring report = passed == VARIANT_TRUE ? L"" : message->GetText();
    message->Release();
    return report;
}

class ReferenceReads : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = new LoadedModule; }
    static void TearDownTestSuite()
    {
        delete module;
        module = nullptr;
    }

    static inline LoadedModule* module = nullptr;
};

// Every record lasts 326 s at 1 kHz (3.26 s at 100 kHz for the loop analyzer). One event a beat,
// the beats counted from the generated signal's own peaks; a beat at either end of the record
// may or may not be complete, so a count may be one off at each end.
TEST_F(ReferenceReads, GiveOneEventABeatOfTheGeneratedSignal)
{
    Tavrin::Tavrin_TestEdpDetector edp;
    Tavrin::Tavrin_TestEventDetector loops;
    Tavrin::Tavrin_TestSelector selector;
    Tavrin::Tavrin_TestPVAEvents pva;
    const struct {
        const char* name;
        std::size_t events;
        double beats;
    } cases[] = {
        // 1.5 sin(10 t) + random() once t passes 125 s: the peaks of sin(10 t) after 125 s.
        {"Tavrin_TestEdpDetector", ReferenceRead<Tavrin::TavrinEdpEvent>(edp).size(),
         static_cast<double>(Peaks(10, 0, 125, 326).size())},
        // sin(30 t) + 2 over 3.26 s.
        {"Tavrin_TestEventDetector", ReferenceRead<Tavrin::TavrinEvent>(loops).size(),
         static_cast<double>(Peaks(30, 0, 0, 3.26).size())},
        // sin(30 t) over 326 s.
        {"Tavrin_TestSelector", ReferenceRead<VSKEventBase>(selector).size(),
         static_cast<double>(Peaks(30, 0, 0, 326).size())},
        // 3 t (0.5 cos(10 t) + 0.61) peaks at 3.33 t where cos(10 t) = 1 and falls to 0.33 t half a
        // period later: the peak detector's height 5 is risen and fallen from t = 1.7 s on, and a
        // loop runs from one beat to the next.
        {"Tavrin_TestPVAEvents", ReferenceRead<Tavrin::PVAEvent>(pva).size(),
         static_cast<double>(Peaks(10, std::numbers::pi / 2, 1.7, 326).size()) - 1},
    };
    for (const auto& c : cases) EXPECT_NEAR(static_cast<double>(c.events), c.beats, 2.0) << c.name;
}

// ECG events are the peaks of the ECG read 0.1 s ahead, sin(30 (t + 0.1)), at the sample
// nearest the peak: within a tick of 1000 t. The last 0.1 s has nothing to read ahead, and a
// peak is one once the signal has fallen by 1, a quarter period (pi / 60 s) after it.
TEST_F(ReferenceReads, GiveTheEcgPeaksEachWithinATick)
{
    Tavrin::Tavrin_TestEdpDetector_ECG ecg;
    const std::vector<VSKEventBase> events = ReferenceRead<Tavrin::TavrinEdpEvent>(ecg);
    const std::vector<double> peaks = Peaks(30, 3.0, 0, 326 - 0.1 - std::numbers::pi / 60);
    ASSERT_EQ(events.size(), peaks.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_NEAR(events[i].tick + static_cast<double>(events[i].fraction), 1000 * peaks[i], 1.0) << i;
}

// A case runs its routine on a configuration SetUp builds anew: a second run sees the same.
TEST_F(ReferenceReads, ACaseRunTwiceRunsOnTheSameConfiguration)
{
    Tavrin::Tavrin_TestEdpDetector test;
    test.AddRef();
    test.Initialise();
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(test.RunTest(6), S_OK);
        EXPECT_EQ(LastFailure(test), L"");
        EXPECT_EQ(test.Config().mVirtualChannels, std::vector<std::wstring>{L"CMPeakDet(ch1,0.1,0,120)"});
        EXPECT_EQ(test.Config().mIntegers, (std::vector<LONG>{0, 0}));
    }
}

// At this clock the find case asks backwards from inside the eighth loop, from a search that
// resumes at a kept state: its end-diastolic cursor then stands on the last event of a block the
// detector gave whole, and once read on past it, merging two beats into one loop.
TEST_F(ReferenceReads, TheLoopFindCaseFindsTheLoopBeforeAPositionAfterAResumedSearch)
{
    SetClock(1797225819);
    Tavrin::Tavrin_TestEventDetector test;
    test.AddRef();
    test.Initialise();
    EXPECT_EQ(test.RunTest(5), S_OK);
    EXPECT_EQ(LastFailure(test), L"");
}

}  // namespace
