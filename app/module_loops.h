#pragma once

// The loops of the module's analysis, read through its loop data (ITavrinLoopData) for the
// two tables: one row per loop, every parameter (1-31, the pressure-volume area's 26-28 from
// the loop's area record) in id order, titled and scaled as the module does, and their
// statistics.

#include "app/loop_tables.h"
#include "host/vazor_interfaces.h"
#include "kymora/document.h"

#include <vector>

namespace app {

struct LoopTables {
    std::vector<LoopColumn> columns;
    std::vector<LoopRow> rows;
    std::vector<ParameterSummary> summaries;  // one per column
};

// `recording` gives each record's tick period for the loops' start times.
LoopTables read_loop_tables(ITavrinLoopData& loops, const kymora::Document& recording);

}  // namespace app
