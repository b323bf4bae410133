/*
 * Reads record 0 in full to learn where the events lie, then checks Find against that list. One
 * enumerator serves 100 random probes, each taking a neighbouring pair of events and one of four
 * kinds of search, so a search begins with whatever position the previous one left behind. A
 * second getter, opened on the last tick, then checks the backward search from the end of the
 * record. The expected positions all come from the full read, which therefore has to happen first.
 */
#pragma once

// The find test: between two neighbouring events of a full read, a forward search lands on the
// later one and a backward search on the earlier; a search over the gap alone finds nothing and
// leaves the enumerator in it; a backward search from the record's last tick finds its last event.

#include <vector>

#include "platform/com/com_ptr.h"
#include "selftest/calendar_time.h"
#include "selftest/event_enum_data_getter.h"
#include "selftest/event_enum_test_config.h"
#include "selftest/routines/event_helpers.h"
#include "selftest/routines/random_generator.h"
#include "selftest/routines/routine_checks.h"
#include "selftest/routines/test_data.h"
#include "selftest/unit_test_exception.h"

namespace stdtests {

template <class TBufType>
void EventEnumTestFind(const EventEnumTestConfig& config)
{
    constexpr const char* Source = StandardRoutinesSource;
    RandomGenerator random(Tavrin::SelfTest::ClockSeed());
    const LONG numsamples = config.mNumSamplesToTest;
    const TestData data = RecordedTestData(config, 1);
    IUnknown* const hostObject = data.hostObject.Get();

    std::vector<TBufType> vec;
    {
        ExtLib::EventEnumDataGetter edg(hostObject, 1);
        CheckTest(edg.CreateEnum(config.mEnumID, false, config.mArithString),
                  "edg.CreateEnum(config.mEnumID, config.mArithString)", Source, __LINE__);
        CheckTest(edg.GetRecordData<TBufType>(0, vec), "edg.GetRecordData<TBufType>(0,vec)", Source, __LINE__);
        // The probes need neighbouring pairs, and with at least three events there are two or more
        // pairs to choose from.
        if (vec.size() <= 2)
            FailTest("vec.size() > 2", Source, __LINE__,
                     VSK::String(L"EventEnumTestFind Comparison needs > 2 events to work with."));
    }
    const auto n = static_cast<std::int32_t>(vec.size());

    {
        ExtLib::EventEnumDataGetter edg(hostObject, 1);
        edg.CreateEnum(config.mEnumID, false, config.mArithString);
        const std::int32_t startTick = random.NextIndex(numsamples);
        edg.SetSources(TickPosition(0, startTick));
        ComPtr<IEnumEventEx> theenum;
        theenum.Attach(edg.GetEnumInterface());
        CheckTest(static_cast<bool>(theenum), "theenum != NULL", Source, __LINE__);
        for (int probe = 0; probe < 100; ++probe) {
            // The bound is n - 1 because i + 1 is read as well: five events allow i from 0 to 3.
            const std::int32_t i = random.NextIndex(n - 1);
            const LONG pos0 = PositionOf(vec[static_cast<std::size_t>(i)]);
            const LONG pos1 = PositionOf(vec[static_cast<std::size_t>(i + 1)]);
            // A tick strictly between the two events. For events at 100 and 110 the width is
            // 8.999999999, so a factor from 0 to 1 gives 101 to 109.
            const LONG mid = pos0 + 1 + Truncate(static_cast<double>(random.Next()) * ((pos1 - pos0 - 2) + 0.999999999));
            // Four kinds of equal likelihood: a factor of 0.6 gives 2.39, which truncates to kind
            // 2.
            const std::int32_t kind = Truncate(static_cast<double>(random.Next()) * 3.999999999);
            LONG nPos = 0;
            HRESULT hr = S_OK;
            switch (kind) {
            case 0:
                // The upper limit is exclusive, so pos1 + 1 is the tightest one that still admits
                // the later event; the first pass has practically no limit.
                for (const LONG limit : {LONG{2147483647}, pos1 + 1}) {
                    hr = theenum->Find(0, mid, pos0 + 1, limit);
                    CheckTest(hr == S_OK, "hr==S_OK", Source, __LINE__);
                    theenum->GetPosition(&nPos);
                    if (nPos != pos1)
                        FailTest("nPos == pos1", Source, __LINE__,
                                 VSK::String(L"Find fails to find known event going forwards."));
                }
                break;
            case 1:
                // With pos1 as the exclusive limit the range holds just the ticks between the
                // events, so S_FALSE is the right answer here. The position may end on pos1 but
                // must not fall back to pos0.
                hr = theenum->Find(0, pos0 + 1, pos0 + 1, pos1);
                CheckTest(hr == S_FALSE, "hr==S_FALSE", Source, __LINE__);
                theenum->GetPosition(&nPos);
                CheckTest(nPos > pos0 && nPos <= pos1, "nPos>pos0 && nPos<=pos1", Source, __LINE__);
                break;
            case 2:
                // The lower limit is inclusive: pos0 itself must still admit the earlier event,
                // just as 0 does. The upper limit pos1 keeps the later event out.
                for (const LONG lowest : {LONG{0}, pos0}) {
                    hr = theenum->Find(1, mid, lowest, pos1);
                    CheckTest(hr == S_OK, "hr==S_OK", Source, __LINE__);
                    theenum->GetPosition(&nPos);
                    if (nPos != pos0)
                        FailTest("nPos == pos0", Source, __LINE__,
                                 VSK::String(L"Find fails to find known event going backwards."));
                }
                break;
            default:
                // Starts on the last tick of the gap and may go no lower than pos0 + 1, so both
                // events are out of reach.
                hr = theenum->Find(1, pos1 - 1, pos0 + 1, pos1);
                CheckTest(hr == S_FALSE, "hr==S_FALSE", Source, __LINE__);
                theenum->GetPosition(&nPos);
                if (!(nPos > pos0 && nPos <= pos1))
                    FailTest("nPos>pos0 && nPos<=pos1", Source, __LINE__,
                             VSK::String(L"Bad position returned by Find when going backwards and no event found."));
                break;
            }
        }
    }

    ExtLib::EventEnumDataGetter edg(hostObject, 1);
    edg.CreateEnum(config.mEnumID, false, config.mArithString);
    // Ticks count from 0, so a record of 1000 samples ends at tick 999. The position is read back
    // before searching to show that the start was taken over unchanged.
    edg.SetSources(TickPosition(0, numsamples - 1));
    ComPtr<IEnumEventEx> theenum;
    theenum.Attach(edg.GetEnumInterface());
    CheckTest(static_cast<bool>(theenum), "theenum != NULL", Source, __LINE__);
    LONG startpos = 0;
    CheckTest(theenum->GetPosition(&startpos) == S_OK, "theenum->GetPosition(&startpos)==S_OK", Source, __LINE__);
    CheckTest(startpos == numsamples - 1, "startpos==numsamples-1", Source, __LINE__);
    // The range covers the whole record, so the first event met going backwards must be the last
    // one of the full read.
    CheckTest(theenum->Find(1, startpos, 0, numsamples) == S_OK, "hr==S_OK", Source, __LINE__);
    LONG pos = 0;
    CheckTest(theenum->GetPosition(&pos) == S_OK, "theenum->GetPosition(&pos)==S_OK", Source, __LINE__);
    CheckTest(pos == PositionOf(vec[vec.size() - 1]), "pos==vec[vec.size()-1].GetPosition()", Source, __LINE__);
}

}  // namespace stdtests
