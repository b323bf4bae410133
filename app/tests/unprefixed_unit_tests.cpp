// A value given in the volume channel's unprefixed unit (litres, siemens) means one thing however
// the recording reached the document: read from a text whose unit is an SI prefix before a unit
// (µL, mS, mV), or with that prefix kept apart in the document's host state by hand, as a host
// that records a unit and its prefix apart writes it. The parallel volume of the saline macro, of
// --set 6.18 and of the saline pane's Add (with the workflow off, the call the Add sends), and the
// cuvette macro's line, with the workflow off, over a cuvette line and in workflow types 1, 2, 5
// and 6: each case's loops are the volumes worked out here from the recording's samples through
// the case's lines, less the parallel volume.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "kymora/documentfile/document_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using testing::Column;
using testing::float_rounding;
using testing::kymora;
using testing::ListedValue;
using testing::Outcome;
using testing::SalinePoints;
using testing::Table;
using testing::Through;
using testing::Typed17;
using Rows = std::vector<std::vector<std::string>>;

// The units' line passes through its two points' 15-digit texts at 1 and 10 raw units; carried
// over the recordings' raw values (below 2000 of them) it moves a volume of at most a few hundred
// µL or mL by less than 1e-11: this bounds it with room to spare.
constexpr double line_texts = 1e-9;

// A record's channels as a text holds them.
struct Samples {
    std::vector<float> pressure, volume;
};

// The bolus, 2 s to 4 s into the beats' record, and a walk's lines that analyse it as the example
// walks do.
constexpr long bolus_from = 2000, bolus_to = 4000;
const std::string analysed_bolus = "pane saline\nselect 6 8\nclick 1098\n";

class UnprefixedUnit : public testing::AnalysisFolder {
protected:
    // The raw recording of examples/walk-type*.txt: a record of calibration plateaus, then the
    // beats with a saline bolus and an occlusion.
    void SetUp() override
    {
        const std::string raw = Out("raw.csv");
        const Outcome run = kymora({"simulate", "--raw", "--calibration", "--saline", "2,4,1.5", "--occlusion", "5,7",
                                    "--duration", "8", "-o", raw});
        ASSERT_EQ(run.status, 0) << run.err;
        std::ifstream constants(raw + ".truth.csv");
        for (std::string line; std::getline(constants, line) && line.starts_with("# ");) {
            const std::size_t comma = line.find(','), unit = line.find(',', comma + 1);
            if (line.substr(2, comma - 2) != "constant")
                truth_constants[line.substr(2, comma - 2)] = std::stod(line.substr(comma + 1, unit - comma - 1));
        }
        const Rows truth = Table(raw + ".truth.csv");
        onsets = testing::CompleteBeats(truth, bolus_from, bolus_to);
        period = std::stol(truth.at(2)[1]) - std::stol(truth.at(1)[1]);
        std::ifstream in(raw);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("Time")) continue;
            if (line.starts_with("# record")) {
                volts.emplace_back();
                continue;
            }
            if (volts.empty()) volts.emplace_back();
            rows.push_back(line.substr(0, line.find(',')));
            const std::size_t first = line.find(','), second = line.find(',', first + 1);
            volts.back().pressure.push_back(std::strtof(line.c_str() + first + 1, nullptr));
            volts.back().volume.push_back(std::strtof(line.c_str() + second + 1, nullptr));
        }
        ASSERT_EQ(volts.size(), 2u) << "the plateaus' record and the beats'";
    }

    double C(const std::string& name) const { return truth_constants.at(name); }

    // raw.csv with its volts (u1, u2) written as `convert` turns them into the two channels'
    // floats, under `header`; the two records as the text holds them.
    std::vector<Samples> Rewrite(const std::string& name, const std::string& header,
                                 const std::function<std::pair<float, float>(float, float)>& convert) const
    {
        std::ofstream out(Out(name));
        out << header << "\n";
        std::vector<Samples> records;
        std::size_t row = 0;
        for (const Samples& record : volts) {
            if (!records.empty()) out << "# record\n";
            records.emplace_back();
            for (std::size_t i = 0; i < record.volume.size(); ++i, ++row) {
                const auto [pressure, volume] = convert(record.pressure[i], record.volume[i]);
                records.back().pressure.push_back(pressure);
                records.back().volume.push_back(volume);
                char line[96];
                std::snprintf(line, sizeof line, ",%.9g,%.9g\n", pressure, volume);
                out << rows[row] << line;
            }
        }
        return records;
    }

    // The document kymora saved at `text` (its volume channel's unit read from the text), and
    // the same with the volume channel's prefix index written into its host state by hand.
    std::map<std::string, std::string> Representations(const std::string& text, std::int32_t prefix_index) const
    {
        kymora::DocumentFile apart = kymora::read_document_file(text);
        for (std::size_t record = 0; record < apart.recording.record_count(); ++record)
            apart.recording.record(record).channel(1).conversion.prefix_index = prefix_index;
        const std::string path = text.substr(0, text.size() - 4) + "-apart.kyd";
        std::ofstream(path, std::ios::binary) << kymora::document_file_bytes(apart.recording, apart.streams);
        return {{"text", text}, {"prefix apart", path}};
    }

    void Run(const std::vector<std::string>& words) const
    {
        const Outcome run = kymora(words);
        ASSERT_EQ(run.status, 0) << words.front() << ": " << run.err;
    }

    std::map<std::string, double> truth_constants;
    std::vector<long> onsets;
    long period = 0;
    // raw.csv's times, row by row, and its two records' volts.
    std::vector<std::string> rows;
    std::vector<Samples> volts;
};

