// The Workflow view in `kymora render` and `kymora workflow`: the view and a step pane drawn as
// the host shows them, a walk played in it, and the commands' refusals.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_metrics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::Inked;
using testing::kymora;
using testing::ListedValue;
using testing::Outcome;
using testing::Picture;

const std::string example_occlusion = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
constexpr COLORREF band = 0xF0F0F0;
constexpr COLORREF band_line = 0xDFDFDF;
constexpr COLORREF white = 0xFFFFFF;

// The height of the view's bands at `dpi`: two and a half ascents of the bold message font.
int BandHeight(int dpi)
{
    standin::set_monitor_dpi(static_cast<UINT>(dpi));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    metrics.lfMessageFont.lfWeight = FW_BOLD;
    const HFONT bold = CreateFontIndirectW(&metrics.lfMessageFont);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, bold);
    TEXTMETRICW text{};
    GetTextMetricsW(screen, &text);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(bold);
    standin::set_monitor_dpi(96);
    return static_cast<int>(2.5 * text.tmAscent);
}

// The vertical scroll bar's width at `dpi`, as the system gives it there.
int ScrollBarWidth(int dpi)
{
    standin::set_monitor_dpi(static_cast<UINT>(dpi));
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    standin::set_monitor_dpi(96);
    return width;
}

class RenderWorkflow : public testing::AnalysisFolder {};

TEST_F(RenderWorkflow, DrawsTheViewWithItsBandsAtTheComputedRows)
{
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        const std::string png = Out("workflow-" + std::to_string(dpi) + ".png");
        const Outcome run = kymora({"render", example_occlusion, "--view", "workflow", "--workflow-type", "6", "--pane", "rho",
                                    "--dpi", std::to_string(dpi), "-o", png});
        ASSERT_EQ(run.status, 0) << run.err;
        const standin::Image image = Picture(png);
        ASSERT_EQ(image.width, 360 * dpi / 96);
        ASSERT_EQ(image.height, 720 * dpi / 96);
        EXPECT_TRUE(Inked(image));
        const int h = BandHeight(dpi);
        const int x = 3;
        for (int y = 0; y < h - 1; ++y) EXPECT_EQ(image.color(x, y), band) << "title band row " << y;
        EXPECT_EQ(image.color(x, h - 1), band_line);
        EXPECT_EQ(image.color(x, h + 2), white) << "the panes' window";
        EXPECT_EQ(image.color(x, image.height - h), band_line);
        for (int y = image.height - h + 1; y < image.height; ++y)
            EXPECT_EQ(image.color(x, y), band) << "bottom band row " << y;
        // The check box, from 10 pixels in to the help button, stands on the band's colour: past
        // its label, up to the button, the band shows.
        const int help_left = image.width - 9 - 30 * dpi / 96;
        for (int column = image.width * 2 / 3; column < help_left - 2; ++column)
            EXPECT_EQ(image.color(column, image.height - h / 2), band) << "beside the check box, column " << column;
    }
}

// A pane alone is drawn whole: one taller than the view's column (the admittance pane) is not
// covered at its foot by the view's bottom band.
TEST_F(RenderWorkflow, DrawsAStepPaneAloneAtThePanesWidth)
{
    for (const std::string pane : {"rho", "alpha", "saline", "volume", "known-volume", "duo-admittance"}) {
        for (const int dpi : {96, 144, 192}) {
            SCOPED_TRACE(pane + " at dpi " + std::to_string(dpi));
            const std::string png = Out(pane + "-" + std::to_string(dpi) + ".png");
            const Outcome run = kymora({"render", example_occlusion, "--pane", pane, "--dpi", std::to_string(dpi), "-o", png});
            ASSERT_EQ(run.status, 0) << run.err;
            const standin::Image image = Picture(png);
            // The view's width less the panes' margins of 10 and the scroll bar.
            EXPECT_EQ(image.width, 360 * dpi / 96 - 20 - ScrollBarWidth(dpi));
            EXPECT_GT(image.height, 100 * dpi / 96);
            EXPECT_TRUE(Inked(image));
            EXPECT_EQ(image.color(1, 1), white);
            for (int y = image.height - 8; y < image.height; ++y)
                EXPECT_EQ(image.color(image.width - 2, y), white) << "row " << y;
        }
    }
}

