// kymora render of a document a workflow made: every view it draws shows that document's own
// analysis. For each workflow type (1 to 6) and the workflow off, the Loop View's and the saline
// view's lines are those relations.csv of kymora analyze DOC gives, and the loops the views draw
// are its loops.csv, in its unit. Where no other test follows a type's loops to the simulator's
// truth (type 6, the workflow off), they are followed here.

#include "app/loop_tables.h"
#include "app/module_analysis.h"
#include "app/module_loops.h"
#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "app/text_output.h"
#include "app/view_workflow_mode.h"
#include "foundation/mox_framework_loader.h"
#include "foundation/number_format.h"
#include "kymora/document.h"
#include "kymora/graphservices/graph_services.h"
#include "platform/win32/gdi_text.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"
#include "simulator/raw_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
using testing::ListedValue;
using testing::Outcome;
using testing::Table;
using testing::float_rounding;
using Rows = std::vector<std::vector<std::string>>;

// The recording examples/walk-type1.txt to walk-type3.txt are written for: calibration plateaus,
// then the beats' record (from 4 s) with a saline bolus 2 s to 4 s and an occlusion 5 s to 7 s
// into it.
const std::vector<std::string> plateaus_bolus_occlusion = {"--raw", "--calibration", "--saline", "2,4,1.5",
                                                          "--occlusion", "5,7", "--duration", "8"};

// The same run in process, for its noise-free samples and the truth's beats.
simulator::Simulation PlateausBolusOcclusion(simulator::RawOptions& raw)
{
    simulator::SimulationOptions options;
    options.duration = 8;
    options.occlusion = simulator::Occlusion{5, 7};
    raw.calibration_record = true;
    raw.saline = simulator::SalineBolus{2, 4, 1.5};
    options.raw = raw;
    return simulator::simulate(options);
}

// A number as a view writes it.
std::string Shown(double value) { return utf8(Tavrin::FormatDouble(value).CStr()); }

// "Y = slope * X + intercept, r² = R" as the views write a straight line.
std::string LineText(const std::string& y, const std::string& x, double slope, double intercept, double r2)
{
    return y + " = " + Shown(slope) + " * " + x + " " + (intercept < 0 ? "- " : "+ ") + Shown(std::fabs(intercept)) +
           ", r\u00B2 = " + Shown(r2);
}

// A relation's row of relations.csv: its value and r².
struct Term {
    double value = NAN;
    double r2 = NAN;
};

std::map<std::string, Term> RelationTerms(const std::filesystem::path& file)
{
    const auto number = [](const std::string& cell) { return cell.empty() ? NAN : std::stod(cell); };
    std::map<std::string, Term> terms;
    for (const auto& row : Table(file))
        if (row.size() >= 8 && row[0] != "relation")
            terms[row[0] + " " + row[1] + " " + row[2]] = {number(row[3]), number(row[7])};
    return terms;
}

class RenderWorkflowDocument : public testing::AnalysisFolder {
protected:
    // The loop data is read here in process, as render has the module analyse the document.
    static void SetUpTestSuite()
    {
        framework = &VSK::LoadMoxFramework();
        kymora::graphservices::register_graph_services();
    }
    static void TearDownTestSuite() { framework->Reset(); }
    static inline VSK::MoxFrameworkHolder* framework = nullptr;

    std::string Simulated(const std::string& name, const std::vector<std::string>& options) const
    {
        std::vector<std::string> words = {"simulate", "-o", Out(name)};
        words.insert(words.end(), options.begin(), options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 0) << run.err;
        return Out(name);
    }

    // The document file a walk of `script` over `recording` saves, with the options given.
    std::string Walked(const std::string& name, const std::string& recording, const std::string& script,
                       const std::vector<std::string>& options) const
    {
        std::vector<std::string> words = {"workflow", recording, "--script", script, "-o", Out(name), "--save",
                                          Out(name + ".kyd")};
        words.insert(words.end(), options.begin(), options.end());
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        return Out(name + ".kyd");
    }

    static std::string Example(const std::string& walk)
    {
        return (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / walk).string();
    }

