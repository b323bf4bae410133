#pragma once

// The analysis's two tables: one row per loop, and per parameter its statistics over the loops.
// Both are UTF-8 with a byte-order mark, so that spreadsheets read the units' µ as it is.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct LoopColumn {
    std::int32_t id;
    std::string heading;  // short name and unit: "Ved (µL)"
};

struct LoopRow {
    std::size_t record;  // from 1
    std::size_t loop;    // from 1, over all records
    double start;        // s into the record
    std::int32_t state;
    std::vector<double> values;  // one per column; NaN when unset
};

// Minimum, maximum, mean, sample standard deviation and count of a parameter's values.
struct ParameterSummary {
    double minimum = NAN;
    double maximum = NAN;
    double mean = NAN;
    double sd = NAN;  // needs two values
    std::size_t count = 0;
};

// The sample standard deviation of a column's finite values over the loops not excluded; NaN
// for fewer than two.
double standard_deviation(const std::vector<LoopRow>& rows, std::size_t column, double mean);

// "Record,Loop,Start (s),State", then the columns' headings; unset values are empty cells.
void write_loops_csv(std::ostream& out, const std::vector<LoopColumn>& columns,
                     const std::vector<LoopRow>& rows);
// Each comment as a "# " line, then "Parameter,Min,Max,Mean,SD,Count" and one row per column;
// a parameter without values has empty cells and count 0.
void write_summary_csv(std::ostream& out, const std::vector<LoopColumn>& columns,
                       const std::vector<ParameterSummary>& summaries,
                       const std::vector<std::string>& comments = {});

}  // namespace app
