/*
 * Finds the header line of a recording and reads its cells into titles, units and the time column.
 * locate_header comes first: it gathers the rows above the first row of numbers, lets
 * choose_header pick one and leaves the Lines on it, so that its number and text can go to
 * read_header. It goes back to lines already walked, so Lines::release() must wait until it has
 * returned.
 */
#include "kymora/recording_header.h"

#include "kymora/channel.h"
#include "kymora/recording_cells.h"
#include "kymora/recording_file.h"
#include "kymora/recording_refusal.h"
#include "kymora/utf8.h"

#include <algorithm>

namespace kymora {

namespace {

// Folds only the ASCII letters of `text`; `lower` must be in lower case already.
bool equals_ignoring_case(std::string_view text, std::string_view lower) noexcept
{
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// A row met before the first row of numbers. `text` stays empty until the walk is over, and is
// then viewed from `start` and `length`.
struct Candidate {
    std::size_t number;
    std::size_t offset;  // of the line after it
    std::string_view text;
    // Where its text lies in `lines`, which keep it while the header is sought.
    std::size_t start;
    std::size_t length;
};

// Counts the columns of `numbers` with the delimiter of `line`: Time;Temp over 0,5;21,3 gives two
// columns, whatever commas the numbers hold. An empty cell, a cell too many or one too few fails.
// Given the same line twice, it tests only that no cell is empty.
bool names_every_column(std::string_view line, std::string_view numbers)
{
    const char delimiter = detect_delimiter(line);
    const auto columns = static_cast<std::size_t>(std::count(numbers.begin(), numbers.end(), delimiter)) + 1;
    std::size_t named = 0;
    CellWalk cells(line, delimiter);
    for (Cell cell; cells.next(cell);)
        if (cell.text.empty() || ++named > columns)
            return false;
    return named == columns;
}

// Tells a header from a units row: the line nearest the numbers stays the header when one of its
// cells is a time heading, even if the line above it names every column too.
bool names_a_time_column(std::string_view line)
{
    CellWalk cells(line, detect_delimiter(line));
    for (Cell cell; cells.next(cell);)
        if (is_time_heading(cell.text))
            return true;
    return false;
}

// A device's banner: text in its first cell only.
bool is_banner(std::string_view line)
{
    // The first cell is passed over unread, as even an empty line has one. A line of a single cell
    // is therefore a banner.
    CellWalk cells(line, detect_delimiter(line));
    Cell cell;
    cells.next(cell);
    while (cells.next(cell))
        if (!cell.text.empty())
            return false;
    return true;
}

// Gives an index into `candidates`, or nullopt when there are none or each is a banner. With a row
// of numbers the search runs upwards, so the nearest fitting line wins over a banner higher up.
std::optional<std::size_t> choose_header(const std::vector<Candidate>& candidates, std::optional<std::string_view> numbers)
{
    if (numbers) {
        for (std::size_t i = candidates.size(); i-- > 0;) {
            if (!names_every_column(candidates[i].text, *numbers))
                continue;
            // A units row that gives every unit names every column too: the line above it is
            // the header when it names them as well and the units row names no time column.
            if (i + 1 == candidates.size() && i > 0 && !names_a_time_column(candidates[i].text)
                && names_every_column(candidates[i - 1].text, *numbers))
                return i - 1;
            return i;
        }
    } else {
        // Without any row, the first line that could be a header.
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (names_every_column(candidates[i].text, candidates[i].text))
                return i;
    }
    // A header that fails its own rules (an unnamed column) is read, to be refused for it.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!is_banner(candidates[i].text))
            return i;
    return std::nullopt;
}

}  // namespace

bool is_time_heading(std::string_view text) noexcept
{
    const ColumnHeading heading = split_column_heading(text);
    if (equals_ignoring_case(heading.title, "time"))
        return true;
    // A t with an empty unit passes, since time_unit_scale takes that as seconds.
    return equals_ignoring_case(heading.title, "t") && time_unit_scale(heading.unit).has_value();
}

// Units match in exact case, so MS gives nullopt. The result multiplies a time: 250 in ms is 250 *
// 1e-3 = 0.25 s.
std::optional<double> time_unit_scale(std::string_view unit) noexcept
{
    if (unit.empty() || unit == "s")
        return 1.0;
    if (unit == "ms")
        return 1e-3;
    return std::nullopt;
}

std::vector<std::string> locate_header(Lines& lines)
{
    std::vector<Candidate> candidates;
    std::optional<std::string_view> numbers;
    std::size_t numbers_line = 0;
    while (lines.next()) {
        if (classify(lines.line) != LineKind::row)
            continue;
        if (is_row_of_numbers(lines.line)) {
            // This view stays good because next() is not called again before choose_header has
            // used it.
            numbers = lines.line;
            numbers_line = lines.number;
            break;
        }
        candidates.push_back({lines.number, lines.offset(), {}, lines.line_offset(), lines.line.size()});
    }
    // The text grew as it was walked: the candidates are viewed where it ended.
    for (Candidate& candidate : candidates)
        candidate.text = lines.text(candidate.start, candidate.length);
    const std::optional<std::size_t> chosen = choose_header(candidates, numbers);
    if (!chosen) {
        // An empty text leaves lines.number at 0, but places count from 1.
        const std::size_t number = std::max<std::size_t>(numbers ? numbers_line : lines.number, 1);
        throw RecordingError("line " + std::to_string(number) + ", column 1: the file has no header row"
                + (numbers ? " before its first row of numbers" : ""),
            number, 1);
    }
    // Copied, because views into the text end as the lines move on. Candidates below the header,
    // such as a units row, are not listed: they are read again after it.
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < *chosen; ++i)
        skipped.emplace_back(candidates[i].text);
    const Candidate& header = candidates[*chosen];
    // restart() sets the place and the number but not `line`, which has to be put back by hand.
    lines.restart(header.offset, header.number);
    lines.line = header.text;
    return skipped;
}

Header read_header(std::size_t line_number, std::string_view line)
{
    Header header;
    header.delimiter = detect_delimiter(line);
    CellWalk cells(line, header.delimiter);
    // The count goes up in the loop's step, so the time column's `continue` still counts it, and
    // inside the body header.columns is the current cell's index.
    for (Cell cell; cells.next(cell); ++header.columns) {
        const ColumnHeading heading = split_column_heading(cell.text);
        if (is_time_heading(cell.text)) {
            if (header.time_column)
                refuse(line_number, line, cell.offset,
                    "a second time column (the first is column " + std::to_string(*header.time_column + 1) + ")");
            const std::optional<double> scale = time_unit_scale(heading.unit);
            if (!scale)
                refuse(line_number, line, cell.offset, "the time column's unit " + quoted(heading.unit) + " is neither s nor ms");
            header.time_column = header.columns;
            header.time_scale = *scale;
            continue;
        }
        if (heading.title.empty())
            refuse(line_number, line, cell.offset, "the column has no name");
        // Tested before the channel is added, so exactly most_channels still pass.
        if (header.titles.size() == most_channels)
            refuse(line_number, line, cell.offset,
                "the header names more than the " + std::to_string(most_channels) + " channels a recording may have");
        // These three vectors grow together and share the channel's index, which skips the time
        // column: for Temp,Time,Flow, Flow is column 2 but channel 1.
        header.titles.push_back(wide_cell_text(line_number, line, cell.offset, heading.title));
        header.units.push_back(wide_cell_text(line_number, line, cell.offset, heading.unit));
        // Remembered because a units row may fill in an empty unit but not contradict one given
        // here.
        header.unit_from_header.push_back(!heading.unit.empty());
    }
    if (header.titles.empty())
        refuse(line_number, line, 0, "no channel: the header names only the time");
    return header;
}

}  // namespace kymora