    // Type 6 on the plateaus' recording (testing::TypeSixWalk).
    std::string RhoDocument(const std::string& recording) const
    {
        return Walked("type6", recording, Script("type6.txt", testing::TypeSixWalk()),
                      {"--workflow-type", "6", "--set", "1.1=0", "--set", "1.2=1", "--set", "1.92=2"});
    }

    // The workflow off over the plateaus' recording with its channels in mmHg and mS by the
    // simulator's lines (P = 100 mmHg/V u1 - 5 mmHg, G = 2 mS/V u2 + 0.4 mS): analysed over the
    // occlusion, the workflow turned off, then the cuvette line 25 µL/mS, -10 µL (the macro takes
    // µL per S, the unprefixed unit of the mS the text records) and a parallel volume of 12 µL
    // (stored in litres) applied by their macros.
    std::string WorkflowOffDocument(const std::string& raw) const
    {
        std::ifstream in(raw);
        std::ofstream out(Out("mmHg-mS.csv"));
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("Time")) {
                out << "Time (s),Pressure (mmHg),Volume (mS)\n";
                continue;
            }
            if (line.starts_with("#")) {
                out << line << "\n";
                continue;
            }
            const std::size_t first = line.find(','), second = line.find(',', first + 1);
            const double u1 = std::strtof(line.c_str() + first + 1, nullptr);
            const double u2 = std::strtof(line.c_str() + second + 1, nullptr);
            char converted[96];
            std::snprintf(converted, sizeof converted, ",%.9g,%.9g\n", 100 * u1 - 5, 2 * u2 + 0.4);
            out << line.substr(0, first) << converted;
        }
        out.close();
        const Outcome analysed = kymora({"analyze", Out("mmHg-mS.csv"), "--from", "2:5", "--to", "2:7", "-o",
                                         Out("before"), "--save", Out("before.kyd")});
        EXPECT_EQ(analysed.status, 0) << analysed.err;
        const std::string off = Walked("off", Out("before.kyd"), Script("nothing.txt", "wait 1\n"),
                                       {"--workflow-type", "0"});
        const Outcome applied = kymora({"macro", off, "ApplyTavrinCuvetteCalibration(25000, -10)",
                                        "ApplyTavrinSalineCalibration(1.2e-05)", "--save", Out("off-applied.kyd")});
        EXPECT_EQ(applied.status, 0) << applied.err;
        return Out("off-applied.kyd");
    }

    // The admittance workflow (type 4) on a mouse whose volume channel records
    // u = (V - 4 µL) / (20 µL/V), walked as examples/walk-type4.txt says.
    std::string AdmittanceDocument() const
    {
        const kymora::Document recording =
            testing::VolumeInVolts(testing::OccludedMouse(), [](double volume) { return (volume - 4.0) / 20.0; });
        return Walked("type4", Write("admittance.csv", recording), Example("walk-type4.txt"),
                      {"--workflow-type", "4", "--set", "1.1=0", "--set", "1.2=1"});
    }

    // The Loop View's and the saline view's copied lines, and the loops the views draw, against
    // kymora analyze of the document.
    void ExpectTheViewsShowTheDocumentsAnalysis(const std::string& document, const std::string& name) const
    {
        const std::filesystem::path analysed = folder / (name + "-analysed");
        const Outcome analysis = kymora({"analyze", document, "-o", analysed.string()});
        ASSERT_EQ(analysis.status, 0) << analysis.err;
        const std::map<std::string, Term> terms = RelationTerms(analysed / "relations.csv");
        const auto term = [&](const std::string& key) {
            const auto found = terms.find(key);
            EXPECT_NE(found, terms.end()) << key;
            return found != terms.end() ? found->second : Term{};
        };
        const bool exponential = FileText(analysed / "relations.csv").find("# relations: ESPVR linear, EDPVR exponential\n") !=
                                 std::string::npos;
        const Term es_slope = term("ESPVR Linear slope"), es_intercept = term("ESPVR Linear intercept");
        std::string edpvr;
        if (exponential) {
            const Term amplitude = term("EDPVR Exponential amplitude"), exponent = term("EDPVR Exponential exponent");
            edpvr = "EDPVR: Ped = " + Shown(amplitude.value) + " * exp(" + Shown(exponent.value) + " * Ved), r\u00B2 = " +
                    Shown(amplitude.r2);
        } else {
            const Term slope = term("EDPVR Linear slope"), intercept = term("EDPVR Linear intercept");
            edpvr = "EDPVR: " + LineText("Ped", "Ved", slope.value, intercept.value, slope.r2);
        }
        const std::string loop_lines =
            "ESPVR: " + LineText("Pes", "Ves", es_slope.value, es_intercept.value, es_slope.r2) + "\r\n" + edpvr;
        const Term saline_slope = term("Saline Linear slope"), saline_intercept = term("Saline Linear intercept");
        const std::string saline_line =
            LineText("Ves", "Ved", saline_slope.value, saline_intercept.value, saline_slope.r2);
        for (const auto& [view, lines] : {std::pair{std::string("loop"), loop_lines}, std::pair{std::string("saline"), saline_line}}) {
            const std::string copied = Out(name + "-" + view + ".txt");
            const Outcome drawn =
                kymora({"render", document, "--view", view, "-o", Out(name + "-" + view + ".png"), "--copy-regression", copied});
            ASSERT_EQ(drawn.status, 0) << view << ": " << drawn.err;
            EXPECT_EQ(FileText(copied), lines) << "the " << view << " view";
        }

        // The loops as render has the module analyse the document for these views.
        const std::vector<std::string> words = {document};
        const Arguments arguments = Arguments::parse(words, analysis_options);
        const ModuleAnalysis rendered = analyse_recording(arguments, "render", [](const ModuleDocument& module) {
            leave_workflow_mode_for_view(module, "--view loop", "render");
        });
        const LoopTables tables = read_loop_tables(*rendered.module->loop_data().Get(), rendered.module->recording());
        const Rows loops = Table(analysed / "loops.csv");
        ASSERT_EQ(tables.rows.size() + 1, loops.size()) << "a heading and the same loops";
        for (const char* parameter : {"Ved (", "Ves ("}) {
            const std::size_t column = Column(loops, parameter);
            std::size_t drawn = tables.columns.size();
            for (std::size_t c = 0; c < tables.columns.size(); ++c)
                if (tables.columns[c].heading.starts_with(parameter)) drawn = c;
            ASSERT_LT(drawn, tables.columns.size()) << parameter;
            EXPECT_EQ(tables.columns[drawn].heading, loops[0][column]);
            std::size_t differing = 0;
            for (std::size_t row = 1; row < loops.size(); ++row) {
                const double value = std::stod(loops[row][column]);
                const double shown = tables.rows[row - 1].values[drawn];
                if (std::fabs(shown - value) <= testing::printed * std::fabs(value)) continue;
                if (differing++ == 0)
                    ADD_FAILURE() << loops[0][column] << " of loop " << row << ": the view draws " << shown
                                  << ", analyze writes " << value;
            }
            EXPECT_EQ(differing, 0u) << "loops whose " << loops[0][column] << " the view draws otherwise";
            // The x axis's unit: the volume channel's at the loops' record, as the heading's.
            const std::string heading = loops[0][column];
            const std::string unit = heading.substr(heading.find('(') + 1, heading.size() - heading.find('(') - 2);
            const kymora::Record& record = rendered.module->recording().record(tables.rows.front().record - 1);
            EXPECT_EQ(utf8(record.channel(rendered.setup.volume_channel).calibrated_unit), unit);
        }
    }
};