// The settings of --set are stored after the analysis's own, which would otherwise withdraw an
// applied calibration: the pane's Apply box shows what was given, over the values it applies.
TEST_F(RenderWorkflow, AnAppliedFlagGivenWithSetStands)
{
    const struct {
        const char* pane;
        std::vector<std::string> values;
        const char* applied;
    } cases[] = {{"alpha", {"10.42=0.7"}, "10.43"},
                 {"volume", {"11.50=1", "11.51=2", "11.52=1e-5", "11.53=4e-5"}, "11.54"}};
    for (const auto& [pane, values, applied] : cases) {
        SCOPED_TRACE(pane);
        std::vector<std::string> pictures;
        for (const char* value : {"0", "1"}) {
            const std::string png = Out(std::string(pane) + "-" + value + ".png");
            std::vector<std::string> words = {"render", example_occlusion, "--pane", pane, "-o", png};
            for (const std::string& setting : values) words.insert(words.end(), {"--set", setting});
            words.insert(words.end(), {"--set", std::string(applied) + "=" + value});
            const Outcome run = kymora(words);
            ASSERT_EQ(run.status, 0) << run.err;
            pictures.push_back(testing::FileText(png));
        }
        EXPECT_NE(pictures[0], pictures[1]) << "the Apply box ticked";
    }
}

// The volume step's pane as the ZOZU control software makes it: with the software (found by
// the shortcut in the user's Start-menu programs) the launch row is there, and the pane is
// taller by it.
TEST_F(RenderWorkflow, DrawsTheVolumeStepWithAndWithoutTheControlSoftware)
{
    const std::filesystem::path home = std::filesystem::path(Out("home"));
    const std::filesystem::path program = home / "ZOZU.exe";
    const std::filesystem::path shortcut =
        home / "Start Menu" / "Programs" / "Quillon" / "ZOZU Ultra Control Interface.lnk";
    std::filesystem::create_directories(shortcut.parent_path());
    std::ofstream(program) << "program\n";
    std::ofstream(shortcut) << program.string() << "\n";
    int heights[2] = {};
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        const std::string png = Out(std::string("volume-") + (installed ? "133" : "145") + ".png");
        const Outcome run = testing::kymora_in_child({"render", example_occlusion, "--pane", "volume", "-o", png}, [&] {
            setenv("HOME", (installed ? home : home / "elsewhere").c_str(), 1);
        });
        ASSERT_EQ(run.status, 0) << run.err;
        const standin::Image image = Picture(png);
        EXPECT_TRUE(Inked(image));
        EXPECT_EQ(image.color(1, 1), white);
        heights[installed ? 1 : 0] = image.height;
    }
    EXPECT_GT(heights[1], heights[0]) << "the launch row";
}

// The dual-channel panes with their groups' status icons, applied (a green tick: the pressure
// group of the admittance pane, given values and its flag) or not (a grey disc), and the greyed
// arrows of a group whose channel the set-up lacks (magnitude in the admittance pane, phase in
// the conductance pane).
TEST_F(RenderWorkflow, DrawsTheDualChannelPanes)
{
    const COLORREF tick = RGB(46, 139, 62);
    const COLORREF disc = RGB(128, 128, 128);
    const COLORREF greyArrow = RGB(160, 160, 160);
    const std::vector<std::string> admittance{"--set", "1.1=0", "--set", "1.2=1", "--set", "1.76=2",
                                              "--set", "2.3=0", "--set", "2.4=0", "--set", "2.5=1",
                                              "--set", "2.6=100", "--set", "2.7=true"};
    const std::vector<std::string> conductance{"--set", "1.76=-2147483648"};
    for (const std::string pane : {"duo-admittance", "duo-conductance"})
        for (const int dpi : {96, 144}) {
            SCOPED_TRACE(pane + " at " + std::to_string(dpi));
            const std::string png = Out(pane + "-" + std::to_string(dpi) + ".png");
            std::vector<std::string> words{"render", example_occlusion, "--pane", pane, "--dpi", std::to_string(dpi), "-o", png};
            const std::vector<std::string>& sets = pane == "duo-admittance" ? admittance : conductance;
            words.insert(words.end(), sets.begin(), sets.end());
            const Outcome run = kymora(words);
            ASSERT_EQ(run.status, 0) << run.err;
            const standin::Image image = Picture(png);
            EXPECT_EQ(image.width, 360 * dpi / 96 - 20 - ScrollBarWidth(dpi));
            EXPECT_GT(image.height, 400 * dpi / 96);
            const auto count = [&image](COLORREF colour, int left, int right) {
                int found = 0;
                for (int y = 0; y < image.height; ++y)
                    for (int x = left; x < right; ++x) found += image.color(x, y) == colour ? 1 : 0;
                return found;
            };
            // The icons stand in the left tenth, the arrows between a quarter and a half.
            EXPECT_EQ(count(tick, 0, image.width / 10) > 0, pane == "duo-admittance");
            EXPECT_GE(count(disc, 0, image.width / 10), 2 * 10);
            EXPECT_GT(count(greyArrow, image.width / 4, image.width / 2), 0);
        }
}

