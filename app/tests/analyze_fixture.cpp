/*
 * Gives the analysis tests their round trip: a document goes into a folder of the test's own, the
 * program runs over it, and the tables it leaves are read back and compared with figures worked
 * out here. Table turns a file into rows of text cells, and ReadRelations and ReadLoopVolumes turn
 * those rows into numbers. ExpectSalineLineOfTheLoops then refits the line from the loops and
 * holds the program's fit to it within a float rounding bound. The folder on disk is the state
 * these steps share, so the run that writes a table must come before its reader.
 */
#include "app/tests/analyze_fixture.h"

#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"
#include "kymora/recording_file.h"
#include "simulator/beat_simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace app::testing {

// The process id keeps test programs running side by side apart. Tests of one suite in one process
// get the same path, so each relies on the destructor having emptied it.
AnalysisFolder::AnalysisFolder()
    : folder(std::filesystem::temp_directory_path() /
             (std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "_" +
              std::to_string(::getpid())))
{
    std::filesystem::create_directories(folder);
}

AnalysisFolder::~AnalysisFolder() { std::filesystem::remove_all(folder); }

std::string AnalysisFolder::Write(const std::string& name, const kymora::Document& document) const
{
    const std::string path = (folder / name).string();
    // The stream closes on return, which flushes the recording before the caller hands the path to
    // a run.
    std::ofstream file(path, std::ios::binary);
    kymora::write_recording(document, file);
    return path;
}

// Each side leaves out its end corner, which the next side's first sample supplies, so no corner
// is doubled. A beat with ved 30, ped 5, ves 10, pes 80 gives 75 + 20 + 75 + 20 = 190 samples, 190
// ms at 1 kHz. It needs at least one beat, with ped below pes and ves below ved; otherwise a side
// has no samples.
void LoopSamples::add_rectangles(const std::vector<Rectangle>& beats, double scale, double offset)
{
    // Only the recorded value is scaled: with scale 10 and offset 0.5 a pressure of 80 is stored
    // as 8.5. The steps below stay in unscaled units, so scaling never changes the number of
    // samples.
    const auto at = [&](double p, double v, bool wave) { add(p / scale + offset, v, wave); };
    for (int i = 0; i < 5; ++i) at(beats.front().ped, beats.front().ved, false);
    for (const Rectangle& b : beats) {
        for (double q = b.ped; q < b.pes; ++q) at(q, b.ved, q == b.ped);
        for (double w = b.ved; w > b.ves; --w) at(b.pes, w, false);
        for (double q = b.pes; q > b.ped; --q) at(q, b.ves, false);
        for (double w = b.ves; w < b.ved; ++w) at(b.ped, w, false);
    }
    // Filling stops one step short of ved, so this sample closes the last loop. Its R wave also
    // ends that beat: n beats carry n + 1 R waves.
    at(beats.back().ped, beats.back().ved, true);
    for (int i = 0; i < 5; ++i) at(beats.back().ped, beats.back().ved, false);
}

kymora::Document LoopSamples::Recording(const std::wstring& pressureUnit, const std::wstring& volumeUnit) const
{
    kymora::Document recording;
    recording.add_channel(L"Pressure", pressureUnit);
    recording.add_channel(L"Volume", volumeUnit);
    recording.add_channel(L"ECG", L"mV");
    recording.add_record(0.0, 0.001);
    recording.append_samples(0, 0, pressure);
    recording.append_samples(0, 1, volume);
    recording.append_samples(0, 2, ecg);
    return recording;
}

std::vector<std::vector<std::string>> Table(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    // 0xEF is the first byte of the three-byte UTF-8 mark. Left in, it would hide a leading "#" or
    // become part of the first heading.
    if (in.peek() == 0xEF)
        in.ignore(3);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#"))
            continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');)
            cells.push_back(cell);
        // getline yields no cell after a final comma: "1,," splits into "1" and an empty cell, and
        // this adds the third. Readers that index the last column depend on it.
        if (line.ends_with(","))
            cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

std::string CommentLine(const std::filesystem::path& file, const std::string& name)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find("# " + name + ": "); at != std::string::npos) return line.substr(at);
    return {};
}

std::string VolumeLine(const std::filesystem::path& file) { return CommentLine(file, "volume"); }

std::size_t Column(const std::vector<std::vector<std::string>>& table, const std::string& heading_start)
{
    const auto& header = table.at(0);
    const auto found = std::find_if(header.begin(), header.end(),
                                    [&](const std::string& h) { return h.starts_with(heading_start); });
    // Without a match the test is marked failed and the result is the header's width, an index
    // past its last cell.
    EXPECT_NE(found, header.end()) << heading_start;
    return static_cast<std::size_t>(found - header.begin());
}