// Each workflow type's document, and one with the workflow off: the views render draws of it
// show what kymora analyze of it writes.
TEST_F(RenderWorkflowDocument, EveryViewShowsTheDocumentsOwnLoopsAndLines)
{
    const std::string plateaus = Simulated("plateaus.csv", plateaus_bolus_occlusion);
    const std::string duo = Simulated("duo.csv", {"--raw", "--calibration", "--saline", "1,3,1.5", "--occlusion", "4,6",
                                                  "--duration", "6.5"});
    const struct {
        std::string name;
        std::function<std::string()> document;
    } cases[] = {
        {"type1", [&] { return Walked("type1", plateaus, Example("walk-type1.txt"), {}); }},
        {"type2", [&] { return Walked("type2", plateaus, Example("walk-type2.txt"), {}); }},
        {"type3", [&] { return Walked("type3", plateaus, Example("walk-type3.txt"), {}); }},
        {"type4", [&] { return AdmittanceDocument(); }},
        {"type5", [&] {
             return Walked("type5", duo, Example("walk-type5.txt"), {"--workflow-type", "5", "--set", "1.1=0", "--set", "1.2=1"});
         }},
        {"type6", [&] { return RhoDocument(plateaus); }},
        {"off", [&] { return WorkflowOffDocument(plateaus); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTheViewsShowTheDocumentsAnalysis(c.document(), c.name);
    }
}

// The texts kymora draws while it runs the command line.
std::vector<std::string> DrawnTexts(const std::vector<std::string>& words, Outcome& run)
{
    std::vector<std::string> texts;
    standin::set_text_watcher([&](const standin::DrawnText& text) { texts.push_back(utf8(text.text)); });
    run = kymora(words);
    standin::set_text_watcher({});
    return texts;
}

// Each workflow type's walked document drawn with no --workflow-type: the Workflow view shows
// that type's steps, and the saline pane (in the view and alone) the parallel volume the
// document applies, in the unit the analysis's volume line names.
TEST_F(RenderWorkflowDocument, AWorkflowsDocumentIsDrawnInItsOwnTypeAndState)
{
    const std::string plateaus = Simulated("plateaus.csv", plateaus_bolus_occlusion);
    const std::string duo = Simulated("duo.csv", {"--raw", "--calibration", "--saline", "1,3,1.5", "--occlusion", "4,6",
                                                  "--duration", "6.5"});
    const std::set<std::string> titles = {"Setup Tavrin",         "Pressure calibration", "Conductance calibration",
                                          "Duo channel calibration", "Volume calibration", "Rho calibration",
                                          "Sampling",             "Cuvette calibration",  "Saline calibration",
                                          "Alpha calibration",    "Analyze"};
    const struct {
        std::string name;
        std::function<std::string()> document;
        std::string pane;
        std::set<std::string> steps;
    } cases[] = {
        {"type1", [&] { return Walked("type1", plateaus, Example("walk-type1.txt"), {}); }, "saline",
         {"Setup Tavrin", "Pressure calibration", "Conductance calibration", "Sampling", "Cuvette calibration",
          "Saline calibration", "Alpha calibration", "Analyze"}},
        {"type2", [&] { return Walked("type2", plateaus, Example("walk-type2.txt"), {}); }, "saline",
         {"Setup Tavrin", "Pressure calibration", "Volume calibration", "Sampling", "Saline calibration",
          "Alpha calibration", "Analyze"}},
        {"type3", [&] { return Walked("type3", plateaus, Example("walk-type3.txt"), {}); }, "analysis",
         {"Setup Tavrin", "Pressure calibration", "Volume calibration", "Sampling", "Analyze"}},
        {"type4", [&] { return AdmittanceDocument(); }, "analysis",
         {"Setup Tavrin", "Duo channel calibration", "Sampling", "Analyze"}},
        {"type5",
         [&] {
             return Walked("type5", duo, Example("walk-type5.txt"), {"--workflow-type", "5", "--set", "1.1=0", "--set", "1.2=1"});
         },
         "saline",
         {"Setup Tavrin", "Duo channel calibration", "Sampling", "Cuvette calibration", "Saline calibration",
          "Alpha calibration", "Analyze"}},
        {"type6", [&] { return RhoDocument(plateaus); }, "saline",
         {"Setup Tavrin", "Duo channel calibration", "Rho calibration", "Sampling", "Saline calibration",
          "Alpha calibration", "Analyze"}},
    };
    const std::regex parallel_volume("less the parallel volume (\\S+) (\\S+);");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document = c.document();
        Outcome run;
        const std::vector<std::string> drawn =
            DrawnTexts({"render", document, "--view", "workflow", "--pane", c.pane, "-o", Out(c.name + ".png")}, run);
        ASSERT_EQ(run.status, 0) << run.err;
        std::set<std::string> steps;
        for (const std::string& text : drawn)
            if (titles.contains(text)) steps.insert(text);
        EXPECT_EQ(steps, c.steps);
        if (c.pane != "saline") {
            // Nor is another type's step drawn in it unasked.
            const Outcome refused = kymora({"render", document, "--pane", "saline", "-o", Out(c.name + "-saline.png")});
            EXPECT_EQ(refused.status, 2) << refused.err;
            EXPECT_NE(refused.err.find("the document's workflow type " + c.name.substr(4) + " has no saline step"),
                      std::string::npos)
                << refused.err;
            continue;
        }

        const Outcome analysed = kymora({"analyze", document, "-o", Out(c.name + "-analysed")});
        ASSERT_EQ(analysed.status, 0) << analysed.err;
        std::smatch parts;
        const std::string summary = FileText(folder / (c.name + "-analysed") / "summary.csv");
        ASSERT_TRUE(std::regex_search(summary, parts, parallel_volume)) << summary;
        const std::string applied = Shown(std::stod(parts[1])) + " " + parts[2].str();
        const auto shows = [&](const std::vector<std::string>& texts) {
            return std::find(texts.begin(), texts.end(), "Parallel Conductance: " + applied) != texts.end() &&
                   std::find(texts.begin(), texts.end(), applied) != texts.end();
        };
        EXPECT_TRUE(shows(drawn)) << "the view's saline pane shows " << applied;
        const std::vector<std::string> alone =
            DrawnTexts({"render", document, "--pane", "saline", "-o", Out(c.name + "-saline.png")}, run);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(shows(alone)) << "the pane alone shows " << applied;
    }
}

// A document of workflow type 1 keeps its workflow on in the cuvette view, whose calibration
// row and Apply the workflow hides (its cuvette step applies the line): --apply is refused with
// that reason, and nothing is written; the view itself is drawn, its wells read in mS as it shows
// the conductance line's values: on 25 µL/mS G - 10 µL they fit that line.
TEST_F(RenderWorkflowDocument, TheCuvetteViewOfAWorkflowsDocumentOffersNoApply)
{
    const std::string document =
        Walked("type1", Simulated("plateaus.csv", plateaus_bolus_occlusion), Example("walk-type1.txt"), {});
    std::ofstream(Out("wells.csv")) << "5,0.6,0.6\n10,0.8,0.8\n20,1.2,1.2\n";
    const Outcome applied = kymora({"render", document, "--view", "cuvette", "--wells", Out("wells.csv"), "--apply",
                                    "-o", Out("cuvette.png")});
    EXPECT_EQ(applied.status, 1) << applied.err;
    EXPECT_NE(applied.err.find("--apply: the view offers no Apply while the document's workflow is on: its cuvette "
                               "step applies the line"),
              std::string::npos)
        << applied.err;
    EXPECT_FALSE(std::filesystem::exists(Out("cuvette.png")));
    const Outcome drawn =
        kymora({"render", document, "--view", "cuvette", "--wells", Out("wells.csv"), "-o", Out("cuvette.png")});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(drawn.out.find("fit: Known volume = 25 \u00D7 Conductance - 10, r\u00B2 = 1\n"), std::string::npos)
        << drawn.out;
    EXPECT_TRUE(testing::Inked(testing::Picture(Out("cuvette.png"))));
}

// A loop of loops.csv: the truth's beat it starts at, and its volumes and pressures.
struct TruthLoop {
    std::size_t beat;
    double ved, ves, ped, pes;
};

// The loops of a loops.csv whose volumes are in `unit`, each at the truth's beat it starts at
// (a loop that starts at no beat's onset fails the test).
std::vector<TruthLoop> LoopsAtBeats(const std::filesystem::path& file, const std::vector<simulator::BeatTruth>& truths,
                                    double sample_interval, const std::string& unit)
{
    const Rows loops = Table(file);
    if (loops.empty()) {
        ADD_FAILURE() << "no loops in " << file;
        return {};
    }
    const std::size_t start = Column(loops, "Start"), ved = Column(loops, "Ved "), ves = Column(loops, "Ves "),
                      ped = Column(loops, "Ped "), pes = Column(loops, "Pes ");
    EXPECT_EQ(loops[0][ved], "Ved (" + unit + ")");
    std::vector<TruthLoop> found;
    for (std::size_t row = 1; row < loops.size(); ++row) {
        const auto tick = static_cast<std::int32_t>(std::lround(std::stod(loops[row][start]) / sample_interval));
        std::size_t beat = 0;
        while (beat < truths.size() && truths[beat].ed_tick != tick) ++beat;
        if (beat == truths.size()) {
            ADD_FAILURE() << "loop " << row << " starts at no beat's onset";
            continue;
        }
        found.push_back({beat, std::stod(loops[row][ved]), std::stod(loops[row][ves]), std::stod(loops[row][ped]),
                         std::stod(loops[row][pes])});
    }
    return found;
}

// The sample of a beat where the loop analysis finds end-systole: its first of largest P / V.
std::size_t EndSystole(const simulator::Simulation& s, const std::vector<simulator::BeatTruth>& truths, std::size_t beat,
                       const std::function<double(std::size_t)>& volume)
{
    const auto from = static_cast<std::size_t>(truths[beat].ed_tick);
    const std::size_t to = beat + 1 < truths.size() ? static_cast<std::size_t>(truths[beat + 1].ed_tick) : from + 100;
    std::size_t es = from;
    for (std::size_t i = from; i < to; ++i)
        if (s.clean.pressure[i] / volume(i) > s.clean.pressure[es] / volume(es)) es = i;
    return es;
}

// Type 6 on the plateaus' recording, from the truth. Conductance is the simulator's cuvette line
// read backwards, G = (apparent + 10 µL) / 25 µL/mS, and rho's volume ρ L² G with 1.4 ohm-m and
// 5 mm: 1.4 × 0.005² m³/S × G × 0.001 S/mS, in mL 0.035 mL/mS × G. The bolus beats (wholly from
// 2 s to 4 s) give the parallel volume where the line of their end-systolic (largest P / V) on
// end-diastolic rho volumes meets the identity; each occlusion loop's volume is then
// (0.035 G - Vp) / 0.7, its end-systole the largest P over that volume.
TEST_F(RenderWorkflowDocument, TheRhoWorkflowsLoopsAreTheTruthsThroughRhoSalineAndAlpha)
{
    const std::string document = RhoDocument(Simulated("plateaus.csv", plateaus_bolus_occlusion));
    simulator::RawOptions raw;
    const simulator::Simulation s = PlateausBolusOcclusion(raw);
    const std::vector<simulator::BeatTruth> truths = simulator::beat_truth(s);
    const simulator::RawChain& chain = raw.chain;
    const auto rho_volume = [&](std::size_t i) {
        const double apparent =
            chain.apparent_volume(s.clean.volume[i], raw.saline->factor(static_cast<double>(i) * s.sample_interval));
        return 1.4 * 0.005 * 0.005 * ((apparent - chain.cuvette_intercept) / chain.cuvette_slope) * 1e-3 * 1e6;
    };
    std::vector<double> ed, es;
    const double per_second = 1.0 / s.sample_interval;
    for (std::size_t beat = 0; beat + 1 < truths.size(); ++beat) {
        if (truths[beat].ed_tick < 2 * per_second || truths[beat + 1].ed_tick > 4 * per_second) continue;
        ed.push_back(rho_volume(static_cast<std::size_t>(truths[beat].ed_tick)));
        es.push_back(rho_volume(EndSystole(s, truths, beat, rho_volume)));
    }
    ASSERT_GE(ed.size(), 15u) << "the bolus's beats";
    const testing::Line line = testing::LeastSquaresLine(ed, es);
    const double vp = line.intercept / (1 - line.slope);
    // As the type-5 walk's parallel volume: 1e-3 µL of apparent volume holds the float samples'
    // rounding through the regression's extrapolation; rho's line carries a µL of apparent
    // volume as 0.035 / 25 = 0.0014 mL.
    const double per_apparent = 0.035 / chain.cuvette_slope;
    const double vp_tolerance = 1e-3 * per_apparent;
    const Outcome settings = kymora({"settings", document});
    ASSERT_EQ(settings.status, 0) << settings.err;
    EXPECT_NEAR(ListedValue(settings.out, "6.18"), vp * 1e-3, vp_tolerance * 1e-3) << "stored in litres";

    const Outcome analysed = kymora({"analyze", document, "-o", Out("analysed")});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    // The volume and pressure tolerances of the type-5 walk: Vp's over alpha and 1e-4 µL of
    // apparent volume, and 5e-5 mmHg.
    const double alpha = 0.7;
    const auto volume = [&](std::size_t i) { return (rho_volume(i) - vp) / alpha; };
    const double volume_tolerance = vp_tolerance / alpha + 1e-4 * per_apparent;
    const double pressure_tolerance = 5e-5;
    const std::vector<TruthLoop> loops = LoopsAtBeats(folder / "analysed" / "loops.csv", truths, s.sample_interval, "mL");
    EXPECT_GE(loops.size(), 18u) << "the occlusion's twenty beats";
    for (const TruthLoop& loop : loops) {
        SCOPED_TRACE("beat " + std::to_string(loop.beat));
        const auto onset = static_cast<std::size_t>(truths[loop.beat].ed_tick);
        const std::size_t end_systole = EndSystole(s, truths, loop.beat, volume);
        EXPECT_NEAR(loop.ved, volume(onset), volume_tolerance);
        EXPECT_NEAR(loop.ves, volume(end_systole), volume_tolerance);
        EXPECT_NEAR(loop.ped, s.clean.pressure[onset], pressure_tolerance);
        EXPECT_NEAR(loop.pes, s.clean.pressure[end_systole], pressure_tolerance);
    }
}

// The workflow off, from the truth: the occlusion (no bolus) reads apparent = 0.7 V + 12 µL, the
// cuvette line turns G back into it, and the parallel volume typed is the simulator's 12 µL; the
// saline step applies with the workflow off and alpha does not. So each volume is 0.7 times the
// truth's, end-systole where P / V is largest, and the pressures are the truth's.
TEST_F(RenderWorkflowDocument, TheWorkflowOffLoopsAreTheTruthsThroughTheCuvetteAndSalineLines)
{
    const std::string document = WorkflowOffDocument(Simulated("plateaus.csv", plateaus_bolus_occlusion));
    const Outcome analysed = kymora({"analyze", document, "-o", Out("analysed")});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    simulator::RawOptions raw;
    const simulator::Simulation s = PlateausBolusOcclusion(raw);
    const std::vector<simulator::BeatTruth> truths = simulator::beat_truth(s);
    const simulator::RawChain& chain = raw.chain;
    const std::vector<TruthLoop> loops = LoopsAtBeats(folder / "analysed" / "loops.csv", truths, s.sample_interval, "\u00B5L");
    EXPECT_GE(loops.size(), 18u) << "the occlusion's twenty beats";
    for (const TruthLoop& loop : loops) {
        SCOPED_TRACE("beat " + std::to_string(loop.beat));
        const simulator::BeatTruth& truth = truths[loop.beat];
        // What float rounding may move a volume V: the volts u = (G - 0.4) / 2 and the
        // conductance written from them are floats (half a place of each, through 25 µL/mS),
        // the volume is served as a float (half a place of 0.7 V); then the printed digits. A
        // pressure: the volts (through 100 mmHg/V) and the mmHg written are floats.
        const auto volume_budget = [&](double v) {
            const double g = (chain.apparent_volume(v, 1.0) - chain.cuvette_intercept) / chain.cuvette_slope;
            const double u = (g - chain.conductance_offset) / chain.conductance_slope;
            return chain.cuvette_slope * float_rounding * (chain.conductance_slope * u + g) +
                   float_rounding * chain.alpha * v + testing::printed * chain.alpha * v;
        };
        const auto pressure_budget = [&](double p) {
            const double u = (p - chain.pressure_offset) / chain.pressure_slope;
            return float_rounding * (chain.pressure_slope * u + 2 * std::fabs(p)) + testing::printed * std::fabs(p) + 1e-9;
        };
        EXPECT_NEAR(loop.ved, chain.alpha * truth.edv, volume_budget(truth.edv));
        EXPECT_NEAR(loop.ves, chain.alpha * truth.es_ratio_v, volume_budget(truth.es_ratio_v));
        EXPECT_NEAR(loop.ped, truth.edp, pressure_budget(truth.edp));
        EXPECT_NEAR(loop.pes, truth.es_ratio_p, pressure_budget(truth.es_ratio_p));
    }
}

}  // namespace
}  // namespace app
