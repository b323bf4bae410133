/*
 * Makes a document together with its adder and, for recorded data, adds the records first and the
 * virtual channels after them.
 */
#include "selftest/routines/test_data.h"

#include "selftest/routines/test_document.h"

namespace stdtests {

TestData NewTestData()
{
    TestData data;
    data.hostObject = Tavrin::SelfTest::CreateHostTestObject();
    data.adder = ComPtr<FormulaDataAdder>(new FormulaDataAdder(data.hostObject.Get()));
    return data;
}

TestData RecordedTestData(const EventEnumTestConfig& config, LONG records)
{
    TestData data = NewTestData();
    // With records at zero or below nothing is recorded, but the virtual channels are still added.
    for (LONG record = 0; record < records; ++record)
        data.adder->AddRecord(config.mExpressions, config.mNumSamplesToTest, config.mSampleRates, 0.0);
    AddVirtualChannels(config.mVirtualChannels, data.hostObject.Get());
    return data;
}

}  // namespace stdtests