// Whether the image shows the launch button's bitmap: its light blue trace, a colour no other
// control draws.
bool ShowsLauncher(const standin::Image& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.color(x, y) == RGB(70, 150, 255)) return true;
    return false;
}

TEST_F(RenderWorkflow, DrawsTheSetUpSamplingAnalysisAndCalibrationPanesWithOrWithoutTheControlSoftware)
{
    const std::filesystem::path programFiles = Out("Program Files");
    const std::filesystem::path program =
        programFiles / "Quillon Instruments" / "ZOZU Ultra" / "ZOZU Ultra Control Interface" / "ZOZU.exe";
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "program\n";
    for (const bool installed : {true, false}) {
        for (const std::string pane : {"setup", "pressure", "conductance", "sampling", "cuvette", "analysis"}) {
            SCOPED_TRACE(pane + (installed ? " installed" : " not installed"));
            const std::string png = Out(pane + (installed ? "-zozu" : "") + ".png");
            const std::string folder = installed ? programFiles.string() : Out("Empty");
            const Outcome run = testing::kymora_program({"render", example_occlusion, "--pane", pane, "-o", png},
                                                         [&] { setenv("ProgramFiles", folder.c_str(), 1); });
            ASSERT_EQ(run.status, 0) << run.err;
            const standin::Image image = Picture(png);
            EXPECT_EQ(image.width, 360 - 20 - ScrollBarWidth(96));
            EXPECT_GT(image.height, 100);
            EXPECT_TRUE(Inked(image));
            EXPECT_EQ(image.color(2, 2), white);
            const bool launcher = installed && (pane == "pressure" || pane == "conductance");
            EXPECT_EQ(ShowsLauncher(image), launcher);
        }
    }
}

TEST_F(RenderWorkflow, RefusesWhatItCannotShow)
{
    const std::string png = Out("refused.png");
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string says;
    };
    const std::vector<Case> cases{
        {{"--pane", "wings"}, 2, "no step pane is called 'wings'"},
        {{"--pane", "rho", "--workflow-type", "1"}, 2, "workflow type 1 has no rho step"},
        {{"--view", "workflow", "--workflow-type", "7"}, 2, "--workflow-type"},
        {{"--view", "workflow", "--set", "1.34"}, 2, "KIND.ID=VALUE"},
        {{"--view", "loop", "--pane", "rho"}, 2, "applies to the Workflow view"},
        {{"--dialog", "settings", "--workflow-type", "6"}, 2, "applies to the Workflow view"},
        {{"--view", "workflow", "--set", "19.91=maybe"}, 1, "--set 19.91=maybe"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words{"render", example_occlusion, "-o", png};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, c.status) << c.says << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.says;
    }
}

class WorkflowWalk : public testing::AnalysisFolder {
protected:
    std::string Script(const std::string& text) const
    {
        const std::string path = Out("walk.txt");
        std::ofstream(path) << text;
        return path;
    }
    Outcome Play(const std::string& walk) const
    {
        return kymora({"workflow", example_occlusion, "--script", Script(walk), "-o", Out("walked"), "--workflow-type", "6",
                       "--set", "1.1=0", "--set", "1.2=1"});
    }
};

