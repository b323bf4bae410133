/*
 * Reads a finished record to get the reference events, then generates the same channels again in a
 * second document and follows them while they are sampled. Each batch read online is compared with
 * the reference list at a running index, so order matters as well as content. When the record
 * ends, a callback makes one more read into the same buffer and count, which the main loop then
 * compares like any other batch. Equal totals at the end show that no event was missed.
 */
#pragma once

// The online/offline comparison: does a calculation emit the same events while it follows a
// record as it is sampled, ten samples at a time, as when it reads the finished record?

#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "selftest/event_enum_data_getter.h"
#include "selftest/event_enum_test_config.h"
#include "selftest/routines/event_helpers.h"
#include "selftest/routines/routine_checks.h"
#include "selftest/routines/test_data.h"
#include "selftest/routines/test_document.h"
#include "selftest/unit_test_exception.h"

namespace stdtests {

// What the online getter calls when the record ends, just before it stops the enumeration:
// one more Next into the routine's buffer, count, next unexamined tick and answer.
template <class TBufType, class EventHelper>
struct tEndOfRecordCallback {
    // These pointers refer to the routine's own locals, which have to outlive the getter that
    // calls back.
    TBufType* buffer;
    ULONG* count;
    LONG* nut;
    HRESULT* hr;
    ULONG bufferBytes;
    // Not owned. While it is null the callback does nothing and leaves the count and result code
    // as they were.
    IEnumEventEx* theenum = nullptr;

    void operator()() const
    {
        if (theenum != nullptr) *hr = theenum->Next(bufferBytes, 0x7FFFFFFF, buffer, count, nut);
    }
};

template <class TBufType, class EventHelper>
void EventEnumOnlineOfflineComparison(const EventEnumTestConfig& config)
{
    std::vector<TBufType> vec;
    {
        // The offline document and getter live only in this block; just the events are carried
        // over to the online part.
        const TestData data = RecordedTestData(config, 1);
        ExtLib::EventEnumDataGetter edg(data.hostObject.Get(), 1);
        CheckTest(edg.CreateEnum(config.mEnumID, false, config.mArithString),
                  "edg.CreateEnum(config.mEnumID, config.mArithString)", StandardRoutinesSource, 309);
        CheckTest(edg.GetRecordData<TBufType>(0, vec), "edg.GetRecordData<TBufType>(0,vec)", StandardRoutinesSource,
                  310);
        if (vec.empty())
            FailTest("vec.size()>0", StandardRoutinesSource, 311,
                     VSK::String(L"OnlineOffline Comparison needs some events to work with."));
    }

    constexpr ULONG bufferRecords = 20;
    std::vector<TBufType> buf(bufferRecords);
    ULONG count = 0;
    LONG nut = 0;
    HRESULT hr = S_OK;
    std::size_t ndx = 0;
    tEndOfRecordCallback<TBufType, EventHelper> callback{buf.data(), &count, &nut, &hr,
                                                         static_cast<ULONG>(bufferRecords * sizeof(TBufType))};
    // Compares the batch with the reference from ndx on without advancing it: with ndx 40 and
    // count 3, buf[0] to buf[2] are held against vec[40] to vec[42]. The size check comes first,
    // so a surplus online event is reported before vec is read past its end.
    const auto compare = [&](int sizeLine, int sameLine) {
        for (ULONG i = 0; i < count; ++i) {
            CheckTest(vec.size() > ndx + i, "vec.size() > ndx+i", StandardRoutinesSource, sizeLine);
            if (!EventHelper::same(buf[i], vec[ndx + i])) {
                VSK::String message(L"Event #" + std::to_wstring(ndx + i) + L" differs between online and offline (");
                message.Append(EventHelper::toString(buf[i]));
                message.Append(VSK::String(L" vs "));
                message.Append(EventHelper::toString(vec[ndx + i]));
                message.Append(VSK::String(L")."));
                FailTest("EventHelper::same(buf[i],vec[ndx+i])", StandardRoutinesSource, sameLine, message);
            }
        }
    };

    const TestData data = NewTestData();
    AddVirtualChannels(config.mVirtualChannels, data.hostObject.Get());
    // Captured by reference, so the getter sees the enumerator that is stored in the callback
    // further down.
    ExtLib::EventEnumDataGetter edg([&callback] { callback(); }, data.hostObject.Get(), 0);
    data.adder->BeginRecord(config.mExpressions, config.mNumSamplesToTest, config.mSampleRates, 0.0);
    data.adder->AddTicks(10);
    LONG ticksAdded = 10;
    edg.CreateEnum(config.mEnumID, false, config.mArithString);
    edg.SetSources(TickPosition(0, 0));
    ComPtr<IEnumEventEx> theenum;
    theenum.Attach(edg.GetEnumInterface());
    CheckTest(static_cast<bool>(theenum), "theenum != NULL", StandardRoutinesSource, __LINE__);
    callback.theenum = theenum.Get();

    bool done = false;
    for (;;) {
        if (ticksAdded >= config.mNumSamplesToTest && done) break;
        // Cleared before each read so that an old count cannot cause a batch to be compared twice.
        count = 0;
        hr = theenum->Next(bufferRecords * sizeof(TBufType), 0x7FFFFFFF, buf.data(), &count, &nut);
        // The last regular batch must be compared and counted before StopSampling, because the end
        // of the record lets the callback overwrite buf and count. Count is then set to 0, so the
        // comparison below sees only what the callback read, or nothing.
        if (ticksAdded >= config.mNumSamplesToTest && !done) {
            compare(359, 363);
            ndx += count;
            count = 0;
            data.adder->StopSampling();
            done = true;
        }
        CheckTest(hr == S_OK || nut == kRecordEndOffset, "hr==S_OK || nut==kRecordEndOffset", StandardRoutinesSource,
                  373);
        // Samples are added only once the enumerator has run dry. For 26123 samples the total goes
        // up in tens and ends at 26130.
        if (count < bufferRecords && !done) {
            data.adder->AddTicks(10);
            ticksAdded += 10;
        }
        compare(382, 386);
        ndx += count;
    }
    // Surplus events already fail inside compare; this catches events that the online read left
    // out at the end.
    if (ndx != vec.size())
        FailTest("ndx==vec.size()", StandardRoutinesSource, 399,
                 VSK::String(L"Offline found " + std::to_wstring(vec.size()) + L" events, but online found " +
                             std::to_wstring(static_cast<LONG>(ndx)) + L" events!"));
}

}  // namespace stdtests
