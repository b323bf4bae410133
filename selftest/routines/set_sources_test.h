/*
 * Builds one record of 17000 ticks, reads it through a first getter, then binds the sources of a
 * second getter at tick 16999 and asks its enumerator where it stands. Both getters use the same
 * host object, enumerator ID and expression. The checks come in order of dependence, so a failed
 * creation or binding ends the case before the position is read.
 */
#pragma once

// The set-sources test: an enumerator whose sources are bound at the last tick of a record
// reports exactly that tick as its position.

#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "selftest/event_enum_data_getter.h"
#include "selftest/event_enum_test_config.h"
#include "selftest/routines/routine_checks.h"
#include "selftest/routines/test_data.h"
#include "selftest/routines/test_document.h"
#include "selftest/unit_test_exception.h"

namespace stdtests {

template <class TBufType>
void EventEnumTestSetSourcesSkolvane(const EventEnumTestConfig& config)
{
    constexpr const char* Source = StandardRoutinesSource;
    constexpr LONG numticks = 17000;
    constexpr LONG ticknum = numticks - 1;
    // Such a configuration returns before a document is made, so the case ends with nothing
    // checked.
    if (config.mConvertStartPosition) return;

    const TestData data = NewTestData();
    data.adder->AddRecord(config.mExpressions, numticks, config.mSampleRates, 0.0);
    AddVirtualChannels(config.mVirtualChannels, data.hostObject.Get());

    std::vector<TBufType> vec;
    ExtLib::EventEnumDataGetter edg1(data.hostObject.Get(), 1);
    CheckTest(edg1.CreateEnum(config.mEnumID, false, config.mArithString),
              "edg1.CreateEnum(config.mEnumID, config.mArithString)", Source, __LINE__);
    // Only the success of this read matters; vec is not looked at afterwards.
    CheckTest(edg1.GetRecordData<TBufType>(0, vec), "edg1.GetRecordData<TBufType>(0,vec)", Source, __LINE__);

    ExtLib::EventEnumDataGetter edg2(data.hostObject.Get(), 1);
    CheckTest(edg2.CreateEnum(config.mEnumID, false, config.mArithString),
              "edg2.CreateEnum(config.mEnumID, config.mArithString)", Source, __LINE__);
    CheckTest(edg2.SetSources(TickPosition(0, ticknum)), "edg2.SetSources(TickPosition(0,ticknum))", Source,
              __LINE__);
    // Zero differs from the expected 16999, so a GetPosition that writes nothing is reported as a
    // wrong position.
    LONG pos = 0;
    {
        // The inner block limits this reference, so it is given up before edg2.Stop runs.
        ComPtr<IEnumEventEx> theenum;
        theenum.Attach(edg2.GetEnumInterface());
        CheckTest(static_cast<bool>(theenum), "theenum != NULL", Source, __LINE__);
        theenum->GetPosition(&pos);
    }
    const bool posok = pos == ticknum;
    if (!posok)
        FailTest("posok", Source, __LINE__,
                 VSK::String(L"Incorrect position after SetSources (" + std::to_wstring(pos) + L" instead of " +
                             std::to_wstring(ticknum) + L" in record with " + std::to_wstring(numticks) +
                             L" ticks)."));
    edg2.Stop();
}

}  // namespace stdtests
