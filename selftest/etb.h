#pragma once

// The base of the module's self-tests of its event calculations: the configuration every case
// hands the shared test routines, rebuilt by SetUp before each case.

#include "selftest/event_enum_test_config.h"
#include "selftest/unit_test_base.h"

class ETB : public UnitTestBase {
public:
    const EventEnumTestConfig& Config() const { return config; }
    LONG RecordSize() const { return recordSize; }
    // Builds the configuration and the record size.
    void SetUp() override = 0;

protected:
    // The same contact for every self-test of the module.
    void FillAuthor() override { SetAuthor(L"selftest", false); }

    EventEnumTestConfig config;
    // Bytes of one record of the calculation's output.
    LONG recordSize = 0;
};
