// A volume calibrated to zero or below is no heart's: kymora analyze and render warn of it with
// the calibration's steps and the loops' Ved, and no table gives those loops an ejection
// fraction.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::FileText;
using testing::kymora;
using testing::Outcome;
using testing::Table;

using NonpositiveVolume = testing::AnalysisFolder;

// The simulated occlusion's beats by end-diastolic tick: Ved and the least volume, in µL.
struct TruthBeat {
    double ved;
    double vmin;
};

std::map<long, TruthBeat> TruthBeats()
{
    const auto truth = Table(std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv.truth.csv");
    std::map<long, TruthBeat> beats;
    for (std::size_t row = 1; row < truth.size(); ++row)
        beats[std::stol(truth[row][Column(truth, "ed_tick")])] = {std::stod(truth[row][Column(truth, "edv")]),
                                                                  std::stod(truth[row][Column(truth, "vmin")])};
    return beats;
}

// The occlusion's volumes (Ved 18.4 to 34.0 µL, least volumes 8.25 to 14.0 µL) less a parallel
// volume of 50 µL, which puts every loop below zero, and of 9.9 µL, which puts the 8 loops whose
// least volume is below 9.8 µL there and leaves the next, 10.08 µL, above.
TEST_F(NonpositiveVolume, IsWarnedWithTheStepsAndVedAndGivesNoEjectionFraction)
{
    const std::map<long, TruthBeat> truth = TruthBeats();
    const std::string recording = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
    const Outcome saved = kymora({"analyze", recording, "-o", Out("saved"), "--ed", "pressure", "--save", Out("occ.kyd")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::regex range("in loops ([0-9]+)-([0-9]+) \\(([0-9]+) of ([0-9]+); Ved (\\S+) to (\\S+) \u00B5L\\): their EF, "
                           "a ratio over it, is left empty; the volume is channel 2 \\(Volume, \u00B5L\\), calibrated "
                           "as \\(1e-06 \\* ch\\(2, \"base\"\\) \\+ 0\\) L, the channel's own conversion of "
                           "ch\\(2, \"base\"\\) in \u00B5L; in \u00B5L, divided by 1e-06; less the parallel volume "
                           "([0-9.]+) \u00B5L");
    for (const double parallel : {50.0, 9.9}) {
        const std::string name = parallel == 50.0 ? "50" : "9.9";
        SCOPED_TRACE(name);
        const Outcome applied = kymora({"workflow", Out("occ.kyd"), "--script", Script("apply.txt", "wait 1\n"), "-o",
                                        Out("applied"), "--workflow-type", "0", "--set", "6.18=" + name + "e-6", "--set",
                                        "6.19=true", "--save", Out(name + ".kyd")});
        ASSERT_EQ(applied.status, 0) << applied.err;
        const Outcome analysed = kymora({"analyze", Out(name + ".kyd"), "-o", Out(name)});
        ASSERT_EQ(analysed.status, 0) << analysed.err;

        const auto loops = Table(Out(name) + "/loops.csv");
        ASSERT_EQ(loops.size(), 1 + truth.size());
        const std::size_t start = Column(loops, "Start (s)"), ef = Column(loops, "EF (%)");
        std::set<std::size_t> below;
        double low = INFINITY, high = -INFINITY;
        for (std::size_t row = 1; row < loops.size(); ++row) {
            const long tick = std::lround(std::stod(loops[row][start]) * 1000.0);
            ASSERT_EQ(truth.count(tick), 1u) << "a loop starts at a beat's onset: " << tick;
            const TruthBeat& beat = truth.at(tick);
            if (beat.vmin - parallel <= 0) {
                below.insert(row);
                low = std::min(low, beat.ved - parallel);
                high = std::max(high, beat.ved - parallel);
                EXPECT_EQ(loops[row][ef], "") << "loop " << row;
            } else {
                EXPECT_NE(loops[row][ef], "") << "loop " << row;
            }
        }
        ASSERT_EQ(below.size(), parallel == 50.0 ? truth.size() : 8u);
        ASSERT_EQ(*below.rbegin() - *below.begin() + 1, below.size()) << "the loops below zero follow each other";

        const auto summary = Table(Out(name) + "/summary.csv");
        const auto ef_row = std::find_if(summary.begin(), summary.end(),
                                         [](const auto& row) { return !row.empty() && row[0] == "EF (%)"; });
        ASSERT_NE(ef_row, summary.end());
        EXPECT_EQ(ef_row->back(), std::to_string(truth.size() - below.size()));

        // On standard error and in relations.csv alike.
        for (const std::string& text : {analysed.err, FileText(Out(name) + "/relations.csv")}) {
            std::smatch match;
            ASSERT_TRUE(std::regex_search(text, match, range)) << text;
            EXPECT_EQ(std::stoul(match[1]), *below.begin());
            EXPECT_EQ(std::stoul(match[2]), *below.rbegin());
            EXPECT_EQ(std::stoul(match[3]), below.size());
            EXPECT_EQ(std::stoul(match[4]), truth.size());
            // Four significant digits of a float sample less the parallel volume: half a unit
            // of the fourth digit, and half a float place of the sample.
            for (const auto& [printed, expected] : {std::pair(match[5].str(), low), std::pair(match[6].str(), high)})
                EXPECT_NEAR(std::stod(printed), expected, 5e-4 * std::fabs(expected) + 0x1p-24 * 34.0) << printed;
            // Stored in litres, shown over the prefix's 1e-6 as the step subtracts it: within a
            // few roundings of a double.
            EXPECT_NEAR(std::stod(match[7]), parallel, 1e-15 * parallel);
        }
    }

    // The Hemodynamics Table a researcher reads gives no EF either, and render says why.
    const Outcome rendered = kymora({"render", Out("50.kyd"), "--view", "table", "-o", Out("table.png"), "--export",
                                     Out("table.csv")});
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    EXPECT_TRUE(std::regex_search(rendered.err, range)) << rendered.err;
    // A row per loop, then the statistics: none has an EF (an empty cell, or a blank).
    const auto table = Table(Out("table.csv"));
    const std::size_t ef = Column(table, "EF");
    std::size_t rows = 0;
    for (const auto& row : table)
        if (!row.empty() && !row[0].empty() && (std::isdigit(static_cast<unsigned char>(row[0].front())) ||
                             row[0] == "Avg" || row[0] == "Min" || row[0] == "Max" || row[0] == "Count")) {
            ++rows;
            EXPECT_TRUE(row.size() <= ef || row[ef].find_first_not_of(' ') == std::string::npos) << row[0];
        }
    EXPECT_EQ(rows, truth.size() + 4);
}

}  // namespace
}  // namespace app
