#include "kymora/recording_file.h"
#include "kymora/recording_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kymora {
namespace {

struct Refusal {
    const char* what;
    std::string text;
    std::size_t line;
    std::size_t column;
    std::string reason;
};

class RecordingRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(RecordingRefusal, NamesLineColumnAndReason)
{
    const Refusal& refusal = GetParam();
    try {
        parse_recording(refusal.text);
        FAIL() << "accepted";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.line(), refusal.line);
        EXPECT_EQ(error.column(), refusal.column);
        const std::string where = "line " + std::to_string(refusal.line) + ", column " + std::to_string(refusal.column) + ": ";
        EXPECT_EQ(std::string(error.what()).find(where), 0u) << error.what();
        EXPECT_NE(std::string(error.what()).find(refusal.reason), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, RecordingRefusal,
    testing::Values(
        Refusal{"word", "Time,P\n0,1\n0.001,abc\n", 3, 7, "\"abc\" is not a number"},
        Refusal{"two decimal commas", "Time;P\n0;1,5,3\n", 2, 3, "\"1,5,3\" is not a number"},
        Refusal{"decimal comma and point", "Time\tP\n0\t1.000,5\n", 2, 3, "\"1.000,5\" is not a number"},
        Refusal{"trailing junk", "Time,P,V\n0,1,2\n1,2x,3\n", 3, 3, "\"2x\" is not a number"},
        Refusal{"hex", "Time,P\n0,0x10\n", 2, 3, "not a number"},
        Refusal{"sign twice", "Time,P\n0,+-1\n", 2, 3, "not a number"},
        Refusal{"overflow", "Time,P\n0,1e39\n", 2, 3, "\"1e39\" is too large for a sample"},
        Refusal{"overflow without exponent", "Time,P\n0,-400000000000000000000000000000000000000\n", 2, 3, "too large"},
        Refusal{"time overflow", "Time,P\n0,1\n1e400,1\n", 3, 1, "too large for a time"},
        Refusal{"missing time", "Time,P\n,1\n", 2, 1, "time is missing"},
        Refusal{"NaN time", "Time,P\n0,1\nNaN,2\n", 3, 1, "time is missing"},
        Refusal{"infinite time", "Time,P\n0,1\ninf,2\n", 3, 1, "not finite"},
        Refusal{"word for time", "Time,P\n0,1\nnoon,2\n", 3, 1, "\"noon\" is not a time"},
        // A cell in quotes is echoed in its own quotes, not doubled ones, and told apart.
        Refusal{"quoted sample", "Time,P\n0,1\n1,\"2\"\n", 3, 3,
            "\"2\" is not a number (the cell is in quotes, which are not read"},
        Refusal{"quoted time", "Time,P\n0,1\n \"1\" ,2\n", 3, 1, "\"1\" is not a time (the cell is in quotes"},
        // A refused cell is quoted with its control characters escaped, never raw.
        Refusal{"control character", "Time,P\n0,1\x01x\n", 2, 3, "\"1\\x01x\" is not a number"},
        Refusal{"NUL", std::string("Time,P\n0,a\0b\x7F\n", 13), 2, 3, "\"a\\x00b\\x7F\" is not a number"},
        Refusal{"long cell", "Time,P\n0," + std::string(38, 'x') + "\xC2\xB5\xC2\xB5y\n", 2, 3,
            "\"" + std::string(38, 'x') + "\xC2\xB5\xC2\xB5...\" is not a number"}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::erase(name, ' ');
        return name;
    });

INSTANTIATE_TEST_SUITE_P(Rows, RecordingRefusal,
    testing::Values(
        Refusal{"short", "Time,P,V\n0,1\n", 2, 4, "2 cells where the header has 3"},
        Refusal{"long", "Time,P\n0,1,2\n", 2, 5, "more cells than the header's 2"},
        Refusal{"decimal commas between commas", "Time,P,V\n0,1,5,2,5\n", 2, 7,
            "more cells than the header's 3 (with commas between cells, a decimal comma splits a number in two"},
        Refusal{"long with semicolons", "Time;P\n0;1;2\n", 2, 5, "more cells than the header's 2"},
        Refusal{"short units row", "Time,P,V\ns,mmHg\n", 2, 7, "2 cells where the header has 3"},
        Refusal{"long units row", "Time,P\ns,mmHg,uL\n0,1\n", 2, 8, "more cells than the header's 2"},
        Refusal{"bad time unit in units row", "Time,P\nmin,mmHg\n0,1\n", 2, 1, "neither a time nor"},
        Refusal{"clashing units", "Time,P (mmHg)\ns,kPa\n0,1\n", 2, 3, "differs from the one in the header"}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::erase(name, ' ');
        return name;
    });

INSTANTIATE_TEST_SUITE_P(Times, RecordingRefusal,
    testing::Values(
        Refusal{"uneven", "Time,P\n0,1\n1,1\n2,1\n2.4,1\n4,1\n5,1\n6,1\n", 5, 1, "sample interval of 1 s"},
        Refusal{"backwards", "Time,P\n1,1\n0,1\n", 3, 1, "does not increase"},
        Refusal{"standing", "Time,P\n0,1\n0,2\n0,3\n", 3, 1, "does not increase"},
        Refusal{"one row only", "Time,P\n# first\n0,1\n", 3, 1, "gives no sample interval"},
        Refusal{"uneven in second record", "Time,P\n0,1\n1,1\n# record\n5,1\n5.1,1\n7,1\n", 6, 1, "sample interval"},
        // One dropped row would read as a slightly slower rate: the line after the gap is named.
        Refusal{"dropped row", "Time,P\n0,1\n0.001,1\n0.002,1\n0.004,1\n0.005,1\n", 5, 1,
            "the time steps 0.002 s from the row before, off the record's sample interval of 0.00125 s"},
        Refusal{"dropped row time second", "P,Time\n1,0\n1,0.001\n1,0.002\n1,0.004\n1,0.005\n", 5, 3,
            "sample interval"},
        // Intervals no recorder has: a rate no longer a number to work with, or a sample in weeks.
        Refusal{"interval too short", "Time,P\n0,1\n1e-300,1\n2e-300,1\n", 2, 1,
            "the record's sample interval of 1e-300 s is outside the 1e-09 to 1e+06 s a recording may have"},
        Refusal{"interval of weeks", "Time,P\n0,1\n# record\n5,1\n4000005,1\n", 4, 1,
            "sample interval of 4e+06 s is outside"}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::erase(name, ' ');
        return name;
    });

INSTANTIATE_TEST_SUITE_P(Headers, RecordingRefusal,
    testing::Values(
        Refusal{"nothing", "", 1, 1, "no header row"},
        Refusal{"comments only", "# a\n\n", 2, 1, "no header row"},
        Refusal{"time unit", "Time (min),P\n0,1\n", 1, 1, "neither s nor ms"},
        Refusal{"no channel", "Time (s)\n0\n1\n", 1, 1, "no channel"},
        Refusal{"two time columns", "Time,P,t (ms)\n0,1,0\n", 1, 8, "a second time column"},
        Refusal{"no header before the rows", "0,1\n1,2\n", 1, 1, "no header row before its first row of numbers"},
        Refusal{"unnamed column", "Time,,V\n", 1, 6, "no name"},
        // Columns count characters: the micro sign is two bytes but one column.
        Refusal{"unnamed after UTF-8", "Time,Vol (\xC2\xB5L), \n", 1, 15, "no name"},
        Refusal{"bad UTF-8 after its mark", "\xEF\xBB\xBFTime,P\n0,1\xFF\n", 2, 4, "not valid UTF-8"},
        // A line is read only up to its limit; a title or unit is quoted cut, never whole.
        Refusal{"a header longer than a line may be", "Time," + std::string(longest_line_bytes, 'P') + "\n0,1\n", 1, 1,
            "the line is longer than 4194304 bytes"},
        Refusal{"a banner longer than a line may be", std::string(longest_line_bytes + 2, 'b') + "\nTime,P\n0,1\n", 1,
            1, "the line is longer than 4194304 bytes"},
        Refusal{"a row longer than a line may be", "Time,P\n0,1\n1," + std::string(longest_line_bytes, '2') + "\n", 3,
            1, "the line is longer than 4194304 bytes"},
        Refusal{"a NUL in a title after the first line", std::string("# banner\nTime,V,P\0x (mmHg)\n0,1,2\n", 33), 2, 8,
            "\"P\\x00x\" holds a NUL character"},
        Refusal{"a NUL in a unit of the units row", std::string("Time,P\ns,mm\0Hg\n0,1\n", 19), 2, 3,
            "\"mm\\x00Hg\" holds a NUL character"},
        Refusal{"a title too long", "Time,V," + std::string(1001, 'P') + " (mmHg)\n0,1,2\n", 1, 8,
            "\"" + std::string(40, 'P') + "...\" is 1001 characters long, more than the 1000 a channel's title or unit may "
            "have"},
        Refusal{"a unit too long", "Time,P (" + std::string(1001, 'm') + ")\n0,1\n", 1, 6, "is 1001 characters long"},
        Refusal{"a unit of the units row too long", "Time,P\ns," + std::string(1001, 'm') + "\n0,1\n", 2, 3,
            "is 1001 characters long"}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::erase(name, ' ');
        std::erase(name, '-');
        return name;
    });

// A rate given for a file without a time column is held to the same intervals.
TEST(RecordingFile, ARateOutsideWhatARecordingMayHaveIsRefused)
{
    for (const double rate : {1e300, 1e10, 1e-7, 5e-324}) {
        SCOPED_TRACE(rate);
        try {
            parse_recording("P\n1\n2\n", {.rate = rate});
            ADD_FAILURE() << "accepted";
        } catch (const RecordingError& error) {
            EXPECT_NE(std::string(error.what()).find("Hz gives a sample interval outside the 1e-09 to 1e+06 s"),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(parse_recording("P\n1\n2\n", {.rate = 1e9}).record(0).tick_period(), 1e-9);
}

TEST(RecordingFile, ARefusedFileNamesItsPath)
{
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "kymora_refused.csv";
    std::ofstream(path) << "Time,P\n0,1\n1,x\n";
    try {
        read_recording(path);
        FAIL() << "accepted";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.line(), 3u);
        EXPECT_EQ(error.column(), 3u);
        EXPECT_EQ(std::string(error.what()).find(path.string() + ": line 3, column 3: "), 0u) << error.what();
    }
    std::filesystem::remove(path);
    EXPECT_THROW(read_recording(path), RecordingError);
}

}  // namespace
}  // namespace kymora
