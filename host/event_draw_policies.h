#pragma once

// The colours and tooltips of the marks of loops and of end-diastolic points.

#include <cstddef>

#include "analysis/tavrin_edp_event.h"
#include "analysis/tavrin_event.h"
#include "foundation/wide_string.h"
#include "platform/com/unknown.h"

namespace Tavrin {

static_assert(sizeof(TavrinEvent) == 280);
static_assert(offsetof(TavrinEvent, value) == 8);
static_assert(offsetof(TavrinEvent, state) == 24);
static_assert(offsetof(TavrinEvent, hr) == 128);
static_assert(sizeof(TavrinEdpEvent) == 32);

struct TavrinEventDrawPolicy {
    // Grey for the last record of a block, dark grey for an excluded loop, else green.
    static DWORD Colour(const TavrinEvent& event);
    // "Tavrin: <loop number>;" (", Excluded." for an excluded loop), the value and the period;
    // "Last in block." and the value for the last record of a block. The loop number is 0
    // when the host document holds no loop data that knows the event.
    static VSK::String Tooltip(IUnknown* hostDocument, LONG record, const TavrinEvent& event);
};

struct TavrinEdpEventDrawPolicy {
    static DWORD Colour(const TavrinEdpEvent&) { return 0x00FF00; }
    static VSK::String Tooltip(IUnknown*, LONG, const TavrinEdpEvent&);
};

// The loop index over all records of the event at `position` in `record`, from the module's
// loop data among the host document's child data; -1 when any step fails.
LONG FindLoopIndex(IUnknown* hostDocument, LONG position, LONG record);

}  // namespace Tavrin
