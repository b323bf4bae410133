/*
 * Runs the analyze command on the bundled example recording and checks its exit status, its
 * messages and the two tables it writes. Each test works in a scratch folder that the fixture
 * creates and removes, and reads the tables back with Lines and Cells. A loop row has four leading
 * columns and then 31 parameters, so 4 + n is parameter n counted from 0. The expected numbers
 * come from the example, so a change to that recording changes them too.
 */
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

// The lines of a table, read past its byte-order mark.
std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Left in place, the mark would stand before "Record" and break the exact comparison of the
    // first heading.
    if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF"))
        lines[0].erase(0, 3);
    return lines;
}

// Splits at every comma and knows nothing of quotes, so it suits the loop table but not the
// summary's quoted expression.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');)
        cells.push_back(cell);
    // getline reports no empty cell after a final comma: "a,b," would give two cells, and this
    // adds the third. An empty line gives none.
    if (!line.empty() && line.back() == ',')
        cells.emplace_back();
    return cells;
}

// Built anew for each test, so tables from one test are gone before the next begins.
class AnalyzeCommand : public ::testing::Test {
protected:
    AnalyzeCommand() { std::filesystem::create_directories(folder); }
    ~AnalyzeCommand() override { std::filesystem::remove_all(folder); }

    // The process id keeps test processes running at the same time out of each other's folders.
    // The initializer runs before the constructor's body, which creates the folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("analyze_tests_" + std::to_string(::getpid()));
    const std::string example = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
};