// The example of docs/workflow.md, played as it stands there.
TEST_F(WorkflowWalk, EnteringRhoAndTickingItAppliesTheCalibration)
{
    const Outcome run =
        kymora({"workflow", example_occlusion, "--script",
                Script("# rho 2 ohm-m over segment 2 (30 mm), applied\npane rho\nshot before\nenter 1266 2\n"
                       "choose 1268 Segment 2 30mm\nclick 1267\nshot applied\n"),
                "-o", Out("walked"), "--workflow-type", "6", "--set", "1.1=0", "--set", "1.2=1", "--set", "1.92=3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = testing::FileText(folder / "walked" / "settings.txt");
    EXPECT_NE(settings.find("19.89  segment length                       double      0.03\n"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("19.90  rho                                  double      2\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("19.91  rho calibration applied              bool        true\n"), std::string::npos);
    for (const char* shot : {"before.png", "applied.png"}) EXPECT_TRUE(Inked(Picture((folder / "walked" / shot).string())));
    EXPECT_FALSE(std::filesystem::exists(folder / "walked" / "loops.csv")) << "nothing was analysed";
}

// Hand-made loops of conductances in mS, for the rho calibration of a segment of 30 mm in blood
// of 1.4 ohm-m: V = L² ρ G, with G in mS, is 0.03² m² × 1.4 ohm-m × 1000 mL per (m³ per 1000 S),
// i.e. 1.26 mL per mS.
const std::vector<testing::LoopSamples::Rectangle> rho_rectangles = {
    {40, 5, 20, 60}, {44, 6, 22, 65}, {48, 7, 24, 70}, {52, 8, 26, 75}};
constexpr double millilitres_per_millisiemens = 0.03 * 0.03 * 1.4 * 1000.0;

// The loops of a walk over rho_rectangles, in mL. The analysis finds the rectangles in order from
// the first; without an ECG it may leave the last one out. Each calibrated sample is a float
// (2^-24 of its size) through a line in doubles, printed to ten digits: a millionth of the
// volume holds both.
void ExpectRhoLoopsInMillilitres(const std::filesystem::path& file)
{
    const auto loops = testing::Table(file);
    ASSERT_GE(loops.size(), rho_rectangles.size()) << "a heading and a loop per rectangle";
    ASSERT_LE(loops.size(), rho_rectangles.size() + 1);
    const std::size_t ved = testing::Column(loops, "Ved "), ves = testing::Column(loops, "Ves "),
                      largest = testing::Column(loops, "Vmax ");
    EXPECT_EQ(loops[0][ved], "Ved (mL)");
    EXPECT_EQ(loops[0][ves], "Ves (mL)");
    for (std::size_t k = 0; k + 1 < loops.size(); ++k) {
        const double expected_largest = millilitres_per_millisiemens * rho_rectangles[k].ved;
        const double expected_ves = millilitres_per_millisiemens * rho_rectangles[k].ves;
        EXPECT_NEAR(std::stod(loops[k + 1][largest]), expected_largest, 1e-6 * expected_largest) << k;
        EXPECT_NEAR(std::stod(loops[k + 1][ves]), expected_ves, 1e-6 * expected_ves) << k;
    }
}

// Rho calibration turns a conductance into volume through the segment's length: with no length
// (0, what the step starts with) every volume would be 0, so Apply is refused and the walk
// stops with the pane's words, whether the catheter has segments or not. Given a length (a
// segment chosen, or one stored for a catheter whose segment controls are off), the loops are
// in mL.
TEST_F(WorkflowWalk, RhoAppliesOnlyWithASegmentLengthAndGivesTheLoopsInMillilitres)
{
    testing::LoopSamples samples;
    samples.add_rectangles(rho_rectangles);
    const std::string recording = Write("conductance.csv", samples.Recording(L"mmHg", L"mS"));
    const double seconds = static_cast<double>(samples.pressure.size()) / 1000.0;
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string segment;
        bool applies;
    } cases[] = {
        {"a catheter without segments, no length", {"--set", "1.92=7"}, "", false},
        {"a catheter without segments, its length stored", {"--set", "1.92=7", "--set", "19.89=0.03"}, "", true},
        {"a catheter with segments, none chosen", {"--set", "1.92=3"}, "", false},
        {"a catheter with segments, segment 2 chosen", {"--set", "1.92=3"}, "choose 1268 Segment 2 30mm\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder / "walked");
        std::vector<std::string> words = {"workflow", recording, "--script",
                                          Script("pane rho\nenter 1266 1.4\n" + c.segment + "click 1267\n" +
                                                 "pane analysis\nselect 0 " + std::to_string(seconds) + "\nclick 1098\n"),
                                          "-o", Out("walked"), "--workflow-type", "6", "--set", "1.1=0", "--set", "1.2=1"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora(words);
        if (!c.applies) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("walk.txt:3: `click 1267`: the pane says: Can't Apply Calibration: Choose a catheter "
                                   "segment, or enter its length, before applying Rho calibration."),
                      std::string::npos)
                << run.err;
            EXPECT_FALSE(std::filesystem::exists(folder / "walked" / "settings.txt"));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string settings = testing::FileText(folder / "walked" / "settings.txt");
        EXPECT_NE(settings.find("19.91  rho calibration applied              bool        true\n"), std::string::npos)
            << settings;
        ExpectRhoLoopsInMillilitres(folder / "walked" / "loops.csv");
    }
}

// A rho calibration given with --set stands only over a segment length, on every command that
// takes --set: without one, or with 0, the command stops with the model's words (exit status 1)
// and writes nothing, where the loops came out in mS with exit status 0. Given a length, the
// loops are in mL.
TEST_F(WorkflowWalk, RhoGivenWithSetStandsOnlyOverASegmentLength)
{
    testing::LoopSamples samples;
    samples.add_rectangles(rho_rectangles);
    const std::string recording = Write("conductance.csv", samples.Recording(L"mmHg", L"mS"));
    const std::string seconds = std::to_string(static_cast<double>(samples.pressure.size()) / 1000.0);
    const std::string walk = Script("pane analysis\nselect 0 " + seconds + "\nclick 1098\n");
    const std::string noLength = "Choose a catheter segment, or enter its length, before applying Rho calibration.";
    const struct {
        std::vector<std::string> sets;
        std::string said;  // empty: applied
    } cases[] = {
        {{"19.90=1.4", "19.91=true"}, "--set 19.91=true: the model refused the change: setting 19.91 holds true: "
                                      "Can't Apply Calibration: Fill in all the Rho calibration boxes before applying."},
        {{"19.89=0", "19.90=1.4", "19.91=true"},
         "--set 19.91=true: the model refused the change: setting 19.91 holds true: Can't Apply Calibration: " + noLength},
        {{"19.89=0.03", "19.90=1.4", "19.91=true", "19.89=0"},
         "--set 19.89=0: the model refused the change: setting 19.91 holds true: Can't Apply Calibration: " + noLength},
        {{"19.89=0.03", "19.90=1.4", "19.91=true"}, ""},
    };
    const std::string png = Out("rho.png");
    for (const auto& c : cases) {
        std::vector<std::string> sets;
        for (const std::string& set : c.sets) sets.insert(sets.end(), {"--set", set});
        const std::vector<std::string> commands[] = {
            {"render", recording, "--pane", "rho", "-o", png},
            {"settings", recording},
            {"workflow", recording, "--script", walk, "-o", Out("walked"), "--workflow-type", "6", "--set", "1.1=0",
             "--set", "1.2=1"},
        };
        for (std::vector<std::string> words : commands) {
            SCOPED_TRACE(words[0] + " " + c.sets.front() + " .. " + c.sets.back());
            std::filesystem::remove_all(folder / "walked");
            std::filesystem::remove(png);
            words.insert(words.end(), sets.begin(), sets.end());
            const Outcome run = kymora(words);
            if (c.said.empty()) {
                EXPECT_EQ(run.status, 0) << run.err;
                continue;
            }
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
            EXPECT_FALSE(std::filesystem::exists(folder / "walked"));
            EXPECT_FALSE(std::filesystem::exists(png));
        }
    }
    // The last walk applied the calibration given.
    ExpectRhoLoopsInMillilitres(folder / "walked" / "loops.csv");
}

// Analyze in the analysis pane runs the document's analysis on the selection: loops.csv has a
// loop for each complete beat between the selection's ends, starting at the truth's onsets.
TEST_F(WorkflowWalk, AnalyzeInTheAnalysisPaneWritesTheSelectionsLoops)
{
    const Outcome run = Play("pane analysis\nselect 0.5 2.5\nclick 1098\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto loops = testing::Table(folder / "walked" / "loops.csv");
    const std::size_t start = testing::Column(loops, "Start (s)");
    std::vector<double> expected;
    const auto truth = testing::Table(example_occlusion + ".truth.csv");
    const std::size_t ed = testing::Column(truth, "ed_tick");
    // A beat is complete in the selection when its onset and the next lie in it.
    for (std::size_t row = 1; row + 1 < truth.size(); ++row) {
        const double onset = std::stod(truth[row][ed]) / 1000.0;
        const double next = std::stod(truth[row + 1][ed]) / 1000.0;
        if (onset >= 0.5 && next <= 2.5) expected.push_back(onset);
    }
    ASSERT_EQ(loops.size(), expected.size() + 1) << "a heading and a row per beat";
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(std::stod(loops[i + 1][start]), expected[i], 1e-9) << i;
}

// The admittance workflow: the volume group sampled from two plateaus of the volume channel
// (0.3 V and 0.9 V, held for a second each), the known volumes typed in mL, and the volume
// calibration applied.
TEST_F(WorkflowWalk, TheDuoAdmittancePaneSamplesPlateausAndAppliesTheVolumeCalibration)
{
    const std::string recording = Out("plateaus.csv");
    {
        std::ofstream out(recording);
        out << "Time (s),Pressure (mmHg),Volume (V)\n";
        for (int tick = 0; tick < 2000; ++tick) out << tick / 1000.0 << ",10," << (tick < 1000 ? "0.3" : "0.9") << "\n";
    }
    const Outcome run = kymora({"workflow", recording, "--script",
                                Script("pane duo-admittance\nselect 0.2 0.8\nclick 1214\nselect 1.2 1.8\nclick 1215\nclick 1076\n"
                                       "choose 1106 mL\nenter 1127 0.01\nenter 1128 0.04\nclick 1232\nshot applied\n"),
                                "-o", Out("walked"), "--workflow-type", "4", "--set", "1.1=0", "--set", "1.2=1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = testing::FileText(folder / "walked" / "settings.txt");
    // The samples are single precision: 0.3 and 0.9 to within a few parts in 10^8.
    EXPECT_NEAR(ListedValue(settings, "11.50"), 0.3, 1e-6) << settings;
    EXPECT_NEAR(ListedValue(settings, "11.51"), 0.9, 1e-6);
    // The high pressure point, from the same selection: 10 mmHg throughout.
    EXPECT_NEAR(ListedValue(settings, "2.5"), 10.0, 1e-6);
    // 0.01 mL and 0.04 mL in litres, products of a typed number and 0.001.
    EXPECT_NEAR(ListedValue(settings, "11.52"), 1e-5, 1e-17);
    EXPECT_NEAR(ListedValue(settings, "11.53"), 4e-5, 1e-17);
    EXPECT_NE(settings.find("11.49  volume unit                          unit        mL\n"), std::string::npos);
    EXPECT_NE(settings.find("11.54  volume calibration applied           bool        true\n"), std::string::npos);
    const standin::Image shot = Picture((folder / "walked" / "applied.png").string());
    bool tick = false;
    for (int y = 0; y < shot.height && !tick; ++y)
        for (int x = 0; x < shot.width / 10 && !tick; ++x) tick = shot.color(x, y) == RGB(46, 139, 62);
    EXPECT_TRUE(tick) << "the volume group's applied tick";

}

// An action that fails stops the walk with what the pane shows a person, its line named, exit
// status 1 and nothing written: a balloon's title and text, or the analysis that found no loops.
TEST_F(WorkflowWalk, AFailingActionStopsTheWalkWithWhatThePaneSays)
{
    const std::string raw = Out("raw.csv");
    ASSERT_EQ(kymora({"simulate", "--raw", "--duration", "2", "-o", raw}).status, 0);
    struct Case {
        std::string recording;
        std::string walk;
        std::string says;
    };
    const std::vector<Case> cases{
        {raw, "pane analysis\nselect 0.2 1.8\nclick 1098\n",
         "walk.txt:3: `click 1098`: the analysis found no loops (region: from record 1 at 0.2 s to record 1 at 1.8 s; "
         "pressure: channel 1 (Pressure, V); volume: channel 2 (Volume, V); end-diastole: foot of the pressure upstroke "
         "before each peak of 20 V or more)"},
        {example_occlusion, "pane pressure\nenter 1078 zero\nclick 1077\n",
         "walk.txt:3: `click 1077`: the pane says: Not A Number: The first converted pressure value is not a number."},
        {example_occlusion, "pane pressure\n# no selection\nclick 1075\n",
         "walk.txt:3: `click 1075`: the pane says: No Pressure Selection: Select some pressure data in the Zevar View "
         "before pressing this button"},
        {example_occlusion, "pane pressure\nclick 4321\n", "walk.txt:2: `click 4321`: no control 4321 is shown"},
        {example_occlusion, "pane pressure\nclick 0\n", "walk.txt:2: `click 0`: no control has 0 as its own number"},
        {example_occlusion, "pane pressure\nclick 65535\n", "walk.txt:2: `click 65535`: no control has 65535 as its own number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        const Outcome run = kymora({"workflow", c.recording, "--script", Script(c.walk), "-o", Out("walked"),
                                    "--workflow-type", "1", "--set", "1.1=0", "--set", "1.2=1"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "walked" / "settings.txt")) << "nothing written";
    }
}

// Only a regular file is read as a walk: a FIFO or a device would keep kymora waiting for ever,
// a folder holds no lines. A line has a length limit, a walk without an action is refused, and
// a message quotes a short, escaped part of the line, whatever it holds.
TEST_F(WorkflowWalk, ReadsOnlyAWalkThatIsATextFileOfActions)
{
    const auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(Out(name), std::ios::binary) << text;
        return Out(name);
    };
    const std::string fifo = Out("walk.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(Out("folder"));
    const std::string wide = std::string(3000, 'w');
    struct Case {
        std::string script;
        int status;
        std::string says;
    };
    const std::vector<Case> cases{
        {fifo, 1, "cannot read " + fifo + ": it is a FIFO, not a regular file"},
        {"/dev/zero", 1, "cannot read /dev/zero: it is a device, not a regular file"},
        {Out("folder"), 1, "cannot read " + Out("folder") + ": it is a folder, not a regular file"},
        {file("comments.txt", "# a comment\n\n# another\n"), 2, "comments.txt: the walk holds no action"},
        {file("empty.txt", ""), 2, "empty.txt: the walk holds no action"},
        {file("long.txt", "pane rho\nenter 1266 " + std::string(20 << 20, '7') + "\n"), 2,
         "long.txt:2: the line is longer than 4096 bytes"},
        {file("binary.txt", "pane rho\n\xFF\x01zap\x1B 12\n"), 2,
         "binary.txt:2: `\\xFF\\x01zap\\x1B 12`: no action is called '\\xFF\\x01zap\\x1B'"},
        {file("wide.txt", "pane " + wide + "\n"), 2,
         "wide.txt:1: `pane " + std::string(35, 'w') + "...`: no step pane is called '" + std::string(40, 'w') + "...'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome run =
            testing::kymora_in_child({"workflow", example_occlusion, "--script", c.script, "-o", Out("walked")}, [] {});
        EXPECT_EQ(run.status, c.status) << run.err.substr(0, 400);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err.substr(0, 400);
        EXPECT_LT(run.err.size(), 1000u) << "the message quotes only a short part";
        EXPECT_FALSE(std::filesystem::exists(folder / "walked" / "settings.txt"));
    }
}

TEST_F(WorkflowWalk, NamesTheLineThatCannotBePlayed)
{
    struct Case {
        std::string walk;
        int status;
        std::string says;
    };
    const std::vector<Case> cases{
        {"pane rho\nfly away\n", 2, "walk.txt:2: `fly away`: no action is called 'fly'"},
        {"pane rho\nkey 1266 Hyper\n", 2, "walk.txt:2: `key 1266 Hyper`: no key is called 'Hyper'"},
        {"select 2 1\n", 2, "walk.txt:1: `select 2 1`"},
        {"shot ../out\n", 2, "walk.txt:1: `shot ../out`"},
        {"pane rho\nclick 4321\n", 1, "walk.txt:2: `click 4321`: no control 4321 is shown"},
        {"pane rho\nchoose 1268 Segment 1 20mm\n", 1, "walk.txt:2: `choose 1268 Segment 1 20mm`: control 1268 is disabled"},
        {"pane volume\n", 1, "walk.txt:1: `pane volume`: workflow type 6 has no volume step"},
        {"select 0 999\n", 1, "walk.txt:1: `select 0 999`: the recording has no sample at 999"},
    };
    for (const Case& c : cases) {
        const Outcome run = Play(c.walk);
        EXPECT_EQ(run.status, c.status) << c.walk << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "walked" / "settings.txt")) << c.walk;
    }
}

TEST_F(WorkflowWalk, ChoosesACathetersSegmentWithTheKeys)
{
    const Outcome run = kymora({"workflow", example_occlusion, "--script", Script("pane rho\nchoose 1268 Segment 2 30mm\n"),
                                "-o", Out("walked"), "--workflow-type", "6", "--set", "1.92=3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = testing::FileText(folder / "walked" / "settings.txt");
    EXPECT_NE(settings.find("19.89  segment length                       double      0.03\n"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("19.93  rho calibration choice               enumerator  1\n"), std::string::npos);
}

}  // namespace
}  // namespace app
