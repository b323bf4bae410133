/*
 * Reads a comma-separated text of wells and turns it into the two setting texts of the cuvette
 * model, which it can then store and commit. Each line kept while reading adds one volume and one
 * list of conductances at the same index, so the two lists stay in step. The grid text is built
 * after the last line, because a line of the file is a column of the grid and its width and height
 * are not known before. Errors met in reading leave as std::runtime_error starting with "--wells:
 * ".
 */
#include "app/cuvette_wells.h"

#include "app/arguments.h"
#include "app/input_lines.h"
#include "app/settings_calls.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
// A cuvette has a few wells, each measured a few times; the table and its view are made for
// that, and a file far beyond it is a mistake.
constexpr std::size_t MaxWells = 64;
constexpr std::size_t MaxMeasurements = 64;
// A volume and 64 measurements, each a number of 17 digits with its sign, point and exponent.
constexpr std::size_t LongestWellsLine = 4096;

// A value as the settings' texts write it: the shortest number that reads back, or "blank".
std::wstring value_text(const std::optional<double>& value)
{
    if (!value) return L"blank";
    // The shortest form of a double takes at most 24 characters, as in "-1.7976931348623157e+308",
    // so 32 always hold it and the error code needs no test.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
    return std::wstring(buffer, end);
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    // Without this return a text of blanks would go on with npos as its first position. Taking
    // "\r" as a blank lets lines that end in CRLF read like others.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

CuvetteWells read_cuvette_wells(const std::filesystem::path& path, double conductance_scale)
{
    const auto refused = [&path](const std::string& why) { return std::runtime_error(path.string() + why); };
    std::vector<std::optional<double>> volumes;
    std::vector<std::vector<std::optional<double>>> conductances;
    bool any_value = false;
    try {
        read_input_lines(path, LongestWellsLine, [&](int number, const std::string& line) {
            const std::string text = trimmed(line);
            if (text.empty() || text.front() == '#') return;
            // Tested before the line is added: the 64th well is taken and the 65th refused. Blank
            // lines and comments have returned by now and do not count.
            if (volumes.size() == MaxWells)
                throw refused(", line " + std::to_string(number) + ": more than " + std::to_string(MaxWells) +
                              " wells; a cuvette has a few");
            std::vector<std::optional<double>> cells;
            std::stringstream parts(text);
            std::string cell;
            // Column 1 is the volume, so measurements are columns 2 to 65. An empty cell between
            // commas keeps its place, but getline gives none after a closing comma: "50,,1.2,"
            // makes three cells.
            for (int column = 1; std::getline(parts, cell, ','); ++column) {
                if (column > static_cast<int>(MaxMeasurements) + 1)
                    throw refused(", line " + std::to_string(number) + ": more than " +
                                  std::to_string(MaxMeasurements) + " measurements in one well");
                cell = trimmed(cell);
                const std::optional<double> value = parse_number(cell);
                // An empty cell is let through as no value; a number that is not finite is refused
                // like a word.
                if (!cell.empty() && (!value || !std::isfinite(*value)))
                    throw refused(", line " + std::to_string(number) + ", cell " + std::to_string(column) + ": '" +
                                  input_excerpt(cell) + "' is not a number");
                any_value = any_value || value.has_value();
                cells.push_back(cell.empty() ? std::nullopt : value);
            }
            volumes.push_back(cells.empty() || !cells.front()
                                  ? std::nullopt
                                  : std::optional<double>(*cells.front() * LitresPerMicrolitre));
            // A line with a volume alone still adds an empty list here, which keeps the column
            // count equal to the number of volumes.
            std::vector<std::optional<double>>& well = conductances.emplace_back();
            for (std::size_t cell = 1; cell < cells.size(); ++cell)
                well.push_back(cells[cell] ? std::optional<double>(*cells[cell] * conductance_scale) : std::nullopt);
        });
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string("--wells: ") + error.what());
    }
    if (!any_value)
        throw std::runtime_error("--wells: " + path.string() +
                                 " holds no value: give a line per well, its volume in µL, then its conductances");
    // The longest well sets the number of rows, and shorter ones are filled with "blank". With a
    // scale of 1, the lines "50,1,2" and "100,3" give "2x2 1 3 2 blank".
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
    // Both texts are stored before the one commit, so the model is published with volumes and grid
    // that belong together.
    store_setting(settings, {"--wells", CuvetteKind, VolumesId, wells.volumes});
    store_setting(settings, {"--wells", CuvetteKind, MeasurementsId, wells.measurements});
    commit_settings(settings, CuvetteKind, "--wells");
}

}  // namespace app