// The bundled example: 4 s at 600 bpm, 39 complete beats between its first and last onset.
TEST_F(AnalyzeCommand, TheBundledExampleGivesOneRowPerBeatAndTheSummary)
{
    // The folder "out" does not exist yet, so this also shows that the command creates it.
    const Outcome run = kymora({"analyze", example, "-o", (folder / "out").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto loops = Lines(folder / "out" / "loops.csv");
    const auto summary = Lines(folder / "out" / "summary.csv");
    // One heading line and 39 beats: at 600 bpm a beat lasts 0.1 s, so 40 onsets from 0.05 s to
    // 3.95 s enclose 39.
    ASSERT_EQ(loops.size(), 1u + 39u);
    const auto header = Cells(loops[0]);
    ASSERT_EQ(header.size(), 4u + 31u);
    EXPECT_EQ(header[0], "Record");
    EXPECT_EQ(header[3], "State");
    EXPECT_EQ(header[4], "SW (mmHg*\u00B5L)");
    EXPECT_EQ(header[10], "Ved (\u00B5L)");
    EXPECT_EQ(header[4 + 17], "dP/dt max (mmHg/s)");
    EXPECT_EQ(header[4 + 25], "PVA (mmHg*\u00B5L)");
    EXPECT_EQ(header[4 + 26], "PE (mmHg*\u00B5L)");
    EXPECT_EQ(header[4 + 27], "CE");
    EXPECT_EQ(header[4 + 28], "Tau (ms)");
    EXPECT_EQ(header.back(), "Piso (mmHg)");
    // The example's first onset is at 50 ms; rows at 600 bpm, ES mode 0 leaves ESPVR and Piso
    // empty.
    const auto first = Cells(loops[1]);
    ASSERT_EQ(first.size(), header.size());
    EXPECT_EQ(first[0], "1");
    EXPECT_EQ(first[1], "1");
    EXPECT_EQ(first[2], "0.05");
    EXPECT_EQ(first[3], "0");
    // Compared as a number, so that the way the rate is formatted does not matter here.
    EXPECT_EQ(std::stod(first[4 + 13]), 600.0);
    EXPECT_EQ(first[4 + 29], "");
    EXPECT_EQ(first[4 + 30], "");
    // The set-up in words and the expression, as one quoted cell, then the table. The example
    // has an ECG: its R waves are the end-diastoles.
    ASSERT_EQ(summary.size(), 10u + 1u + 31u);
    EXPECT_EQ(summary[0], "# pressure: channel 1 (Pressure, mmHg)");
    EXPECT_EQ(summary[2], "# end-diastole: R waves of channel 3 (ECG)");
    EXPECT_EQ(summary[7], "# relations: ESPVR linear, EDPVR linear");
    EXPECT_EQ(summary[8], "# region: the whole recording");
    // The expression is quoted because it contains commas. Only its start and end are checked,
    // which leaves the peak detector's own numbers free to change.
    EXPECT_EQ(summary[9].rfind("# expression:,\"TavrinAnalyzer(ch1, ch2, PVEcgEdpDet(CMPeakDet(ch3, ", 0), 0u)
        << summary[9];
    EXPECT_TRUE(summary[9].ends_with(")\"")) << summary[9];
    EXPECT_EQ(summary[10], "Parameter,Min,Max,Mean,SD,Count");
    EXPECT_EQ(summary[10 + 14], "HR (bpm),600,600,600,0,39");
    // A parameter without a single value keeps its row, with empty statistics and a count of 0.
    EXPECT_EQ(summary.back(), "Piso (mmHg),,,,,0");
    EXPECT_NE(run.out.find("  end-diastole: R waves of channel 3 (ECG)\n"), std::string::npos) << run.out;
}

// docs/loop-parameters.md says how every column is measured: a column without its row there
// is a column a researcher cannot cite.
TEST_F(AnalyzeCommand, EveryColumnOfTheLoopTableHasItsRowInTheDocumentation)
{
    ASSERT_EQ(kymora({"analyze", example, "-o", folder.string()}).status, 0);
    std::ifstream doc(std::filesystem::path(TAVRIN_SOURCE_DIR) / "docs" / "loop-parameters.md");
    const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    // at(0) throws on an empty table, which fails the test instead of reading past the end.
    for (const std::string& heading : Cells(Lines(folder / "loops.csv").at(0))) {
        // Cuts the unit: "Tau (ms)" becomes "Tau". "CE" has none, so rfind gives npos and the
        // whole heading stays.
        const std::string name = heading.substr(0, heading.rfind(" ("));
        // The bars on both sides ask for a table row whose first cell is exactly this name; a
        // mention in the prose or within a longer name does not count.
        EXPECT_NE(text.find("\n| " + name + " |"), std::string::npos) << heading;
    }
}

// Follows the options to three places: the numbers in the expression, the words of the set-up and
// the values of a beat. An option that is described but not applied would pass the first two only.
TEST_F(AnalyzeCommand, TheMethodOptionsReachTheAnalysis)
{
    const Outcome run = kymora({"analyze", example, "-o", folder.string(), "--sv", "vmax-vmin", "--tau", "none",
                                "--es", "sine", "--ef", "edv", "--ecg", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto summary = Lines(folder / "summary.csv");
    ASSERT_GT(summary.size(), 10u);
    EXPECT_NE(summary[9].find("PVEcgEdpDet(CMPeakDet(ch3, "), std::string::npos) << summary[9];
    // The end of the expression is compared as one piece, so an argument that changes its position
    // is noticed as well.
    EXPECT_NE(summary[9].find("), 3, 1, 0, 0, 2147483647, 2147483647, 1, 1)"), std::string::npos) << summary[9];
    for (const char* words : {"# end-systole: isovolumic sine model", "# tau: not fitted", "# SV: Vmax - Vmin",
                              "# EF: SV / Ved"})
        EXPECT_NE(std::find(summary.begin(), summary.end(), words), summary.end()) << words;
    const auto loops = Lines(folder / "loops.csv");
    ASSERT_GT(loops.size(), 30u);
    const auto row = Cells(loops[5]);
    // Tau none: empty; SV = Vmax - Vmin; EF = SV / EDV.
    EXPECT_EQ(row[4 + 28], "");
    // Parameters 2, 3 and 4 are SV, Vmax and Vmin.
    EXPECT_NEAR(std::stod(row[4 + 2]), std::stod(row[4 + 3]) - std::stod(row[4 + 4]), 1e-6);
    // EF is a percentage of parameter 6, Ved: an SV of 30 with a Ved of 60 would give 50.
    EXPECT_NEAR(std::stod(row[4 + 14]), std::stod(row[4 + 2]) / std::stod(row[4 + 6]) * 100.0, 1e-6);
}

// The default stroke volume is named for what it computes; its first name reads the same.
TEST_F(AnalyzeCommand, TheAveragedStrokeVolumeIsReadByBothItsNames)
{
    std::vector<std::string> tables;
    // The first run has no option and so gives the default that the two names are compared with.
    for (const std::vector<std::string>& option : {std::vector<std::string>{}, {"--sv", "averaged"}, {"--sv", "edv-esv"}}) {
        std::vector<std::string> words = {"analyze", example, "-o", folder.string()};
        words.insert(words.end(), option.begin(), option.end());
        ASSERT_EQ(kymora(words).status, 0);
        // Each run writes to the same folder, so the table is read before the next run replaces
        // it.
        std::ifstream in(folder / "loops.csv");
        tables.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(tables[1], tables[0]);
    EXPECT_EQ(tables[2], tables[0]);
}

// The help names a setting as "setting KIND.ID", never by the bare number.
TEST_F(AnalyzeCommand, TheHelpNamesSettingsAsSettings)
{
    for (const char* command : {"analyze", "render"}) {
        const Outcome help = kymora({command, "--help"});
        ASSERT_EQ(help.status, 0);
        // A number right after a bracket or a semicolon lacks the word "setting" in front of it.
        for (const char* bare : {"(1.", "; 1.", "(2.", "; 8.", "; 13.", "(13."})
            EXPECT_EQ(help.out.find(bare), std::string::npos) << command << ": " << bare;
        EXPECT_NE(help.out.find("(default 20, 1e-9 to 1000; setting 1.30)"), std::string::npos) << command;
    }
    const std::string analyze = kymora({"analyze", "--help"}).out;
    EXPECT_NE(analyze.find("-o, --output DIR        where the tables go"), std::string::npos);
    EXPECT_NE(analyze.find("through setting 1.39, the re-analysis\nrequest, whatever the options."), std::string::npos)
        << analyze;
}

TEST_F(AnalyzeCommand, RefusesWhatItCannotAnalyse)
{
    struct Case {
        std::vector<std::string> extra;
        int status;
        const char* says;
    };
    // Each entry breaks one rule: a value outside its range, an unknown word, or options that
    // contradict each other or the recording. Status 2 marks them as errors of usage.
    const Case cases[] = {
        {{"--pressure", "9"}, 2, "--pressure: the recording has channels 1 to 3"},
        {{"--peak-height", "0"}, 2, "--peak-height: give a number from"},
        {{"--min-period", "-1"}, 2, "--min-period: give a number from"},
        {{"--tau", "fast"}, 2, "--tau: give one of weiss|glantz|logistic|none"},
        {{"--sv", "ved-ves"}, 2, "--sv: give one of averaged|vmax-vmin"},
        {{"--ed", "pressure", "--ecg-height", "1"}, 2, "--ecg-height needs an ECG channel"},
        {{"--ed", "ecg"}, 2, "--ed: give pressure"},
        {{"--ed", "pressure", "--ecg", "3"}, 2, "two sources of end-diastole"},
        {{"--smooth-pressure", "4"}, 2, "--smooth-pressure: give an odd number of samples from 3 to 101"},
        {{"--smooth-volume", "103"}, 2, "--smooth-volume: give a number from 3 to 101"},
        {{"--rate", "1000"}, 2, "--rate is for a file without a time column"},
    };
    for (const Case& c : cases) {
        // The words before the extra ones form a valid command, so the refusal can only come from
        // what the case adds.
        std::vector<std::string> words = {"analyze", example, "-o", (folder / "refused").string()};
        words.insert(words.end(), c.extra.begin(), c.extra.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The cases share this folder, and a table in it would mean that the analysis ran before
        // the options were checked.
        EXPECT_FALSE(std::filesystem::exists(folder / "refused" / "loops.csv")) << c.says;
    }
    // Leaving out the output folder is a usage error too.
    EXPECT_EQ(kymora({"analyze", example}).status, 2);
}

TEST_F(AnalyzeCommand, ARecordingWithoutBeatsIsAFailure)
{
    // These options are all acceptable, so the failure comes from the analysis itself and the
    // status is 1, not the 2 of a usage error. No loop table may be left that could pass for a
    // result.
    const Outcome run =
        kymora({"analyze", example, "-o", (folder / "none").string(), "--ed", "pressure", "--peak-height", "500"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no beats found"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "none" / "loops.csv"));
}

}  // namespace
}  // namespace app