// The mean of samples from tick `from` up to, not including, `to`: a selection's, as a sample
// button takes it.
double SelectionMean(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += samples[i];
    return sum / static_cast<double>(to - from);
}

// How a case's volume channel reads before saline: its volume and pressure at a tick of the
// beats' record, in the unit shown, and the unprefixed unit's share of one unit shown.
struct Chain {
    std::function<double(std::size_t)> volume, pressure;
    std::string unit;
    double unprefixed;
};

// The bolus beats' volumes before saline as the loop analysis finds them: end-diastole at the
// onset, end-systole at the first sample of largest P / V.
SalinePoints BolusPoints(const Chain& chain, const std::vector<long>& onsets, long period)
{
    SalinePoints points;
    for (const long onset : onsets) {
        const auto ed = static_cast<std::size_t>(onset);
        std::size_t es = ed;
        for (std::size_t i = ed; i < ed + static_cast<std::size_t>(period); ++i)
            if (chain.pressure(i) / chain.volume(i) > chain.pressure(es) / chain.volume(es)) es = i;
        points.ed.push_back(chain.volume(ed));
        points.es.push_back(chain.volume(es));
    }
    return points;
}

// loops.csv of `output`: a loop per bolus beat, each end-diastolic volume the volume at its onset
// less `parallel`, served as a float, within `budget` more.
void ExpectLoopsLess(const std::filesystem::path& output, const Chain& chain, const std::vector<long>& onsets,
                     double parallel, double budget)
{
    const Rows loops = Table(output / "loops.csv");
    ASSERT_EQ(loops.size(), 1 + onsets.size()) << output << ": a heading and a loop per bolus beat";
    const std::size_t start = Column(loops, "Start (s)"), ved = Column(loops, "Ved (" + chain.unit + ")");
    ASSERT_EQ(loops[0][ved], "Ved (" + chain.unit + ")");
    for (std::size_t row = 1; row < loops.size(); ++row) {
        const long tick = std::lround(std::stod(loops[row][start]) * 1000.0);
        ASSERT_EQ(std::count(onsets.begin(), onsets.end(), tick), 1) << "a loop starts at a beat's onset: " << tick;
        const double expected = chain.volume(static_cast<std::size_t>(tick)) - parallel;
        EXPECT_NEAR(std::stod(loops[row][ved]), expected,
                    float_rounding * std::fabs(expected) + line_texts + budget + testing::printed * std::fabs(expected))
            << output << ", Ved at " << tick;
    }
}

// The first saline record's value as `kymora settings` lists the records (6.40, "saline bolus
// records  records  VALUE WORDS... {IDS}"): the value Add stored.
std::string FirstRecordValue(const std::string& settings)
{
    const std::string type = "  records  ";
    const std::size_t value = settings.find(type, settings.find("  6.40  ")) + type.size();
    const std::size_t first = settings.find_first_not_of(' ', value);
    return settings.substr(first, settings.find(' ', first) - first);
}

