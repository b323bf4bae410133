#pragma once

// What every routine reads its calculation on: a fresh host test object and a data adder that
// fills it.

#include "platform/com/com_ptr.h"
#include "selftest/data_adder.h"
#include "selftest/event_enum_test_config.h"
#include "selftest/host_test_object.h"

namespace stdtests {

struct TestData {
    ComPtr<IHostTestObject> hostObject;
    ComPtr<FormulaDataAdder> adder;
};

// A new host test object and a formula adder on it, with no record yet.
TestData NewTestData();

// The test document of the bounce test and the offline reads: `records` whole records of the
// configuration's formulas, rates and sample count, then its virtual channels.
TestData RecordedTestData(const EventEnumTestConfig& config, LONG records);

}  // namespace stdtests
