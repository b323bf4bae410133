/*
 * Hand-built columns, rows and summaries go through the CSV writers into a string stream, and the
 * whole text is compared, so a changed separator, number format or line end fails a test. The
 * loop, summary and relation tables share one layout: a byte order mark, any "# " comment lines, a
 * header, then the rows. NaN marks an unset value and comes out as an empty cell. The deviation is
 * checked directly as a number.
 */
#include "app/loop_tables.h"
#include "app/relation_table.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <iterator>
#include <sstream>

namespace app {
namespace {

// These are the three bytes of the UTF-8 byte order mark, expected once, ahead of any comment or
// header.
constexpr const char* byte_order_mark = "\xEF\xBB\xBF";

TEST(LoopTables, RowsWithEmptyCellsForUnsetValuesAndQuotedHeadings)
{
    // The comma in "a,b" would split the heading into two cells, so it must come out quoted.
    const std::vector<LoopColumn> columns = {{1, "SW (mmHg*\u00B5L)"}, {30, "a,b"}};
    // The NaN is in the last column, so its row ends in a bare comma and keeps as many cells as
    // the header.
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
    // For column 0 only 600, 400 and 500 count: 9000 has a nonzero state, and NaN and infinity are
    // unset.
    const std::vector<LoopRow> rows = {{1, 1, 0, 0, {600}}, {1, 2, 0, 1, {9000}}, {1, 3, 0, 0, {NAN}},
                                       {2, 4, 0, 0, {400}}, {2, 5, 0, 0, {INFINITY}}, {2, 6, 0, 0, {500}}};
    // The caller passes the mean, here (600 + 400 + 500) / 3 = 500, and the divisor is one less
    // than the count.
    EXPECT_DOUBLE_EQ(standard_deviation(rows, 0, 500), 100);  // sqrt((100² + 100² + 0) / 2)
    EXPECT_TRUE(std::isnan(standard_deviation({rows[0]}, 0, 600))) << "one value has no deviation";
}

TEST(LoopTables, SummaryCellsEmptyWithoutValues)
{
    const std::vector<LoopColumn> columns = {{14, "HR (bpm)"}, {29, "Tau (ms)"}, {31, "Piso (mmHg)"}};
    // With a count of 0, the extremes and even the finite mean of 0 must give empty cells.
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

// Whatever text a comment carries (a setting's text, a channel's title, a warning), the comment
// stays one line: its control characters are written escaped, so that no part of it reads as
// a row of the table.
TEST(LoopTables, ACommentStaysOneLineWhateverItsText)
{
    // The second text needs its length of 7, since it holds a NUL that would otherwise end the
    // string after "b".
    const std::string methods[] = {"expression:,\"PVEcgEdpDet(CMPeakDet(ch3, 0.5, 0)\n, 0)\"",
                                   std::string("a\rb\0c\td", 7)};
    // The doubled backslashes expect a literal \x0A in the output, while quotes and commas stay as
    // they are.
    const std::string comments = "# expression:,\"PVEcgEdpDet(CMPeakDet(ch3, 0.5, 0)\\x0A, 0)\"\n"
                                 "# a\\x0Db\\x00c\\x09d\n";
    std::ostringstream summary;
    write_summary_csv(summary, {}, {}, {std::begin(methods), std::end(methods)});
    EXPECT_EQ(summary.str(), std::string(byte_order_mark) + comments + "Parameter,Min,Max,Mean,SD,Count\n");

    // The table has a warning but no relations, so the text ends at the header, with the warning
    // after the method comments.
    RelationTable table;
    table.warnings = {"one\ntwo"};
    std::ostringstream relations;
    write_relations_csv(relations, table, {std::begin(methods), std::end(methods)});
    EXPECT_EQ(relations.str(), std::string(byte_order_mark) + comments + "# warning: one\\x0Atwo\n" +
                                   "relation,model,term,value,se,ci_low,ci_high,r2,n\n");
}

}  // namespace
}  // namespace app
