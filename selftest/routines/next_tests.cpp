/*
 * Drives Next through a whole record and checks that its result code, record count and next
 * unexamined tick agree after each call. The offline test generates the record first, reads from
 * one third of it up to a limit near the end, then reads on without a limit until the end marker
 * appears. The online test adds samples in steps of 100 and reads between the steps. Records are
 * treated as raw bytes of the given size, because only their number matters here, not their
 * contents.
 */
#include "selftest/routines/next_tests.h"

#include <vector>

#include "platform/com/com_ptr.h"
#include "selftest/event_enum_data_getter.h"
#include "selftest/routines/routine_checks.h"
#include "selftest/routines/test_data.h"
#include "selftest/routines/test_document.h"
#include "selftest/unit_test_exception.h"

namespace stdtests {
namespace {

constexpr const char* Source = TestStandardRoutines;
constexpr double SampleRate = 1000.0;

// Room for `records` records of `recordSize` bytes, aligned for the doubles they hold.
class RecordBuffer {
public:
    // Rounds the byte count up to whole doubles: 5 records of 20 bytes make 100 bytes, stored in
    // 13 doubles. Bytes() still reports 100, so Next is offered room for exactly the requested
    // records.
    RecordBuffer(ULONG records, LONG recordSize)
        : bytes_(records * static_cast<ULONG>(recordSize)), storage_((bytes_ + sizeof(double) - 1) / sizeof(double))
    {
    }
    ULONG Bytes() const { return bytes_; }
    void* Data() { return storage_.data(); }

private:
    // Must stay declared before storage_, whose initializer uses it.
    ULONG bytes_;
    std::vector<double> storage_;
};

void Check(bool holds, const char* condition, int line, const wchar_t* message)
{
    if (!holds) FailTest(condition, Source, line, VSK::String(message));
}

// Takes over the reference the getter returns and fails the test when there is none, so the
// callers can use the result directly.
ComPtr<IEnumEventEx> EnumeratorOf(ExtLib::EventEnumDataGetter& edg)
{
    ComPtr<IEnumEventEx> theenum;
    theenum.Attach(edg.GetEnumInterface());
    CheckTest(static_cast<bool>(theenum), "theenum != NULL", Source, __LINE__);
    return theenum;
}

}  // namespace

void EventEnumTestNextOffline(const EventEnumTestConfig& config, LONG recordSize)
{
    const LONG numsamples = config.mNumSamplesToTest;
    // Keeps the starting third well below the limit ten ticks before the end: 201 samples give 67
    // and 191.
    CheckTest(numsamples > 200, "config.mNumSamplesToTest > 200", Source, __LINE__);
    constexpr ULONG numbufelems = 5;
    RecordBuffer buffer(numbufelems, recordSize);
    LONG startTick = numsamples / 3;

    const TestData data = NewTestData();
    data.adder->AddRecordAtRate(config.mExpressions, numsamples, 0.0, SampleRate);
    // The calculation may name virtual channels, so they have to exist before CreateEnum receives
    // it.
    AddVirtualChannels(config.mVirtualChannels, data.hostObject.Get());

    ExtLib::EventEnumDataGetter edg(data.hostObject.Get(), 1);
    edg.CreateEnum(config.mEnumID, false, config.mArithString);
    if (config.mConvertStartPosition && data.hostObject)
        startTick = ConvertStartPosition(0, startTick, data.hostObject.Get());
    edg.SetSources(TickPosition(0, startTick));
    const ComPtr<IEnumEventEx> theenum = EnumeratorOf(edg);

    const LONG endTick = numsamples - 10;
    LONG nut = 0;
    ULONG nRetd = 0;
    HRESULT hr = S_OK;
    // A full buffer short of endTick means more events may follow, so reading goes on. A partly
    // filled one is accepted only if Next reached endTick or the end of the record.
    do {
        hr = theenum->Next(buffer.Bytes(), endTick, buffer.Data(), &nRetd, &nut);
        Check(hr == S_OK || hr == S_FALSE, "hr==S_OK || hr==S_FALSE", __LINE__, L"Bad HResult from Next.");
        Check(nut == kRecordEndOffset || hr == S_OK, "nut==kRecordEndOffset || hr==S_OK", __LINE__,
              L"Bad HResult from Next.");
        Check(nut <= endTick || nut == kRecordEndOffset, "nut<=endTick || nut==kRecordEndOffset", __LINE__,
              L"Bad nextUnexaminedTick from Next.");
        Check(nRetd == numbufelems || nut == endTick || nut == kRecordEndOffset,
              "nRetd == numbufelems || nut == endTick || nut == kRecordEndOffset", __LINE__,
              L"nRetd and nextUnexaminedTick inconsistent in Next.");
    } while (nRetd == numbufelems && nut < endTick);
    Check(nut == kRecordEndOffset || nut == endTick, "nut == kRecordEndOffset || nut == endTick", __LINE__,
          L"Enumerators must be positioned either at endTick or at kRecordEndOffset following a completed call to "
          L"next.");

    int preventinfiniteloop = 0;
    // Skipped when the first loop already met the end marker; hr and nut then still hold that
    // loop's last answer for the checks below.
    while (nut != kRecordEndOffset && nut <= numsamples) {
        hr = theenum->Next(buffer.Bytes(), kRecordEndOffset, buffer.Data(), &nRetd, &nut);
        Check(hr == S_OK || hr == S_FALSE, "hr==S_OK || hr==S_FALSE", __LINE__, L"Bad HResult from Next.");
        Check(nut == kRecordEndOffset || hr == S_OK, "nut==kRecordEndOffset || hr==S_OK", __LINE__,
              L"Bad HResult from Next.");
        // Stopping at numsamples without the end marker is tolerated three times; the fourth fails
        // the test instead of looping on.
        if (nut == numsamples) ++preventinfiniteloop;
        Check(preventinfiniteloop < 4, "preventinfiniteloop<4", __LINE__,
              L"Enumerator isn't returning kRecordEndOffset at end of record");
    }
    // With a converted start position the two strict end conditions below are not required.
    if (config.mConvertStartPosition) return;
    Check(hr == S_FALSE, "hr == S_FALSE", __LINE__, L"Enumerators should return S_FALSE when out of data and not filling.");
    Check(nut == kRecordEndOffset, "nut==kRecordEndOffset", __LINE__,
          L"When no more events are going to be available Enumerators are supposed to return kRecordEndOffset as "
          L"their position. See IEventEnums.idl.");
}

void EventEnumTestNextOnline(const EventEnumTestConfig& config, LONG recordSize)
{
    const LONG numsamples = config.mNumSamplesToTest;
    CheckTest(numsamples > 200, "config.mNumSamplesToTest > 200", Source, __LINE__);
    constexpr ULONG numbufelems = 50;
    RecordBuffer buffer(numbufelems, recordSize);

    const TestData data = NewTestData();
    AddVirtualChannels(config.mVirtualChannels, data.hostObject.Get());
    data.adder->BeginRecordAtRate(config.mExpressions, numsamples, 0.0, SampleRate);
    data.adder->AddTicks(100);
    LONG itot = 100;

    ExtLib::EventEnumDataGetter edg(data.hostObject.Get(), 0);
    edg.CreateEnum(config.mEnumID, false, config.mArithString);
    edg.SetSources(TickPosition(0, 0));
    const ComPtr<IEnumEventEx> theenum = EnumeratorOf(edg);

    // Starts as if the last buffer had been full, so the first pass reads the initial 100 ticks
    // before more are added.
    ULONG nRetd = numbufelems;
    LONG nut = 0;
    // Ends only when all samples have been added and a call has returned no events.
    while (itot < numsamples || nRetd != 0) {
        // A partly filled buffer means the available data is used up; after a full one the test
        // reads again without adding samples.
        if (nRetd < numbufelems) {
            data.adder->AddTicks(100);
            itot += 100;
        }
        // A converted configuration limits each call to the ticks sampled so far; otherwise Next
        // has to find that boundary itself.
        const LONG endTick = config.mConvertStartPosition ? itot : kRecordEndOffset;
        const HRESULT hr = theenum->Next(buffer.Bytes(), endTick, buffer.Data(), &nRetd, &nut);
        // While the record grows, Next may not claim to have examined ticks beyond those sampled,
        // unless it reports the end of the record.
        if (hr == S_OK)
            Check(nut == kRecordEndOffset || nut <= itot, "nut==kRecordEndOffset || nut <= itot", __LINE__,
                  L"NextUnusedTick returned by Next is bad.");
        else if (hr == S_FALSE)
            Check(nut == kRecordEndOffset, "hr==S_OK || nut==kRecordEndOffset", __LINE__,
                  L"S_FALSE and kRecordEndOffset must go together.");
        else
            FailTest("hr==S_OK || hr==S_FALSE", Source, __LINE__, VSK::String(L"Unexpected HResult from Next"));
    }
    CheckTest(nut <= numsamples || nut == kRecordEndOffset, "nut<=numsamples || nut==kRecordEndOffset", Source,
              __LINE__);
    // The enumeration is stopped before the sampling it follows.
    edg.Stop();
    data.adder->StopSampling();
}

}  // namespace stdtests
