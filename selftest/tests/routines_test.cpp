/*
 * Runs the self-test routines against the scripted calculation and compares the full text of what
 * they report. Scripted fills a Script and installs it, the routine makes its calculations through
 * the returned configuration, and RoutineFailure turns the exception of a failed check into a
 * string. The installed script is shared state, so a configuration is good only until the next one
 * is made. The clock seeds the random draws and has to be set before a routine whose outcome
 * depends on them.
 */
#include "scripted_calculation.h"

#include "host_process.h"
#include "selftest/routines/bounce_test.h"
#include "selftest/routines/event_helpers.h"
#include "selftest/routines/find_test.h"
#include "selftest/routines/next_tests.h"
#include "selftest/routines/online_offline_comparison.h"
#include "selftest/routines/set_sources_test.h"
#include "selftest/unit_test_exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

using selftest_testing::Fault;
using selftest_testing::Script;
using selftest_testing::SetClock;
using Helper = stdtests::VSKEventBasehelper;

// Leaves room for the last scripted event, at 950, and for the extra one at 975.
constexpr LONG Samples = 1000;

// Ten events a record, value tick / 100: two on neighbouring ticks, one with a negative fraction.
std::vector<VSKEventBase> Events()
{
    std::vector<VSKEventBase> events;
    // Sorted by tick, as the scripted Next takes the first event at or after its position. The
    // event at 250 has fraction -0.25 and value 2.5, so reports show it as [249.75, 2.5]. The gaps
    // after 151 and before 950 are what the find cases probe when no event should be found.
    for (LONG tick : {50, 150, 151, 250, 350, 450, 550, 650, 750, 950})
        events.push_back({tick, tick == 250 ? -0.25f : 0.0f, tick / 100.0});
    return events;
}

// The fault is the calculations' made after the first `honest`.
EventEnumTestConfig Scripted(Fault fault, int honest = 1, LONG samples = Samples)
{
    Script script;
    script.events = Events();
    script.fault = fault;
    // Calculations are counted from the moment the script is installed. With 1, the first one,
    // which reads the reference, is right and the second and later ones carry the fault; with 0
    // the first is already faulty.
    script.honest = honest;
    // Between the last event and the end of the 1000 samples, so the online read gives one event
    // more than the reference holds.
    script.extraTick = 975;
    // Counted from zero, this is the event at 250, which the report calls Event #3.
    script.nanEvent = 3;
    return selftest_testing::ScriptedConfig(script, samples);
}

// Gives the report of the first check that fails, or an empty string when the routine runs to its
// end. Another kind of exception is not caught here and so fails the test through GoogleTest
// instead of passing for a report.
std::wstring RoutineFailure(const std::function<void()>& routine)
{
    try {
        routine();
    } catch (const UnitTestException& failure) {
        return failure.text.CStr();
    }
    return L"";
}

// One configuration serves all the calls, so the count of calculations made runs on from routine
// to routine. That does no harm without a fault; a faulty script needs a fresh configuration for
// each routine.
void AllRoutines(const EventEnumTestConfig& config)
{
    stdtests::EventEnumBounceTest<VSKEventBase, Helper>(config, false);
    stdtests::EventEnumBounceTest<VSKEventBase, Helper>(config, true);
    stdtests::EventEnumTestNextOffline(config, 16);
    stdtests::EventEnumTestNextOnline(config, 16);
    stdtests::EventEnumOnlineOfflineComparison<VSKEventBase, Helper>(config);
    stdtests::EventEnumTestFind<VSKEventBase>(config);
    stdtests::EventEnumTestSetSourcesSkolvane<VSKEventBase>(config);
}

TEST(Routines, AnEnumeratorThatKeepsTheContractPassesEveryRoutineAtAnyClock)
{
    // Includes the five nonzero clocks of the fault cases below. The same draws must pass here
    // without a fault, which shows that a report there comes from the fault and not from the draw.
    for (std::int64_t clock : {1000000000, 1000000001, 1000000002, 1000000005, 1000000007, 1797149208})
    {
        SetClock(clock);
        // The configuration is made inside the lambda, after the clock is set, so each clock
        // starts with a freshly installed script.
        EXPECT_EQ(RoutineFailure([] { AllRoutines(Scripted(Fault::None)); }), L"") << clock;
    }
}

