#include "app/csv_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

namespace app {
namespace {

// Many blocks' worth of rows come out as printf's %g writes them, whatever falls on a block's
// edge.
TEST(CsvBuffer, WritesWhatPrintfWritesAcrossBlocks)
{
    std::ostringstream out;
    std::string expected;
    {
        CsvBuffer text(out);
        char row[128];
        for (int i = 0; i < 20000; ++i) {
            const double value = (i - 7000) / 3.0;
            const double start = i * 0.001;
            (text << std::uint64_t(i) << ',').number(start, 12) << ',' << std::int32_t(-i) << ',';
            text.cell(value) << ',';
            text.cell(i % 3 == 0 ? std::numeric_limits<double>::infinity() : NAN) << '\n';
            std::snprintf(row, sizeof row, "%d,%.12g,%d,%.10g,\n", i, start, -i, value);
            expected += row;
        }
        text.number(NAN, 6) << std::string_view("|end");
        text.flush();
    }
    expected += "NaN|end";
    EXPECT_TRUE(out.str() == expected);
}

}  // namespace
}  // namespace app
