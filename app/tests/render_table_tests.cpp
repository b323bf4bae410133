// kymora render --view table and the plots of the analysis: the table's cells against the
// simulator's truth and against loops.csv and summary.csv, its export, copy and print; each
// plot's regression against relations.csv; every view drawn at two resolutions.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/utf8.h"
#include "platform/win32/gdi_text.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::FileText;
using testing::kymora;
using testing::Outcome;
using testing::Picture;
using testing::Table;

using Rows = std::vector<std::vector<std::string>>;

const std::string Bom = "\xEF\xBB\xBF";

// The lines of a text (CR LF or LF ended), the byte-order mark left out, each split at `separator`.
Rows Split(std::string text, char separator)
{
    if (text.starts_with(Bom))
        text.erase(0, Bom.size());
    Rows rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1)
            cells.push_back(line.substr(start, at - start));
        cells.push_back(line.substr(start));
        rows.push_back(cells);
    }
    return rows;
}

// Half a unit of the fourth significant figure of `value`: how far a value written with four
// figures may lie from it.
double FourFigures(double value)
{
    return value == 0 ? 0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 3);
}

// Half a unit of the last digit of a number as written ("82.457", "1.2e+03").
double LastDigit(const std::string& text)
{
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    return 0.5 * std::pow(10.0, exponent - decimals);
}

class RenderTable : public testing::AnalysisFolder {
protected:
    // A mouse at 1 kHz through a vena cava occlusion, without noise: each loop's values are the
    // truth's samples (end-diastole by the pressure, end-systole by the largest P/V).
    RenderTable()
    {
        // The graphs' axes come from the host's graph services, as kymora registers them.
        kymora::graphservices::register_graph_services();
        simulator::SimulationOptions options;
        options.duration = 3.0;
        options.occlusion = simulator::Occlusion{1.0, 2.5};
        simulation = simulator::simulate(options);
        truths = simulator::beat_truth(simulation);
        recording = Write("mouse.csv", simulator::recording_document(simulation));
    }

    Outcome Render(std::vector<std::string> more)
    {
        std::vector<std::string> words = {"render", recording, "--ed", "pressure", "--es", "maxpv"};
        words.insert(words.end(), more.begin(), more.end());
        return kymora(words);
    }

    // loops.csv, summary.csv and relations.csv of the same analysis.
    void Analyse()
    {
        const Outcome run = kymora({"analyze", recording, "-o", Out("mouse"), "--ed", "pressure", "--es", "maxpv"});
        ASSERT_EQ(run.status, 0) << run.err;
        loops = Table(Out("mouse") + "/loops.csv");
        summary = Table(Out("mouse") + "/summary.csv");
        relations = Table(Out("mouse") + "/relations.csv");
    }

    simulator::Simulation simulation;
    std::vector<simulator::BeatTruth> truths;
    std::string recording;
    Rows loops, summary, relations;
};

