/*
 * Reads every record once without interruption to obtain reference lists, then runs 50 trials
 * against them. Each trial picks a record and one of its events, chooses a start tick after the
 * previous event, and compares the first record Next returns with the expected event. The
 * reference lists and the trials use separate getters over the same generated document, so the
 * data is identical and only the starting point differs.
 */
#pragma once

// The bounce test: started at a random position between two events, does an enumerator return
// first the event an uninterrupted read of the record found there?

#include <cmath>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "selftest/calendar_time.h"
#include "selftest/event_enum_data_getter.h"
#include "selftest/event_enum_test_config.h"
#include "selftest/routines/event_helpers.h"
#include "selftest/routines/random_generator.h"
#include "selftest/routines/routine_checks.h"
#include "selftest/routines/test_data.h"
#include "selftest/routines/test_document.h"
#include "selftest/unit_test_exception.h"

namespace stdtests {

// With `createOnce` the trials' enumerator is created once and only repositioned; otherwise it
// is created afresh for each of the 50 trials.
template <class TBufType, class EventHelper>
void EventEnumBounceTest(const EventEnumTestConfig& config, bool createOnce)
{
    RandomGenerator random(Tavrin::SelfTest::ClockSeed());
    const TestData data = RecordedTestData(config, config.mNumRecords);
    IUnknown* const hostObject = data.hostObject.Get();

    // A negative record count is raised to 0 first, because the cast to size_t would turn it into
    // a huge size.
    std::vector<std::vector<TBufType>> results(static_cast<std::size_t>(std::max<LONG>(config.mNumRecords, 0)));
    {
        ExtLib::EventEnumDataGetter edg(hostObject, 1);
        CheckTest(edg.CreateEnum(config.mEnumID, false, config.mArithString),
                  "edg.CreateEnum(config.mEnumID, config.mArithString)", StandardRoutinesSource, 183);
        for (LONG i = 0; i < config.mNumRecords; ++i) {
            CheckTest(edg.GetRecordData<TBufType>(i, results[static_cast<std::size_t>(i)]),
                      "edg.GetRecordData<TBufType>(i,results[i])", StandardRoutinesSource, 186);
            const std::size_t nn = results[static_cast<std::size_t>(i)].size();
            CheckTest(nn > 0, "nn>0", StandardRoutinesSource, 188);
        }
    }

    ExtLib::EventEnumDataGetter edg(hostObject, 1);
    if (createOnce) edg.CreateEnum(config.mEnumID, false, config.mArithString);
    // For three records the span is 2.999999999, so a random factor from 0 to 1 truncates to
    // record 0, 1 or 2, never 3.
    const double span = (config.mNumRecords - 1) + 0.999999999;
    std::vector<TBufType> buffer(10);
    for (int trial = 0; trial < 50; ++trial) {
        const std::int32_t rec = Truncate(static_cast<double>(random.Next()) * span);
        const std::vector<TBufType>& events = results[static_cast<std::size_t>(rec)];
        const auto n = static_cast<std::int32_t>(events.size());
        if (n == 0) continue;
        std::int32_t ev = random.NextIndex(n);
        // One tick past the previous event, so that event cannot be the first one found; the first
        // event may be approached from tick 0.
        const LONG start = ev > 0 ? PositionOf(events[static_cast<std::size_t>(ev - 1)]) + 1 : 0;
        const VSKEventBase target = Head(events[static_cast<std::size_t>(ev)]);
        // A negative fraction places the event before its tick: tick 200 with fraction -0.3 lies
        // at 199.7, so 199 is the last start still ahead of it.
        const LONG end = target.fraction < 0 ? target.tick - 1 : target.tick;
        LONG pos = end;
        if (start < end) pos = start + Truncate(static_cast<double>(random.Next()) * ((end - start) + 0.999999999));
        if (config.mConvertStartPosition) {
            // Conversion can move the start back past earlier events, so the expected event steps
            // back until its predecessor is no longer beyond the start.
            pos = data.hostObject ? ConvertStartPosition(rec, pos, data.hostObject.Get()) : pos;
            while (ev > 0 && PositionOf(events[static_cast<std::size_t>(ev - 1)]) > pos) --ev;
        }
        if (!createOnce) {
            edg.ReleaseCalculation();
            edg.CreateEnum(config.mEnumID, false, config.mArithString);
        }
        edg.SetSources(TickPosition(rec, pos));
        // Without an enumerator the trial reads no record.
        ULONG count = 0;
        {
            // The block releases this reference before the getter is stopped below.
            ComPtr<IEnumEventEx> theenum;
            theenum.Attach(edg.GetEnumInterface());
            LONG nut = 0;
            if (theenum)
                theenum->Next(static_cast<ULONG>(10 * sizeof(TBufType)), 0x7FFFFFFF, buffer.data(), &count, &nut);
        }
        CheckTest(count > 0, "n>0", StandardRoutinesSource, 233);
        if (edg.IsRunning()) edg.Stop();

        const VSKEventBase expected = Head(events[static_cast<std::size_t>(ev)]);
        // When Next returns nothing the buffer still holds an earlier trial's record, so the count
        // check has to come before this read.
        const VSKEventBase got = Head(buffer[0]);
        if (expected.tick != got.tick)
            FailTest("tp1 == tp2", StandardRoutinesSource, 255,
                     VSK::String(L"Bounce gave different result! Peak was at " + std::to_wstring(expected.tick) +
                                 L", but bouncing put it at " + std::to_wstring(got.tick) + L"."));
        const float to1 = expected.fraction;
        const float to2 = got.fraction;
        CheckTest(std::fabs(to1 - to2) < 0.01, "fabs( to1 - to2 ) < 0.01", StandardRoutinesSource, 257);
    }
}

}  // namespace stdtests
