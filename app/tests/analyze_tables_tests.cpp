#include "app/loop_tables.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>

namespace app {
namespace {

constexpr const char* byte_order_mark = "\xEF\xBB\xBF";

TEST(LoopTables, RowsWithEmptyCellsForUnsetValuesAndQuotedHeadings)
{
    const std::vector<LoopColumn> columns = {{1, "SW (mmHg*\u00B5L)"}, {30, "a,b"}};
    const std::vector<LoopRow> rows = {{1, 1, 0.05, 0, {2000.0, NAN}}, {1, 2, 0.15, 0, {1500.25, 3.0}}};
    std::ostringstream out;
    write_loops_csv(out, columns, rows);
    EXPECT_EQ(out.str(), std::string(byte_order_mark) +
                             "Record,Loop,Start (s),State,SW (mmHg*\u00B5L),\"a,b\"\n"
                             "1,1,0.05,0,2000,\n"
                             "1,2,0.15,0,1500.25,3\n");
}

// The deviation of the values the summary counts: excluded loops and unset values left out.
TEST(LoopTables, StandardDeviationOfTheCountedValues)
{
    const std::vector<LoopRow> rows = {{1, 1, 0, 0, {600}}, {1, 2, 0, 1, {9000}}, {1, 3, 0, 0, {NAN}},
                                       {2, 4, 0, 0, {400}}, {2, 5, 0, 0, {INFINITY}}, {2, 6, 0, 0, {500}}};
    EXPECT_DOUBLE_EQ(standard_deviation(rows, 0, 500), 100);  // sqrt((100² + 100² + 0) / 2)
    EXPECT_TRUE(std::isnan(standard_deviation({rows[0]}, 0, 600))) << "one value has no deviation";
}

TEST(LoopTables, SummaryCellsEmptyWithoutValues)
{
    const std::vector<LoopColumn> columns = {{14, "HR (bpm)"}, {29, "Tau (ms)"}, {31, "Piso (mmHg)"}};
    const std::vector<ParameterSummary> summaries = {
        {400, 600, 500, 100, 3}, {8, 8, 8, NAN, 1}, {DBL_MAX, -DBL_MAX, 0, NAN, 0}};
    std::ostringstream out;
    write_summary_csv(out, columns, summaries, {"pressure: channel 1"});
    EXPECT_EQ(out.str(), std::string(byte_order_mark) +
                             "# pressure: channel 1\n"
                             "Parameter,Min,Max,Mean,SD,Count\n"
                             "HR (bpm),400,600,500,100,3\n"
                             "Tau (ms),8,8,8,,1\n"
                             "Piso (mmHg),,,,,0\n");
}

}  // namespace
}  // namespace app