std::string AnalysisFolder::Script(const std::string& name, const std::string& text) const
{
    const std::string path = Out(name);
    std::ofstream(path) << text;
    return path;
}

void AnalysisFolder::ExpectAnalyzeWritesTheWalksTables(const std::string& walked, const std::string& document) const
{
    // `walked` must be a folder other than "analysed", or the tables would be compared with
    // themselves.
    const Outcome analysed = kymora({"analyze", Out(document), "-o", Out("analysed")});
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    for (const char* table : {"loops.csv", "summary.csv", "relations.csv"}) {
        const std::string text = FileText(folder / walked / table);
        // Two empty texts would compare equal, so the walk's table must hold something first.
        EXPECT_FALSE(text.empty()) << table;
        EXPECT_EQ(text, FileText(folder / "analysed" / table)) << table;
    }
}

Relations ReadRelations(const std::filesystem::path& file)
{
    Relations relations;
    const auto table = Table(file);
    EXPECT_EQ(table.at(0), (std::vector<std::string>{"relation", "model", "term", "value", "se", "ci_low", "ci_high",
                                                      "r2", "n"}));
    for (std::size_t row = 1; row < table.size(); ++row) {
        const auto& cells = table[row];
        const std::string key = cells[0] + " " + cells[1] + " " + cells[2];
        relations[key] = std::stod(cells[3]);
        // Blank se and n cells get no entry, so a lookup can tell a missing figure from zero. The
        // value itself is required: stod throws on an empty cell.
        if (!cells[4].empty()) relations[key + " se"] = std::stod(cells[4]);
        if (!cells[8].empty()) relations[key + " n"] = std::stod(cells[8]);
    }
    return relations;
}

// For x = 10, 20, 30 and y = 5, 10, 15, both ratios are 7 (1400 / 200 and 700 / 100), giving 5 ×
// 2^-24 × 14 ≈ 4.2e-6. Points bunched far from the origin widen the bound. The x must differ and
// the slope must not be zero, as both sums are divisors.
double FloatLineBound(const std::vector<double>& x, const std::vector<double>& y)
{
    double xMean = 0, yMean = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xMean += x[i] / static_cast<double>(x.size());
        yMean += y[i] / static_cast<double>(x.size());
    }
    double sxx = 0, sxy = 0, xx = 0, xy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - xMean) * (x[i] - xMean);
        sxy += (x[i] - xMean) * (y[i] - yMean);
        xx += x[i] * x[i];
        xy += std::fabs(x[i] * y[i]);
    }
    return 5 * std::ldexp(1.0, -24) * (xx / sxx + xy / std::fabs(sxy));
}

// At least two different x are needed, or sxx is zero. The points (10, 5), (20, 10), (30, 15) give
// slope 100 / 200 = 0.5 and intercept 10 - 0.5 × 20 = 0.
Line LeastSquaresLine(const std::vector<double>& x, const std::vector<double>& y)
{
    const auto n = static_cast<double>(x.size());
    double xMean = 0, yMean = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xMean += x[i] / n;
        yMean += y[i] / n;
    }
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - xMean) * (x[i] - xMean);
        sxy += (x[i] - xMean) * (y[i] - yMean);
    }
    const double slope = sxy / sxx;
    return {slope, yMean - slope * xMean, xMean, yMean};
}

LoopVolumes ReadLoopVolumes(const std::filesystem::path& file)
{
    const auto loops = Table(file);
    LoopVolumes volumes;
    // Column throws on a table without a header, so an empty one is reported here first.
    // ADD_FAILURE is used because ASSERT macros cannot return a value.
    if (loops.empty()) {
        ADD_FAILURE() << "no loops in " << file;
        return volumes;
    }
    const std::size_t ved = Column(loops, "Ved "), ves = Column(loops, "Ves ");
    for (std::size_t row = 1; row < loops.size(); ++row) {
        volumes.ved.push_back(std::stod(loops[row][ved]));
        volumes.ves.push_back(std::stod(loops[row][ves]));
    }
    return volumes;
}

