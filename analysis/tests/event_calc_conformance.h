#pragma once

// The contract every event calculation of the module keeps with the host's engine, checked
// through the host interfaces on a recording the calculation finds events in. A calculation
// joins with one line:
//   INSTANTIATE_TEST_SUITE_P(Name, EventCalcConformance, ::testing::Values(EventCalcCase{...}));

#include "kymora/calc/calc_interfaces.h"
#include "kymora/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tavrin_test {

struct EventCalcCase {
    std::string name;
    // Registered with the process's engine under clsid before the expression is bound.
    GUID clsid;
    IUnknown* (*class_object)();
    // Read on record 0 of the recording; it must give at least two events.
    std::wstring expression;
    std::function<void(kymora::Document&)> recording;

    friend std::ostream& operator<<(std::ostream& out, const EventCalcCase& c) { return out << c.name; }
};

class EventCalcConformance : public ::testing::TestWithParam<EventCalcCase> {};

}  // namespace tavrin_test
