// The rho step turns a conductance into volume, V = L² ρ G, whatever unit the conductance comes
// in: a line of the dual-conductance pane or of `kymora calibrate --conductance` in mS or µS (or
// typed in S), or a channel recorded in mS, µS or S without a line; walked and calibrated alike.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

// Each case records the same conductances: G = g mS for the integers g of these loops.
const std::vector<testing::LoopSamples::Rectangle> conductance_rectangles = {
    {40, 5, 20, 60}, {44, 6, 22, 65}, {48, 7, 24, 70}, {52, 8, 26, 75}};
// A segment of 30 mm in blood of 1.4 ohm-m: L² ρ G is in m³, 1e6 mL each; g mS is g × 1e-3 S, so
// V = 0.03² × 1.4 × 1e-3 × 1e6 mL = 1.26 mL per mS.
constexpr double segment_millilitres_per_millisiemens = 0.03 * 0.03 * 1.4 * 1e-3 * 1e6;

class RhoConductanceUnits : public testing::AnalysisFolder {};

// Every loop's Ved is the volume of the recorded conductance at its first sample, in mL. The
// samples are floats (2^-24 of their size), the line is worked in doubles, and the tables print
// ten digits: a millionth of the volume holds them all.
void ExpectVedInMillilitres(const std::filesystem::path& loops_file, const std::vector<float>& millisiemens)
{
    const auto loops = testing::Table(loops_file);
    ASSERT_GE(loops.size(), conductance_rectangles.size()) << "a heading and a loop per rectangle";
    const std::size_t start = testing::Column(loops, "Start"), ved = testing::Column(loops, "Ved ");
    EXPECT_EQ(loops[0][ved], "Ved (mL)");
    for (std::size_t row = 1; row < loops.size(); ++row) {
        const auto tick = static_cast<std::size_t>(std::lround(std::stod(loops[row][start]) * 1000.0));
        ASSERT_LT(tick, millisiemens.size());
        const double expected = segment_millilitres_per_millisiemens * millisiemens[tick];
        EXPECT_NEAR(std::stod(loops[row][ved]), expected, 1e-6 * expected) << "loop " << row;
    }
}

TEST_F(RhoConductanceUnits, GivesLengthSquaredTimesRhoTimesSiemensInMillilitres)
{
    testing::LoopSamples samples;
    samples.add_rectangles(conductance_rectangles);
    const std::vector<float> millisiemens = samples.volume;
    const std::string seconds = std::to_string(static_cast<double>(samples.pressure.size()) / 1000.0);
    const struct {
        const char* what;
        std::wstring unit;     // of the volume channel
        double per_millisiemens;  // what the channel records of 1 mS
        // The line's part of the dual-conductance pane (no walk when the pane offers no such unit)
        // and of `kymora calibrate`: 0 V is 0 and 100 V is 100 mS.
        std::string pane;
        std::vector<std::string> conductance;
        // The rho step's divisor the method line names: the conductance shown over 1e-6 / its
        // siemens per unit is L² ρ G[S] in mL.
        std::string divisor;
    } cases[] = {
        {"a line in mS", L"V", 1, "choose 1106 mS\nenter 1127 0\nenter 1128 100\n", {"--conductance", "0,0,100,100:mS"},
         "0.001"},
        {"a line in \u00B5S", L"V", 1, "choose 1106 \u00B5S\nenter 1127 0\nenter 1128 100000\n",
         {"--conductance", "0,0,100,100000:uS"}, "1"},
        {"a line typed in S", L"V", 1, "", {"--conductance", "0,0,100,0.1S"}, "0.001"},
        {"a channel in mS", L"mS", 1, "", {}, "0.001"},
        {"a channel in \u00B5S", L"\u00B5S", 1e3, "", {}, "1"},
        {"a channel in uS", L"uS", 1e3, "", {}, "1"},
        {"a channel in S", L"S", 1e-3, "", {}, "1e-06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::LoopSamples recorded = samples;
        for (float& g : recorded.volume) g = static_cast<float>(g * c.per_millisiemens);
        const std::string recording = Write("conductance.csv", recorded.Recording(L"mmHg", c.unit));
        const bool line = !c.conductance.empty();
        const std::string method = "ohm-m, divided by " + c.divisor + "\n";

        if (!line || !c.pane.empty()) {
            std::filesystem::remove_all(folder / "walked");
            const std::string magnitude =
                line ? "pane duo-conductance\nenter 1218 0\nenter 1219 100\n" + c.pane + "click 1232\n" : "";
            const std::string walk =
                Script("walk.txt", magnitude + "pane rho\nenter 1266 1.4\nenter 1269 30\nclick 1267\n" +
                                       "pane analysis\nselect 0 " + seconds + "\nclick 1098\n");
            const Outcome walked = kymora({"workflow", recording, "--script", walk, "-o", Out("walked"),
                                           "--workflow-type", "6", "--set", "1.1=0", "--set", "1.2=1", "--set", "1.92=2"});
            ASSERT_EQ(walked.status, 0) << walked.err;
            ExpectVedInMillilitres(folder / "walked" / "loops.csv", millisiemens);
            const std::string summary = testing::FileText(folder / "walked" / "summary.csv");
            EXPECT_NE(summary.find(method), std::string::npos) << summary;
        }

        std::filesystem::remove_all(folder / "analysed");
        std::vector<std::string> calibrate = {"calibrate", recording, "--workflow", "6", "--pressure", "1:0,0,100,100",
                                              "--volume", "2", "--rho", "0.03,1.4", "-o", Out("calibrated.csv")};
        calibrate.insert(calibrate.end(), c.conductance.begin(), c.conductance.end());
        const Outcome calibrated = kymora(calibrate);
        ASSERT_EQ(calibrated.status, 0) << calibrated.err;
        const Outcome analysed = kymora({"analyze", Out("calibrated.csv"), "-o", Out("analysed")});
        ASSERT_EQ(analysed.status, 0) << analysed.err;
        ExpectVedInMillilitres(folder / "analysed" / "loops.csv", millisiemens);
    }
}

}  // namespace
}  // namespace app
