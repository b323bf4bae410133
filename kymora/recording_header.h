#pragma once

// A recording's header: which line it is, and the columns it names.

#include "kymora/recording_lines.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kymora {

// Finds the header: the last line before the first row of numbers that names every column of
// that row, unless it is the units row under the line that does (see docs/recording-format.md).
// Leaves `lines` on the header line, so that next() gives the line after it. Returns the lines
// before the header that were neither blank nor comments (a device's banner): skipped. Throws
// RecordingError when the text has no header.
std::vector<std::string> locate_header(Lines& lines);

struct Header {
    char delimiter = ',';
    std::size_t columns = 0;
    // The time column's index among the columns, and the seconds one of its units is.
    std::optional<std::size_t> time_column;
    double time_scale = 1.0;
    // Every other column, in order: a channel.
    std::vector<std::wstring> titles;
    std::vector<std::wstring> units;
    std::vector<bool> unit_from_header;
};

// Reads the header line's columns; throws RecordingError for an unnamed column, a time column
// in another unit than s or ms, a second time column, or no channel.
Header read_header(std::size_t line_number, std::string_view line);

// Whether a column heading names the time column: "Time" in any case whatever its unit (another
// unit than s or ms is then refused), or "t" in any case in s or ms ("T (°C)" is a channel).
bool is_time_heading(std::string_view heading) noexcept;

// The unit of time a cell names, "s" or "ms", as seconds; nullopt for anything else. An empty
// cell is seconds.
std::optional<double> time_unit_scale(std::string_view unit) noexcept;

}  // namespace kymora