void ExpectSalineLineOfTheLoops(const std::filesystem::path& folder, double bounds)
{
    const Relations relations = ReadRelations(folder / "relations.csv");
    const LoopVolumes volumes = ReadLoopVolumes(folder / "loops.csv");
    ASSERT_EQ(relations.count("Saline Linear slope"), 1u) << folder;
    // The count must equal the loops read, so a fit that dropped a loop fails even if its slope
    // comes close.
    EXPECT_EQ(relations.at("Saline Linear slope n"), static_cast<double>(volumes.ved.size()));
    const Line line = LeastSquaresLine(volumes.ved, volumes.ves);
    const double bound = bounds * FloatLineBound(volumes.ved, volumes.ves) + 4 * printed;
    EXPECT_NEAR(relations.at("Saline Linear slope"), line.slope, bound * std::fabs(line.slope));
    // The intercept is yMean - slope × xMean, so a slope error reaches it multiplied by xMean, and
    // the error of yMean adds to that.
    EXPECT_NEAR(relations.at("Saline Linear intercept"), line.intercept,
                bound * (std::fabs(line.slope) * line.xMean + std::fabs(line.yMean)));
}

std::optional<std::string> ListedText(const std::string& settings, const std::string& setting)
{
    // The blanks on both sides make the match whole: asking for 1.3 does not find 1.35.
    const std::size_t at = settings.find("  " + setting + "  ");
    if (at == std::string::npos) return std::nullopt;
    const std::string line = settings.substr(at, settings.find('\n', at) - at);
    std::vector<std::string> columns;
    for (std::size_t start = line.find_first_not_of(' '); start < line.size();) {
        // Two blanks end a column, so a name with single blanks stays in one piece. The last
        // column has no gap after it, and min turns npos into the line's end.
        const std::size_t gap = std::min(line.find("  ", start), line.size());
        columns.push_back(line.substr(start, gap - start));
        start = line.find_first_not_of(' ', gap);
    }
    return columns.size() > 3 ? columns[3] : std::string();
}

double ListedValue(const std::string& settings, const std::string& setting)
{
    const std::optional<std::string> text = ListedText(settings, setting);
    return text ? std::stod(*text) : NAN;
}

// The period is the distance between the first two onsets, so the table needs two beats. With
// period 100, from 250 and to 600, onsets 300, 400 and 500 are kept; the last ends exactly on the
// limit.
std::vector<long> CompleteBeats(const std::vector<std::vector<std::string>>& truth, long from, long to)
{
    const long period = std::stol(truth.at(2)[1]) - std::stol(truth.at(1)[1]);
    std::vector<long> onsets;
    for (std::size_t row = 1; row < truth.size(); ++row) {
        const long onset = std::stol(truth[row][1]);
        if (onset >= from && onset + period <= to) onsets.push_back(onset);
    }
    return onsets;
}

std::string Typed17(double value)
{
    // The longest text, with sign, point, 17 digits and a three-digit exponent, takes 24
    // characters, so 32 leave room for the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string TypeSixWalk()
{
    // ExampleLines ends each line with a newline, so the typed lines can follow directly.
    return ExampleLines("walk-type5.txt", "pane duo-conductance", "pane cuvette") +
           "pane rho\nenter 1266 1.4\nenter 1269 5\nclick 1267\n"
           "pane saline\nselect 6 8\nclick 1098\nclick 1134\nkey 1100 Home\nclick 1077\n"
           "pane alpha\nenter 1117 14\nenter 1121 20\nclick 1077\n"
           "pane sampling\nclick 1077\n"
           "pane analysis\nchoose 1095 Occlusion\nselect 9 11\nclick 1098\n";
}

std::string ExampleLines(const std::string& walk, const std::string& from, const std::string& to)
{
    std::ifstream in(std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / walk);
    std::string lines;
    bool taken = false;
    for (std::string line; std::getline(in, line);) {
        // `to` counts only once `from` has been seen, so an earlier line with the same text does
        // not stop the search. Reaching the file's end without it is a failure, even with lines
        // collected.
        if (line == from) taken = true;
        else if (taken && line == to) return lines;
        if (taken && !line.starts_with("shot ")) lines += line + "\n";
    }
    ADD_FAILURE() << walk << " has no lines from '" << from << "' to '" << to << "'";
    return lines;
}

simulator::Simulation OccludedMouse()
{
    simulator::SimulationOptions options;
    options.duration = 1.5;
    options.occlusion = simulator::Occlusion{0.3, 1.4};
    return simulator::simulate(options);
}

kymora::Document VolumeInVolts(const simulator::Simulation& s, const std::function<double(double)>& volts)
{
    std::vector<float> samples(s.recorded.volume.size());
    // `volts` works in double and only its result is narrowed, so each sample is rounded to float
    // once here.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(volts(s.recorded.volume[i]));
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"V");
    recording.add_record(0.0, s.sample_interval);
    recording.append_samples(0, 0, s.recorded.pressure);
    recording.append_samples(0, 1, samples);
    return recording;
}

}  // namespace app::testing
