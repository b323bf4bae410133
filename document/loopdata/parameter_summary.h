#pragma once

// A parameter's summary over the loops: kept per parameter id and updated loop by loop.

#include <cfloat>
#include <cstdint>

namespace Tavrin {

struct ParameterSummary {
    double average = 0.0;
    double sum = 0.0;
    double maximum = -DBL_MAX;
    double minimum = DBL_MAX;
    std::int32_t count = 0;

    void Add(double value)
    {
        if (value > maximum) maximum = value;
        if (value < minimum) minimum = value;
        ++count;
        sum += value;
        average = sum / count;
    }
};

}  // namespace Tavrin
