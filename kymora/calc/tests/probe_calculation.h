#pragma once

// Two event calculations written only against the calculation interfaces, as a module would
// write them:
//   Every(samples, n)               an event at every n-th tick, value = the sample there
//   ScaleAt(samples, events, factor) an event at each source event, value = sample * factor
// Their class objects record what the engine handed them.

#include "kymora/calc/calc_interfaces.h"

#include <string>
#include <vector>

namespace probe {

struct Observed {
    std::vector<std::wstring> settings;
    std::vector<ULONG> source_counts;
    std::vector<double> tick_periods;
    std::vector<LONG> records;
};

// GUIDs of the two classes.
extern const GUID EveryGuid;
extern const GUID ScaleAtGuid;

// The class objects (statics that live as long as the process); what they saw.
ICalcEnumClass2* every_class();
ICalcEnumClass2* scale_at_class();
Observed& observed();

}  // namespace probe
