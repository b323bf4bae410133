/*
 * Checks the text of a truth file with two equal beats and default constants, and the name derived
 * from a recording's path.
 */
#include "simulator/truth_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace simulator {
namespace {

// getline drops the line ends, and a final newline adds no empty entry.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(TruthFile, HoldsTheConstantsThenOneRowPerBeat)
{
    BeatTruth t;
    t.beat = 3;
    t.ed_tick = 350;
    t.edv = 33.5;
    t.sw = 0.1;
    std::ostringstream out;
    write_truth(out, ModelConstants{}, {t, t});
    const auto lines = lines_of(out.str());
    // One title line, 12 constants, the column names and 2 beats: 1 + 12 + 1 + 2 = 16.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "# constant,value,unit");
    EXPECT_EQ(lines[1], "# Ees,8,mmHg/uL");
    EXPECT_EQ(lines[2], "# V0,2,uL");
    EXPECT_EQ(lines[3], "# tau,0.008,s");
    EXPECT_EQ(lines[4], "# A,1,mmHg");
    EXPECT_EQ(lines[5], "# beta,0.06,1/uL");
    EXPECT_EQ(lines[13].substr(0, 12), "beat,ed_tick");
    // Fields not set above print as 0, which fills the row to its 18 columns.
    EXPECT_EQ(lines[14], "3,350,33.5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0.1");
}

TEST(TruthFile, GoesBesideTheRecording)
{
    EXPECT_EQ(truth_path("out/run.txt"), std::filesystem::path("out/run.txt.truth.csv"));
}

}  // namespace
}  // namespace simulator
