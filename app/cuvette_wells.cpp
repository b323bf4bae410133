#include "app/cuvette_wells.h"

#include "app/arguments.h"
#include "app/settings_calls.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace app {

namespace {

constexpr LONG CuvetteKind = 5;
constexpr LONG VolumesId = 37;
constexpr LONG MeasurementsId = 38;
constexpr double LitresPerMicrolitre = 1e-6;

// A value as the settings' texts write it: the shortest number that reads back, or "blank".
std::wstring value_text(const std::optional<double>& value)
{
    if (!value) return L"blank";
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
    return std::wstring(buffer, end);
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

CuvetteWells read_cuvette_wells(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("--wells: cannot read " + path.string());
    std::vector<std::optional<double>> volumes;
    std::vector<std::vector<std::optional<double>>> conductances;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        std::vector<std::optional<double>> cells;
        std::stringstream parts(text);
        std::string cell;
        for (int column = 1; std::getline(parts, cell, ','); ++column) {
            cell = trimmed(cell);
            const std::optional<double> value = parse_number(cell);
            if (!cell.empty() && (!value || !std::isfinite(*value)))
                throw std::runtime_error("--wells: " + path.string() + ", line " + std::to_string(number) + ", cell " +
                                         std::to_string(column) + ": '" + cell + "' is not a number");
            cells.push_back(cell.empty() ? std::nullopt : value);
        }
        volumes.push_back(cells.empty() || !cells.front() ? std::nullopt
                                                          : std::optional<double>(*cells.front() * LitresPerMicrolitre));
        conductances.emplace_back(cells.size() > 1 ? cells.begin() + 1 : cells.end(), cells.end());
    }
    std::size_t rows = 0;
    for (const auto& well : conductances) rows = std::max(rows, well.size());
    CuvetteWells wells;
    for (const auto& volume : volumes) wells.volumes += (wells.volumes.empty() ? L"" : L" ") + value_text(volume);
    wells.measurements = std::to_wstring(rows) + L"x" + std::to_wstring(volumes.size());
    for (std::size_t row = 0; row < rows; ++row)
        for (const auto& well : conductances)
            wells.measurements += L" " + value_text(row < well.size() ? well[row] : std::nullopt);
    return wells;
}

void store_cuvette_wells(ITavrinSettings& settings, const CuvetteWells& wells)
{
    store_setting(settings, {"--wells", CuvetteKind, VolumesId, wells.volumes});
    store_setting(settings, {"--wells", CuvetteKind, MeasurementsId, wells.measurements});
    commit_settings(settings, CuvetteKind, "--wells");
}

}  // namespace app