TEST_F(UnprefixedUnit, OneValueMeansOneVolumeHoweverThePrefixReachedTheDocument)
{
    const std::string wait = Script("wait.txt", "wait 1\n");
    // The simulator's chain: P = 100 mmHg/V u1 - 5 mmHg, G = 2 mS/V u2 + 0.4 mS, and the
    // apparent volume of the cuvette line 25 µL/mS G - 10 µL.
    const auto mmhg = [](float u1) { return static_cast<float>(100.0 * u1 - 5.0); };
    const auto millisiemens = [](float u2) { return static_cast<float>(2.0 * u2 + 0.4); };
    const std::vector<Samples> microlitres = Rewrite("microlitres.csv", "Time (s),Pressure (mmHg),Volume (\u00B5L)",
        [&](float u1, float u2) { return std::pair{mmhg(u1), static_cast<float>(25.0 * millisiemens(u2) - 10.0)}; });
    const std::vector<Samples> conductance = Rewrite("conductance.csv", "Time (s),Pressure (mmHg),Volume (mS)",
        [&](float u1, float u2) { return std::pair{mmhg(u1), millisiemens(u2)}; });
    const std::vector<Samples> millivolts = Rewrite("millivolts.csv", "Time (s),Pressure (V),Volume (mV)",
        [](float u1, float u2) { return std::pair{u1, static_cast<float>(1000.0 * u2)}; });

    // The workflow's lines through the plateaus' samples (0.5 s to 1.5 s and 2.5 s to 3.5 s), as
    // the example walks sample them: pressure into mmHg, the volume channel's mV into mS.
    const Samples& plateaus = millivolts[0];
    const Samples& beats = millivolts[1];
    const double p1 = SelectionMean(plateaus.pressure, 500, 1500), p2 = SelectionMean(plateaus.pressure, 2500, 3500);
    const double v1 = SelectionMean(plateaus.volume, 500, 1500), v2 = SelectionMean(plateaus.volume, 2500, 3500);
    const auto walked_pressure = [&](std::size_t i) {
        return Through(p1, C("plateau1_pressure"), p2, C("plateau2_pressure"), beats.pressure[i]);
    };
    const auto walked_conductance = [&](std::size_t i) {
        return Through(v1, C("plateau1_conductance"), v2, C("plateau2_conductance"), beats.volume[i]);
    };
    const auto cuvette = [&](double slope, double intercept) {
        return [=](std::size_t i) { return slope * walked_conductance(i) + intercept; };
    };
    const auto plain = [](const Samples& samples, const std::vector<float> Samples::*channel) {
        return [&samples, channel](std::size_t i) { return static_cast<double>((samples.*channel)[i]); };
    };
    const Chain off_microlitres{plain(microlitres[1], &Samples::volume), plain(microlitres[1], &Samples::pressure),
                                "\u00B5L", 1e-6};
    // The cuvette macro's 25000 µL per S is 25 µL per mS of the channel.
    const Chain off_cuvette{[&](std::size_t i) { return 25.0 * conductance[1].volume[i] - 10.0; },
                            plain(conductance[1], &Samples::pressure), "\u00B5L", 1e-6};
    const Chain small_mammal{cuvette(C("cuvette_slope"), C("cuvette_intercept")), walked_pressure, "\u00B5L", 1e-6};
    // Walk type 2 types the plateaus' volumes in µL.
    const Chain large_mammal{
        [&](std::size_t i) {
            return Through(v1, C("plateau1_volume"), v2, C("plateau2_volume"), beats.volume[i]);
        },
        walked_pressure, "\u00B5L", 1e-6};
    // V = rho L² G: 1.4 ohm-m × (0.005 m)² × G in S is in m³, of 1e6 mL each.
    const Chain rho{[&](std::size_t i) { return 1.4 * 0.005 * 0.005 * walked_conductance(i) * 1e-3 * 1e6; },
                    walked_pressure, "mL", 1e-3};

    const std::string duo_magnitude = testing::ExampleLines("walk-type5.txt", "pane duo-conductance", "pane cuvette");
    const struct {
        int type;
        std::string steps;
        std::vector<std::string> options;
        Chain chain;
        // The cuvette macro's line in µL per S and µL, and the volume through it; none where no
        // cuvette step counts.
        std::optional<std::pair<std::string, Chain>> cuvette_macro;
    } types[] = {
        {1, testing::ExampleLines("walk-type1.txt", "pane setup", "pane saline"), {}, small_mammal,
         std::pair{std::string("ApplyTavrinCuvetteCalibration(30000, -5)"), Chain{cuvette(30, -5), walked_pressure,
                                                                                  "\u00B5L", 1e-6}}},
        {2, testing::ExampleLines("walk-type2.txt", "pane setup", "pane saline"), {}, large_mammal, std::nullopt},
        {5, testing::ExampleLines("walk-type5.txt", "pane duo-conductance", "pane saline"),
         {"--workflow-type", "5", "--set", "1.1=0", "--set", "1.2=1"}, small_mammal,
         std::pair{std::string("ApplyTavrinCuvetteCalibration(30000, -5)"), Chain{cuvette(30, -5), walked_pressure,
                                                                                  "\u00B5L", 1e-6}}},
        // A catheter with segments, whose segment length the rho pane takes typed.
        {6, duo_magnitude + "pane rho\nenter 1266 1.4\nenter 1269 5\nclick 1267\n",
         {"--workflow-type", "6", "--set", "1.1=0", "--set", "1.2=1", "--set", "1.92=2"}, rho, std::nullopt},
    };

    // A document per recording and workflow, each with its bolus analysed, in both of its
    // representations; the saline entries are tried on each.
    struct Prepared {
        std::string name, document;
        Chain chain;
        bool pane;
    };
    std::vector<Prepared> prepared;
    for (const auto& [recording, prefix] : {std::pair{std::string("microlitres"), 6}, std::pair{std::string("conductance"), 7}}) {
        Run({"analyze", Out(recording + ".csv"), "--from", "2:2", "--to", "2:4", "-o", Out("analysed"), "--save",
             Out(recording + ".kyd")});
        Run({"workflow", Out(recording + ".kyd"), "--script", wait, "-o", Out("off"), "--workflow-type", "0", "--save",
             Out(recording + "-off.kyd")});
        for (const auto& [representation, document] : Representations(Out(recording + "-off.kyd"), prefix)) {
            SCOPED_TRACE(recording + ", " + representation);
            if (recording == "microlitres") {
                prepared.push_back({"workflow off, " + representation, document, off_microlitres, false});
                continue;
            }
            // The cuvette macro on the conductance: 25 µL per mS, in µL per unprefixed unit.
            const std::string applied = document.substr(0, document.size() - 4) + "-cuvette.kyd";
            Run({"macro", document, "ApplyTavrinCuvetteCalibration(25000, -10)", "--save", applied});
            Run({"analyze", applied, "-o", Out("cuvette")});
            ExpectLoopsLess(folder / "cuvette", off_cuvette, onsets, 0, 0);
            prepared.push_back({"workflow off, cuvette applied, " + representation, applied, off_cuvette, false});
        }
    }
    Run({"workflow", Out("millivolts.csv"), "--script", wait, "-o", Out("opened"), "--save", Out("millivolts.kyd")});
    for (const auto& [representation, document] : Representations(Out("millivolts.kyd"), 7))
        for (const auto& t : types) {
            SCOPED_TRACE("workflow type " + std::to_string(t.type) + ", " + representation);
            const std::string walked = document.substr(0, document.size() - 4) + "-" + std::to_string(t.type) + ".kyd";
            std::vector<std::string> words = {"workflow", document, "--script", Script("steps.txt", t.steps + analysed_bolus),
                                              "-o", Out("walked"), "--save", walked};
            words.insert(words.end(), t.options.begin(), t.options.end());
            Run(words);
            const std::string name = "workflow type " + std::to_string(t.type) + ", " + representation;
            prepared.push_back({name, walked, t.chain, true});
            if (!t.cuvette_macro) continue;
            Run({"macro", walked, t.cuvette_macro->first, "--save", Out("cuvette.kyd")});
            Run({"analyze", Out("cuvette.kyd"), "-o", Out("cuvette")});
            ExpectLoopsLess(folder / "cuvette", t.cuvette_macro->second, onsets, 0, 0);
        }

    for (const Prepared& p : prepared) {
        SCOPED_TRACE(p.name);
        const Chain& chain = p.chain;
        // A parallel volume of a few units shown, given in the unprefixed unit.
        const double parallel = chain.unit == "mL" ? 0.01 : 2.0;
        const std::string unprefixed = Typed17(parallel * chain.unprefixed);

        Run({"macro", p.document, "ApplyTavrinSalineCalibration(" + unprefixed + ")", "--save", Out("macro.kyd")});
        Run({"analyze", Out("macro.kyd"), "-o", Out("macro")});
        ExpectLoopsLess(folder / "macro", chain, onsets, parallel, 0);

        Run({"workflow", p.document, "--script", wait, "-o", Out("set"), "--set", "6.18=" + unprefixed, "--set",
             "6.19=true"});
        ExpectLoopsLess(folder / "set", chain, onsets, parallel, 0);

        // Add: where the bolus beats' line meets the identity line, b / (1 - m), stored in the
        // unprefixed unit.
        const auto [added, added_budget] =
            testing::OfLine(BolusPoints(chain, onsets, period), [](double m, double b) { return b / (1 - m); });
        std::string stored;
        if (p.pane) {
            Run({"workflow", p.document, "--script",
                 Script("add.txt", analysed_bolus + "click 1134\nkey 1100 Home\nclick 1077\nclick 1098\n"), "-o",
                 Out("added")});
            stored = Typed17(ListedValue(testing::FileText(folder / "added" / "settings.txt"), "6.18"));
        } else {
            Run({"macro", p.document, "AddAnalyzedParallelConductance()", "--save", Out("added.kyd")});
            const Outcome listed = kymora({"settings", Out("added.kyd")});
            ASSERT_EQ(listed.status, 0) << listed.err;
            stored = FirstRecordValue(listed.out);
            Run({"workflow", Out("added.kyd"), "--script", wait, "-o", Out("added"), "--set", "6.18=" + stored, "--set",
                 "6.19=true"});
        }
        EXPECT_NEAR(std::stod(stored), added * chain.unprefixed, added_budget * chain.unprefixed) << stored;
        ExpectLoopsLess(folder / "added", chain, onsets, added, added_budget);
    }
}

}  // namespace
}  // namespace app
