#pragma once

// The contract every value stream of the module (sample streams computed by a calculation)
// keeps with the host's engine: reading in blocks and skipping both ways. A calculation
// joins with one line:
//   INSTANTIATE_TEST_SUITE_P(Name, ValueStreamConformance, ::testing::Values(ValueStreamCase{...}));

#include "kymora/calc/calc_interfaces.h"
#include "kymora/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tavrin_test {

struct ValueStreamCase {
    std::string name;
    // Registered with the process's engine under clsid first; null for a calculation the
    // engine already knows.
    GUID clsid;
    IUnknown* (*class_object)();
    // Read on record 0 of the recording; it must give at least a few thousand values.
    std::wstring expression;
    std::function<void(kymora::Document&)> recording;

    friend std::ostream& operator<<(std::ostream& out, const ValueStreamCase& c) { return out << c.name; }
};

class ValueStreamConformance : public ::testing::TestWithParam<ValueStreamCase> {};

}  // namespace tavrin_test
