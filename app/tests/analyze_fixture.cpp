#include "app/tests/analyze_fixture.h"

#include "kymora/recording_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace app::testing {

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
    std::ofstream file(path, std::ios::binary);
    kymora::write_recording(document, file);
    return path;
}

void LoopSamples::add_rectangles(const std::vector<Rectangle>& beats, double scale, double offset)
{
    const auto at = [&](double p, double v, bool wave) { add(p / scale + offset, v, wave); };
    for (int i = 0; i < 5; ++i) at(beats.front().ped, beats.front().ved, false);
    for (const Rectangle& b : beats) {
        for (double q = b.ped; q < b.pes; ++q) at(q, b.ved, q == b.ped);
        for (double w = b.ved; w > b.ves; --w) at(b.pes, w, false);
        for (double q = b.pes; q > b.ped; --q) at(q, b.ves, false);
        for (double w = b.ves; w < b.ved; ++w) at(b.ped, w, false);
    }
    at(beats.back().ped, beats.back().ved, true);
    for (int i = 0; i < 5; ++i) at(beats.back().ped, beats.back().ved, false);
}

kymora::Document LoopSamples::Recording(const std::wstring& pressureUnit) const
{
    kymora::Document recording;
    recording.add_channel(L"Pressure", pressureUnit);
    recording.add_channel(L"Volume", L"\u00B5L");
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
    if (in.peek() == 0xEF)
        in.ignore(3);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#"))
            continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');)
            cells.push_back(cell);
        if (line.ends_with(","))
            cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

std::size_t Column(const std::vector<std::vector<std::string>>& table, const std::string& heading_start)
{
    const auto& header = table.at(0);
    const auto found = std::find_if(header.begin(), header.end(),
                                    [&](const std::string& h) { return h.starts_with(heading_start); });
    EXPECT_NE(found, header.end()) << heading_start;
    return static_cast<std::size_t>(found - header.begin());
}

std::string AnalysisFolder::Script(const std::string& name, const std::string& text) const
{
    const std::string path = Out(name);
    std::ofstream(path) << text;
    return path;
}

double ListedValue(const std::string& settings, const std::string& setting)
{
    const std::size_t at = settings.find("  " + setting + "  ");
    if (at == std::string::npos) return NAN;
    const std::size_t end = settings.find('\n', at);
    const std::string line = settings.substr(at, end - at);
    return std::stod(line.substr(line.find_last_of(' ') + 1));
}

}  // namespace app::testing