// Each exported cell is its loop's value in loops.csv, and each statistic summary.csv's, written
// with four significant figures; HR is 600 beats a minute exactly, and Ved, Ves, Ped, Pes and
// SW are the truth's values of the beat the loop starts at.
TEST_F(RenderTable, ItsCellsAreTheLoopsValuesAndTheTruthsToFourFigures)
{
    Analyse();
    const Outcome run = Render({"--view", "table", "-o", Out("table.png"), "--export", Out("table.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Rows csv = Split(FileText(Out("table.csv")), ',');
    const auto blank = std::find_if(csv.begin(), csv.end(), [](const auto& row) { return row.size() == 1 && row[0].empty(); });
    ASSERT_NE(blank, csv.end()) << "the statistics after an empty line";
    const Rows table(csv.begin(), blank);
    const Rows statistics(blank + 1, csv.end());
    ASSERT_EQ(table.size(), loops.size()) << "a row per loop after the titles";
    ASSERT_EQ(statistics.size(), 5u);

    std::size_t compared = 0;
    for (std::size_t c = 1; c < table[0].size(); ++c) {
        const std::string& title = table[0][c];
        const auto in_loops = std::find(loops[0].begin(), loops[0].end(), title);
        ASSERT_NE(in_loops, loops[0].end()) << title;
        const auto l = static_cast<std::size_t>(in_loops - loops[0].begin());
        const auto in_summary = std::find_if(summary.begin(), summary.end(), [&](const auto& row) { return row[0] == title; });
        ASSERT_NE(in_summary, summary.end()) << title;
        for (std::size_t row = 1; row < table.size(); ++row) {
            SCOPED_TRACE(title + ", loop " + std::to_string(row));
            EXPECT_EQ(table[row][0], std::to_string(row));
            const std::string& cell = table[row][c];
            if (loops[row][l].empty()) {
                EXPECT_EQ(cell, " ");
                continue;
            }
            const double value = std::stod(loops[row][l]);
            EXPECT_NEAR(std::stod(cell), value, FourFigures(value) * (1 + 1e-9) + 1e-12);
            ++compared;
        }
        // Avg, Min, Max, Count as summary.csv has mean, minimum, maximum and count.
        const auto& s = *in_summary;
        const std::size_t columns[] = {3, 1, 2};
        for (std::size_t k = 0; k < 3; ++k) {
            if (s[columns[k]].empty()) {
                EXPECT_EQ(statistics[k + 1][c], "") << title;
                continue;
            }
            const double value = std::stod(s[columns[k]]);
            EXPECT_NEAR(std::stod(statistics[k + 1][c]), value, FourFigures(value) * (1 + 1e-9) + 1e-12) << title;
        }
        EXPECT_EQ(statistics[4][c], s[5] == "0" ? "" : s[5]) << title;
    }
    EXPECT_GT(compared, 20 * (table.size() - 1));

    const auto column = [&](const std::string& start) { return Column(table, start); };
    const std::size_t hr = column("HR "), ved = column("Ved "), ves = column("Ves "), ped = column("Ped "),
                      pes = column("Pes "), sw = column("SW ");
    const std::size_t start = Column(loops, "Start");
    std::size_t matched = 0;
    for (std::size_t row = 1; row < table.size(); ++row) {
        const auto tick = static_cast<std::int32_t>(std::lround(std::stod(loops[row][start]) / simulation.sample_interval));
        const auto truth = std::find_if(truths.begin(), truths.end(), [&](const auto& t) { return t.ed_tick == tick; });
        if (truth == truths.end())
            continue;
        ++matched;
        SCOPED_TRACE("loop " + std::to_string(row));
        EXPECT_EQ(table[row][hr], "600.0");
        // The analysis takes the truth's samples (within 1e-9) and its stroke work within 1e-6
        // relative; the cell adds half a unit of its fourth figure.
        const auto near = [&](std::size_t c, double value, double analysis) {
            EXPECT_NEAR(std::stod(table[row][c]), value, FourFigures(value) + analysis) << table[0][c];
        };
        near(ved, truth->edv, 1e-9);
        near(ves, truth->es_ratio_v, 1e-9);
        near(ped, truth->edp, 1e-9);
        near(pes, truth->es_ratio_p, 1e-9);
        near(sw, truth->sw, 1e-6 * truth->sw);
    }
    EXPECT_GE(matched + 1, truths.size()) << "every complete beat";
}

// With a loop selected the table shows its row selected: the CSV and the text export still hold
// every loop, the copy that row alone. The files hold "µL" as UTF-8 after a byte-order mark.
TEST_F(RenderTable, ExportHoldsEveryLoopWhileCopyKeepsToTheSelectedRow)
{
    const Outcome run = Render({"--view", "table", "-o", Out("table.png"), "--select", "3", "--export",
                                Out("table.csv"), "--copy", Out("copy.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Outcome text = Render({"--view", "table", "-o", Out("table2.png"), "--select", "3", "--export",
                                 Out("table.txt")});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::string csvBytes = FileText(Out("table.csv"));
    const std::string textBytes = FileText(Out("table.txt"));
    EXPECT_TRUE(csvBytes.starts_with(Bom + ",SW (mmHg*\xC2\xB5L),")) << csvBytes.substr(0, 40);
    EXPECT_TRUE(textBytes.starts_with(Bom + "\tSW (mmHg*\xC2\xB5L)\t")) << textBytes.substr(0, 40);
    const Rows csv = Split(csvBytes, ',');
    const Rows tabbed = Split(textBytes, '\t');
    const Rows copied = Split(FileText(Out("copy.txt")), '\t');
    ASSERT_EQ(copied.size(), 2u) << "the titles and the selected loop";
    ASSERT_GT(csv.size(), 10u);
    ASSERT_EQ(tabbed.size(), csv.size()) << "the same rows, the statistics after an empty line";
    for (std::size_t row = 0; row < csv.size(); ++row)
        EXPECT_EQ(tabbed[row], csv[row]) << row;
    // The copy has no loop number: the selected cells.
    EXPECT_EQ(copied[0], std::vector<std::string>(csv[0].begin() + 1, csv[0].end()));
    EXPECT_EQ(copied[1], std::vector<std::string>(csv[3].begin() + 1, csv[3].end()));
}

// The table prints its loops and its statistics, each as a print job of its own.
TEST_F(RenderTable, PrintsTheLoopsAndTheStatisticsAsTwoJobs)
{
    const Outcome run = Render({"--view", "table", "-o", Out("table.png"), "--print", Out("table.pdf")});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* file : {"table.pdf", "table-1.png", "table-job2.pdf", "table-job2-1.png"})
        EXPECT_TRUE(std::filesystem::exists(Out(file))) << file;
    EXPECT_NE(run.out.find("table-job2.pdf"), std::string::npos) << run.out;
    const standin::Image page = Picture(Out("table-job2-1.png"));
    std::set<std::uint32_t> colours(page.pixels.begin(), page.pixels.end());
    EXPECT_GT(colours.size(), 2u) << "the statistics printed";
}

// Each plot's Copy Regression is its relations.csv line to the digits it shows.
TEST_F(RenderTable, EachPlotsRegressionIsItsRelationsLine)
{
    Analyse();
    const auto relation = [&](const std::string& name, const std::string& term) {
        for (const auto& row : relations)
            if (row.size() > 3 && row[0] == name && row[2] == term)
                return std::stod(row[3]);
        ADD_FAILURE() << name << " " << term;
        return 0.0;
    };
    const struct {
        const char* view;
        const char* relation;
    } cases[] = {{"prsw", "PRSW"}, {"pva-edv", "PVA-EDV"}, {"pva-esp", "PVA-ESP"}, {"saline", "Saline"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const Outcome run = Render({"--view", c.view, "-o", Out(std::string(c.view) + ".png"), "--copy-regression",
                                    Out(std::string(c.view) + ".txt")});
        ASSERT_EQ(run.status, 0) << run.err;
        // "Y = slope * X ± intercept, r² = r2"
        std::istringstream words(FileText(Out(std::string(c.view) + ".txt")));
        std::string y, equals, slope, times, x, sign, intercept;
        words >> y >> equals >> slope >> times >> x >> sign >> intercept;
        if (intercept.ends_with(','))
            intercept.pop_back();
        const double shownIntercept = (sign == "-" ? -1 : 1) * std::stod(intercept);
        EXPECT_NEAR(std::stod(slope), relation(c.relation, "slope"), LastDigit(slope) * (1 + 1e-9));
        EXPECT_NEAR(shownIntercept, relation(c.relation, "intercept"), LastDigit(intercept) * (1 + 1e-9));
    }
}

// Each view's equations, read from the texts it draws at its default size at 96, 144 and 192
// dpi, are relations.csv's to the digits shown: none is cut or shortened at any resolution.
TEST_F(RenderTable, EveryViewsEquationTextIsItsRelationAtEveryResolution)
{
    Analyse();
    const auto row = [&](const std::string& name, const std::string& term) -> const std::vector<std::string>* {
        for (const auto& r : relations)
            if (r.size() > 7 && r[0] == name && r[1] == "Linear" && r[2] == term)
                return &r;
        return nullptr;
    };
    const struct {
        const char* view;
        std::vector<std::pair<std::string, std::string>> labels;  // the text's start, its relation
    } cases[] = {{"loop", {{"ESPVR: Pes", "ESPVR"}, {"EDPVR: Ped", "EDPVR"}}},
                 {"prsw", {{"PRSW", "PRSW"}}},
                 {"dpdt", {{"dP/dt max", "dPdtmax-EDV"}}},
                 {"pva-edv", {{"PVA", "PVA-EDV"}}},
                 {"pva-esp", {{"PVA", "PVA-ESP"}}},
                 {"saline", {{"Ves", "Saline"}}}};
    const std::regex equation("(.+) = (\\S+) \\* \\S+ ([+-]) (\\S+), r\u00B2 = (\\S+)");
    for (const auto& c : cases)
        for (const int dpi : {96, 144, 192}) {
            SCOPED_TRACE(std::string(c.view) + " at " + std::to_string(dpi) + " dpi");
            std::vector<std::pair<std::string, RECT>> texts;
            standin::set_text_watcher([&](const standin::DrawnText& text) {
                std::string bytes;
                kymora::append_utf8(bytes, text.text);
                texts.emplace_back(bytes, text.box);
            });
            const std::string png = Out(std::string(c.view) + std::to_string(dpi) + ".png");
            const Outcome run = Render({"--view", c.view, "--dpi", std::to_string(dpi), "-o", png});
            standin::set_text_watcher({});
            ASSERT_EQ(run.status, 0) << run.err;
            const standin::Image picture = Picture(png);
            EXPECT_EQ(picture.width, 800 * dpi / 96) << "the default size follows the resolution";
            for (const auto& [start, relation] : c.labels) {
                SCOPED_TRACE(relation);
                const auto shown = std::find_if(texts.begin(), texts.end(), [&](const auto& text) {
                    return text.first.starts_with(start + " = ");
                });
                ASSERT_NE(shown, texts.end()) << "no text starts with " << start;
                // Its box, in its graph window's pixels, ends inside the picture.
                EXPECT_LE(shown->second.right, picture.width) << shown->first;
                std::smatch parts;
                ASSERT_TRUE(std::regex_match(shown->first, parts, equation)) << shown->first;
                const auto* slope = row(relation, "slope");
                const auto* intercept = row(relation, "intercept");
                ASSERT_TRUE(slope != nullptr && intercept != nullptr);
                const double sign = parts[3] == "-" ? -1 : 1;
                EXPECT_NEAR(std::stod(parts[2]), std::stod((*slope)[3]), LastDigit(parts[2]) * (1 + 1e-9));
                EXPECT_NEAR(sign * std::stod(parts[4]), std::stod((*intercept)[3]), LastDigit(parts[4]) * (1 + 1e-9));
                EXPECT_NEAR(std::stod(parts[5]), std::stod((*slope)[7]), LastDigit(parts[5]) * (1 + 1e-9));
            }
        }
}

// The table's follow-latest button under its scroll bar (the example's 39 loops need one)
// shows its whole glyph, 12 by 13 blue pixels (the button's image is drawn at its own size at
// every resolution, the button grows around it), inside the picture.
TEST_F(RenderTable, TheFollowLatestButtonShowsItsWholeGlyphAtEveryResolution)
{
    const std::string example = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const std::string png = Out("table" + std::to_string(dpi) + ".png");
        const Outcome run = kymora({"render", example, "--view", "table", "--dpi", std::to_string(dpi), "-o", png});
        ASSERT_EQ(run.status, 0) << run.err;
        const standin::Image image = Picture(png);
        RECT glyph{image.width, image.height, -1, -1};
        for (int y = 0; y < image.height; ++y)
            for (int x = image.width - 40 * dpi / 96; x < image.width; ++x) {
                const COLORREF c = image.color(x, y);
                if (GetBValue(c) > 120 && GetRValue(c) < 90 && GetGValue(c) < 120) {
                    glyph.left = std::min<LONG>(glyph.left, x);
                    glyph.top = std::min<LONG>(glyph.top, y);
                    glyph.right = std::max<LONG>(glyph.right, x + 1);
                    glyph.bottom = std::max<LONG>(glyph.bottom, y + 1);
                }
            }
        ASSERT_GE(glyph.right, 0) << "no glyph";
        EXPECT_EQ(glyph.right - glyph.left, 12);
        EXPECT_EQ(glyph.bottom - glyph.top, 13);
        EXPECT_LT(glyph.right, image.width);
    }
}

// Every view is drawn at the size asked for at 96 and 144 dpi, never blank.
TEST_F(RenderTable, EveryViewIsDrawnAtBothResolutions)
{
    for (const char* view : {"table", "prsw", "pva-edv", "pva-esp", "saline"})
        for (const int dpi : {96, 144}) {
            SCOPED_TRACE(std::string(view) + " at " + std::to_string(dpi));
            const std::string png = Out(std::string(view) + "-" + std::to_string(dpi) + ".png");
            const std::string size = dpi == 96 ? "800x600" : "1200x900";
            const Outcome run = Render({"--view", view, "-o", png, "--dpi", std::to_string(dpi), "--size", size});
            ASSERT_EQ(run.status, 0) << run.err;
            const standin::Image image = Picture(png);
            EXPECT_EQ(image.width, dpi == 96 ? 800 : 1200);
            EXPECT_EQ(image.height, dpi == 96 ? 600 : 900);
            std::set<std::uint32_t> colours(image.pixels.begin(), image.pixels.end());
            EXPECT_GT(colours.size(), 4u);
        }
}

// A recording whose volume channel is in "uL" (u for micro, as a keyboard writes it) is named
// with the micro sign in every view, as its loops.csv heads it: the graphs' axis titles and
// read-outs, the saline view's Vp and its unit, the table's headings, the dialogs.
TEST_F(RenderTable, EveryViewNamesTheMicroPrefixAsTheTableDoes)
{
    std::ifstream in(recording);
    std::ofstream out(Out("mouse-uL.csv"));
    const std::string micro = "(\u00B5L)";
    for (std::string line; std::getline(in, line);) {
        if (const std::size_t at = line.find(micro); at != std::string::npos) line.replace(at, micro.size(), "(uL)");
        out << line << "\n";
    }
    out.close();
    const struct {
        const char* option;
        const char* name;
    } shown[] = {{"--view", "loop"},    {"--view", "prsw"},    {"--view", "dpdt"},
                 {"--view", "pva-edv"}, {"--view", "pva-esp"}, {"--view", "saline"},
                 {"--view", "table"},   {"--view", "cuvette"}, {"--dialog", "parallel-conductance"},
                 {"--dialog", "hemodynamics-options"}};
    for (const auto& [option, name] : shown) {
        SCOPED_TRACE(std::string(option) + " " + name);
        std::vector<std::string> texts;
        standin::set_text_watcher([&](const standin::DrawnText& text) {
            std::string bytes;
            kymora::append_utf8(bytes, text.text);
            texts.push_back(bytes);
        });
        const Outcome run = kymora({"render", Out("mouse-uL.csv"), option, name, "-o", Out("uL.png")});
        standin::set_text_watcher({});
        ASSERT_EQ(run.status, 0) << run.err;
        std::size_t named = 0;
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find("uL"), std::string::npos) << text;
            named += text.find("\u00B5L") != std::string::npos ? 1 : 0;
        }
        EXPECT_GT(named, 0u) << "no text names the volume's unit";
    }
}

// An export to a folder that does not exist fails the command, naming the path; the picture
// asked for beside it is not written either.
TEST_F(RenderTable, AnExportThatCannotBeWrittenFailsAndWritesNothing)
{
    const std::string target = Out("missing/table.csv");
    const Outcome run = Render({"--view", "table", "-o", Out("table.png"), "--export", target});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(target), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Out("table.png")));
    EXPECT_FALSE(std::filesystem::exists(target));
}

// What the table takes alone is refused elsewhere, before anything is analysed.
TEST_F(RenderTable, TheTablesOptionsAreRefusedElsewhere)
{
    const struct {
        std::vector<std::string> options;
        int status;
    } cases[] = {
        {{"--view", "prsw", "--export", Out("x.csv")}, 2},
        {{"--view", "dpdt", "--select", "2"}, 2},
        {{"--view", "table", "--column", "2"}, 2},
        {{"--view", "table", "--select", "999"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.options;
        words.insert(words.end(), {"-o", Out("view.png")});
        const Outcome run = Render(words);
        EXPECT_EQ(run.status, c.status) << c.options[1] << " " << c.options[2] << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(Out("view.png")));
    }
}

}  // namespace
}  // namespace app
