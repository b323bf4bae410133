#pragma once

#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

#include <memory>
#include <string>
#include <vector>

namespace kymora::calc {

// What a bound expression creates for each record it is read on.
struct CalcPlan {
    enum class Kind { Channel, Time, Calculation };

    Kind kind = Kind::Calculation;
    // CalcKindSampleSource or CalcKindEventSource.
    ULONG output_kind = CalcKindSampleSource;
    // Channel: the document channel (0-based) and whether it is read in its base unit.
    int channel = 0;
    bool base = false;
    // A recorded channel that holds events can stand for an event source too.
    bool has_events = false;
    // Calculation: its class, the name it answers, its settings text and its sources, one
    // entry per source the class takes (null where the expression gave none).
    ComPtr<ICalcEnumClass2> calc_class;
    std::wstring name;
    std::wstring settings;
    std::vector<std::shared_ptr<const CalcPlan>> sources;
};

}  // namespace kymora::calc