// Each fault, by a calculation made after the reference read, on the routine that exists for it.
// The clocks fix the random draws: worked out with a separate implementation of the published
// generator, the bounce trial of 1000000002 starts record 1 at tick 468 for the event at 550,
// that of 1000000000 the last event, 950; the find test's first probe of 1000000002 is forwards
// between 450 and 550 from 468, of 1000000007 backwards between 750 and 950 from 785, of
// 1000000005 forwards over the gap after 151 and of 1000000000 backwards over the gap before 950.
TEST(Routines, EachCatchesTheFaultItExistsFor)
{
    using stdtests::EventEnumBounceTest;
    // The next routines make one calculation and read no reference with it: every one is faulty.
    const struct {
        const char* what;
        // Picks the draw that brings the routine to the event or gap where the fault shows. At
        // 1000000002 the bounce starts at 468, where the first event is 550; the faulty
        // calculation skips it and gives 650, as the report says. At 1000000000 it starts at the
        // last event, nothing follows 950, and the check for n>0 fails instead.
        std::int64_t clock;
        Fault fault;
        int honest;
        std::function<void(const EventEnumTestConfig&)> routine;
        // The whole report, with the line number and condition in its text, so a routine that
        // stops at a different check fails the test. An empty string means the routine must put up
        // with the fault: three end-of-record answers pass, the fourth does not.
        const wchar_t* report;
    } cases[] = {
        {"bounce onto the next event", 1000000002, Fault::LandsOnNextEvent, 1,
         [](const auto& c) { EventEnumBounceTest<VSKEventBase, Helper>(c, false); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 255 [tp1 == tp2], [Bounce gave different result! Peak "
         L"was at 550, but bouncing put it at 650.]"},
        {"bounce past the last event", 1000000000, Fault::LandsOnNextEvent, 1,
         [](const auto& c) { EventEnumBounceTest<VSKEventBase, Helper>(c, true); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 233 [n>0]"},
        {"fraction off", 1000000001, Fault::FractionOff, 1,
         [](const auto& c) { EventEnumBounceTest<VSKEventBase, Helper>(c, false); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 257 [fabs( to1 - to2 ) < 0.01]"},
        {"extra online event", 0, Fault::ExtraOnlineEvent, 1,
         [](const auto& c) { stdtests::EventEnumOnlineOfflineComparison<VSKEventBase, Helper>(c); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 382 [vec.size() > ndx+i]"},
        {"missing online event", 0, Fault::MissingOnlineEvent, 1,
         [](const auto& c) { stdtests::EventEnumOnlineOfflineComparison<VSKEventBase, Helper>(c); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 399 [ndx==vec.size()], [Offline found 10 events, but "
         L"online found 9 events!]"},
        {"online value not a number", 0, Fault::NaNOnline, 1,
         [](const auto& c) { stdtests::EventEnumOnlineOfflineComparison<VSKEventBase, Helper>(c); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 386 [EventHelper::same(buf[i],vec[ndx+i])], [Event #3 "
         L"differs between online and offline ([249.75, nan] vs [249.75, 2.5]).]"},
        {"S_FALSE at the end tick", 0, Fault::FalseAtEndTick, 0,
         [](const auto& c) { stdtests::EventEnumTestNextOffline(c, 16); },
         L"TestStandardRoutines, Line 74 [nut==kRecordEndOffset || hr==S_OK], [Bad HResult from Next.]"},
        {"four end-of-record answers", 0, Fault::FourEndAnswers, 0,
         [](const auto& c) { stdtests::EventEnumTestNextOffline(c, 16); },
         L"TestStandardRoutines, Line 93 [preventinfiniteloop<4], [Enumerator isn't returning kRecordEndOffset at "
         L"end of record]"},
        {"three end-of-record answers", 0, Fault::ThreeEndAnswers, 0,
         [](const auto& c) { stdtests::EventEnumTestNextOffline(c, 16); }, L""},
        {"find forwards onto the wrong event", 1000000002, Fault::FindsWrongEvent, 1,
         [](const auto& c) { stdtests::EventEnumTestFind<VSKEventBase>(c); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 65 [nPos == pos1], [Find fails to find known event "
         L"going forwards.]"},
        {"find backwards onto the wrong event", 1000000007, Fault::FindsWrongEvent, 1,
         [](const auto& c) { stdtests::EventEnumTestFind<VSKEventBase>(c); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 81 [nPos == pos0], [Find fails to find known event "
         L"going backwards.]"},
        {"find forwards outside the gap", 1000000005, Fault::FindsOutsideTheGap, 1,
         [](const auto& c) { stdtests::EventEnumTestFind<VSKEventBase>(c); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 73 [nPos>pos0 && nPos<=pos1]"},
        {"find backwards outside the gap", 1000000000, Fault::FindsOutsideTheGap, 1,
         [](const auto& c) { stdtests::EventEnumTestFind<VSKEventBase>(c); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 90 [nPos>pos0 && nPos<=pos1], [Bad position returned "
         L"by Find when going backwards and no event found.]"},
        {"position short after SetSources", 0, Fault::PositionShort, 1,
         [](const auto& c) { stdtests::EventEnumTestSetSourcesSkolvane<VSKEventBase>(c); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 51 [posok], [Incorrect position after SetSources (16998 "
         L"instead of 16999 in record with 17000 ticks).]"},
    };
    for (const auto& c : cases) {
        SetClock(c.clock);
        // Made anew for each case, which also sets the count of calculations back to zero. Sharing
        // one would use up the honest calculations of later cases.
        const EventEnumTestConfig config = Scripted(c.fault, c.honest);
        EXPECT_EQ(RoutineFailure([&] { c.routine(config); }), c.report) << c.what;
    }
}

// Tests both sides of the limit: 200 samples must be refused and 201 accepted, so a change from >
// to >= in either routine shows.
TEST(Routines, TheNextRoutinesNeedMoreThanTwoHundredSamples)
{
    for (const bool online : {false, true}) {
        const auto next = online ? stdtests::EventEnumTestNextOnline : stdtests::EventEnumTestNextOffline;
        // The two routines make the same check at different places, so the line number in the
        // report tells which of them ran.
        EXPECT_EQ(RoutineFailure([&] { next(Scripted(Fault::None, 1, 200), 16); }),
                  online ? L"TestStandardRoutines, Line 106 [config.mNumSamplesToTest > 200]"
                         : L"TestStandardRoutines, Line 51 [config.mNumSamplesToTest > 200]");
        EXPECT_EQ(RoutineFailure([&] { next(Scripted(Fault::None, 1, 201), 16); }), L"");
    }
}

// The routines must refuse a reference too small to compare with, since a loop over no events
// would pass without testing anything.
TEST(Routines, NeedEventsToCompare)
{
    Script script;
    // Two is the largest count the find test still refuses, as it asks for more than two.
    script.events = {{100, 0.0f, 1.0}, {200, 0.0f, 2.0}};
    const EventEnumTestConfig two = selftest_testing::ScriptedConfig(script, Samples);
    EXPECT_EQ(RoutineFailure([&] { stdtests::EventEnumTestFind<VSKEventBase>(two); }),
              L"UnitTestHelperLib/TestStandardRoutinescpp, Line 37 [vec.size() > 2], [EventEnumTestFind Comparison "
              L"needs > 2 events to work with.]");
    // Only the local script is emptied. The installed one is a copy and keeps its two events until
    // the next line replaces it, after which the configuration called two must not be used.
    script.events.clear();
    const EventEnumTestConfig none = selftest_testing::ScriptedConfig(script, Samples);
    EXPECT_EQ(RoutineFailure([&] { stdtests::EventEnumOnlineOfflineComparison<VSKEventBase, Helper>(none); }),
              L"UnitTestHelperLib/TestStandardRoutinescpp, Line 311 [vec.size()>0], [OnlineOffline Comparison needs "
              L"some events to work with.]");
    // Reuses the empty script installed above. The bounce test stops at its own check for events,
    // with a report that has no message after the condition.
    EXPECT_EQ(RoutineFailure([&] { stdtests::EventEnumBounceTest<VSKEventBase, Helper>(none, false); }),
              L"UnitTestHelperLib/TestStandardRoutinescpp, Line 188 [nn>0]");
}

}  // namespace

namespace {

// Without a calculation of the class named, the checks the routines make of their own stop them
// where they would use the enumerator, and a bounce trial reads no record.
TEST(Routines, WithoutACalculationFailAtACheckNeverACrash)
{
    EventEnumTestConfig config = Scripted(Fault::None);
    // The upper 16 bits of the id name the calculation class. ScriptedConfig put the scripted
    // class there; 0xFFFE names none, so no calculation can be made, while the rest of the
    // configuration stays valid.
    config.mEnumID = 0xFFFE0000;
    const struct {
        // The lambdas hold the configuration by reference and run in the loop below, so they see
        // the changed id.
        std::function<void()> routine;
        const wchar_t* report;
    } cases[] = {
        {[&] { stdtests::EventEnumTestNextOffline(config, 16); }, L"TestStandardRoutines, Line 42 [theenum != NULL]"},
        {[&] { stdtests::EventEnumTestNextOnline(config, 16); }, L"TestStandardRoutines, Line 42 [theenum != NULL]"},
        {[&] { stdtests::EventEnumBounceTest<VSKEventBase, Helper>(config, true); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 183 [edg.CreateEnum(config.mEnumID, config.mArithString)]"},
        {[&] { stdtests::EventEnumTestSetSourcesSkolvane<VSKEventBase>(config); },
         L"UnitTestHelperLib/TestStandardRoutinescpp, Line 34 [edg1.CreateEnum(config.mEnumID, config.mArithString)]"},
    };
    for (const auto& c : cases) EXPECT_EQ(RoutineFailure(c.routine), c.report);
}

}  // namespace
