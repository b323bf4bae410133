#include "app/analyzer_expression.h"
#include "app/loop_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace app {
namespace {

TEST(AnalyzerExpression, TheDefaultSetUpOverTheWholeRecording)
{
    EXPECT_EQ(analyzer_expression(AnalyzerSetup{}),
              L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, 2147483647, "
              L"2147483647), 0, 0, 0, 0, 2147483647, 2147483647, 0, 0)");
}

TEST(AnalyzerExpression, ChannelsFromOneMethodsAndNumbersInSixDigits)
{
    AnalyzerSetup setup;
    setup.pressure_channel = 2;
    setup.volume_channel = 0;
    setup.peak_height = 0.3;
    setup.min_period = 1e-7;
    setup.tau_type = 1;
    setup.stroke_volume_mode = 1;
    setup.end_systolic_mode = 1;
    setup.ejection_fraction_method = 1;
    EXPECT_EQ(analyzer_expression(setup),
              L"TavrinAnalyzer(ch3, ch1, PVEdpDet(ch3, CMPeakDet(ch3, 0.3, 1e-07), 0.3, 0, 0, 2147483647, "
              L"2147483647), 1, 1, 0, 0, 2147483647, 2147483647, 1, 1)");
}

TEST(AnalyzerExpression, EndDiastoleFromAnEcgChannel)
{
    AnalyzerSetup setup;
    setup.ecg_channel = 2;
    setup.ecg_height = 0.4999999;
    EXPECT_EQ(analyzer_expression(setup),
              L"TavrinAnalyzer(ch1, ch2, PVEcgEdpDet(CMPeakDet(ch3, 0.5, 0), 0, 0, 2147483647, 2147483647), "
              L"0, 0, 0, 0, 2147483647, 2147483647, 0, 0)");
}

TEST(LoopTables, RowsWithEmptyCellsForUnsetValuesAndQuotedHeadings)
{
    const std::vector<LoopColumn> columns = {{1, "SW (mmHg*uL)"}, {30, "a,b"}};
    const std::vector<LoopRow> rows = {{1, 1, 0.05, 0, {2000.0, NAN}}, {1, 2, 0.15, 0, {1500.25, 3.0}}};
    std::ostringstream out;
    write_loops_csv(out, columns, rows);
    EXPECT_EQ(out.str(), "Record,Loop,Start (s),State,SW (mmHg*uL),\"a,b\"\n"
                         "1,1,0.05,0,2000,\n"
                         "1,2,0.15,0,1500.25,3\n");
}

TEST(LoopTables, SummaryOverTheFiniteValues)
{
    const std::vector<LoopColumn> columns = {{14, "HR (bpm)"}, {29, "Tau (ms)"}, {31, "Piso (mmHg)"}};
    const std::vector<LoopRow> rows = {{1, 1, 0, 0, {600, 8, NAN}}, {1, 2, 0, 0, {500, NAN, NAN}},
                                       {2, 1, 0, 0, {400, INFINITY, NAN}}};
    const ParameterSummary hr = summarise(rows, 0);
    EXPECT_EQ(hr.count, 3u);
    EXPECT_DOUBLE_EQ(hr.minimum, 400);
    EXPECT_DOUBLE_EQ(hr.maximum, 600);
    EXPECT_DOUBLE_EQ(hr.mean, 500);
    EXPECT_DOUBLE_EQ(hr.sd, 100);  // sqrt((100² + 0 + 100²) / 2)
    std::ostringstream out;
    write_summary_csv(out, columns, rows);
    EXPECT_EQ(out.str(), "Parameter,Min,Max,Mean,SD,Count\n"
                         "HR (bpm),400,600,500,100,3\n"
                         "Tau (ms),8,8,8,,1\n"
                         "Piso (mmHg),,,,,0\n");
}

}  // namespace
}  // namespace app
