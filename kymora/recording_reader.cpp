#include "kymora/column_heading.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kymora {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

[[noreturn]] void refuse(std::size_t line_number, std::string_view line, std::size_t offset,
    const std::string& why)
{
    const std::size_t column = count_code_points(line.substr(0, offset)) + 1;
    throw RecordingError("line " + std::to_string(line_number) + ", column " + std::to_string(column)
            + ": " + why,
        line_number, column);
}

std::string quoted(std::string_view text)
{
    constexpr std::size_t longest = 40;
    if (text.size() > longest)
        return "\"" + std::string(text.substr(0, longest)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

// Walks the text line by line; LF or CRLF ends a line.
class Lines {
public:
    explicit Lines(std::string_view text) noexcept : rest_(text) {}

    bool next() noexcept
    {
        if (rest_.empty())
            return false;
        const void* found = std::memchr(rest_.data(), '\n', rest_.size());
        const std::size_t length = found ? static_cast<const char*>(found) - rest_.data() : rest_.size();
        line = rest_.substr(0, length);
        rest_.remove_prefix(found ? length + 1 : length);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++number;
        return true;
    }

    std::string_view line;
    std::size_t number = 0;

private:
    std::string_view rest_;
};

enum class LineKind { row, blank, record_end, comment };

LineKind classify(std::string_view line) noexcept
{
    if (!line.empty() && line.front() != '#' && line.front() != ' ' && line.front() != '\t')
        return LineKind::row;
    const std::string_view text = trim_blanks(line);
    if (text.empty())
        return LineKind::blank;
    if (text.front() != '#')
        return LineKind::row;
    return trim_blanks(text.substr(1)) == "record" ? LineKind::record_end : LineKind::comment;
}

char detect_delimiter(std::string_view header) noexcept
{
    for (const char candidate : {'\t', ';', ','})
        if (header.find(candidate) != std::string_view::npos)
            return candidate;
    return ',';
}

struct Cell {
    std::string_view text;  // trimmed
    std::size_t offset;     // of the text in its line
};

std::vector<Cell> split_cells(std::string_view line, char delimiter)
{
    std::vector<Cell> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(line.find(delimiter, start), line.size());
        const std::string_view raw = line.substr(start, end - start);
        const std::string_view text = trim_blanks(raw);
        const std::size_t lead = text.empty() ? 0 : raw.find_first_not_of(" \t");
        cells.push_back({text, start + lead});
        if (end == line.size())
            return cells;
        start = end + 1;
    }
}

void check_cell_count(std::size_t line_number, std::string_view line, const std::vector<Cell>& cells,
    std::size_t expected)
{
    if (cells.size() < expected)
        refuse(line_number, line, line.size(),
            "the row has " + std::to_string(cells.size()) + " cells where the header has "
                + std::to_string(expected));
    if (cells.size() > expected)
        refuse(line_number, line, cells[expected].offset,
            "the row has more cells than the header's " + std::to_string(expected));
}

std::wstring decoded(std::size_t line_number, std::string_view line, const Cell& cell, std::string_view text)
{
    std::optional<std::wstring> wide = decode_utf8(text);
    if (!wide)
        refuse(line_number, line, cell.offset, "the text is not valid UTF-8");
    return std::move(*wide);
}

bool is_blank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

enum class CellResult { value, missing, not_a_number, too_large };

// Whether a number that a float or double cannot hold is too small rather than too large.
bool too_small(const char* first, const char* last) noexcept
{
    double wide = 0.0;
    if (std::from_chars(first, last, wide).ec == std::errc{})
        return std::abs(wide) < 1.0;
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    return text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
}

// Parses a number at `p` up to the cell's end; `p` is left after the cell's blanks.
template <typename Number>
CellResult parse_number(const char*& p, const char* end, char delimiter, Number& value) noexcept
{
    while (p != end && is_blank(*p) && *p != delimiter)
        ++p;
    if (p == end || *p == delimiter)
        return CellResult::missing;
    const char* first = p;
    if (*first == '+' && first + 1 != end && first[1] != '-' && first[1] != '+')
        ++first;
    auto [after, error] = std::from_chars(first, end, value);
    if (error == std::errc::invalid_argument)
        return CellResult::not_a_number;
    p = after;
    while (p != end && is_blank(*p) && *p != delimiter)
        ++p;
    if (p != end && *p != delimiter)
        return CellResult::not_a_number;
    if (error == std::errc::result_out_of_range) {
        if (!too_small(first, after))
            return CellResult::too_large;
        // The nearest value is zero, with the text's sign.
        value = *first == '-' ? -Number{0} : Number{0};
        return CellResult::value;
    }
    if (std::isnan(value))
        return CellResult::missing;
    return CellResult::value;
}

std::string_view cell_text_at(const char* p, const char* end, char delimiter)
{
    const char* stop = static_cast<const char*>(std::memchr(p, delimiter, static_cast<std::size_t>(end - p)));
    return trim_blanks(std::string_view(p, static_cast<std::size_t>((stop ? stop : end) - p)));
}

// A record read but not yet placed in the document.
struct PendingRecord {
    double start = 0.0;
    double interval = 0.0;  // 0 until known: one row does not give it
    std::size_t first_line = 0;
    std::vector<SampleStore> channels;
};

class Reader {
public:
    explicit Reader(std::string_view text) : lines_(text) {}

    Document read();

private:
    void read_header();
    bool read_units_row();
    void read_row();
    void end_record();
    void settle_intervals();
    Document build();

    Lines lines_;
    char delimiter_ = ',';
    double time_scale_ = 1.0;
    std::vector<std::wstring> titles_;
    std::vector<std::wstring> units_;
    std::vector<bool> unit_from_header_;
    std::vector<PendingRecord> records_;
    std::vector<SampleStore> channels_;
    // The times and lines of the current record's rows.
    std::vector<double> times_;
    std::vector<std::size_t> row_lines_;
};

Document Reader::read()
{
    read_header();
    bool units_row_allowed = true;
    while (lines_.next()) {
        switch (classify(lines_.line)) {
        case LineKind::comment:
            continue;
        case LineKind::blank:
        case LineKind::record_end:
            end_record();
            break;
        case LineKind::row:
            if (!(units_row_allowed && read_units_row()))
                read_row();
            break;
        }
        units_row_allowed = false;
    }
    end_record();
    settle_intervals();
    return build();
}

void Reader::read_header()
{
    while (lines_.next()) {
        if (classify(lines_.line) == LineKind::row)
            break;
    }
    const std::string_view line = lines_.line;
    if (lines_.number == 0 || classify(line) != LineKind::row) {
        const std::size_t number = std::max<std::size_t>(lines_.number, 1);
        throw RecordingError("line " + std::to_string(number) + ", column 1: the file has no header row", number, 1);
    }
    delimiter_ = detect_delimiter(line);
    const std::vector<Cell> cells = split_cells(line, delimiter_);
    const ColumnHeading time = split_column_heading(cells[0].text);
    if (time.unit == "ms")
        time_scale_ = 1e-3;
    else if (!time.unit.empty() && time.unit != "s")
        refuse(lines_.number, line, cells[0].offset,
            "the time column's unit " + quoted(time.unit) + " is neither s nor ms");
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const ColumnHeading heading = split_column_heading(cells[i].text);
        if (heading.title.empty())
            refuse(lines_.number, line, cells[i].offset, "the column has no name");
        titles_.push_back(decoded(lines_.number, line, cells[i], heading.title));
        units_.push_back(decoded(lines_.number, line, cells[i], heading.unit));
        unit_from_header_.push_back(!heading.unit.empty());
    }
    channels_.resize(titles_.size());
}

// The row after the header holds units when its time cell is no number.
bool Reader::read_units_row()
{
    const std::string_view line = lines_.line;
    const char* p = line.data();
    double time = 0.0;
    const CellResult time_cell = parse_number(p, line.data() + line.size(), delimiter_, time);
    if (time_cell == CellResult::value)
        return false;
    const std::vector<Cell> cells = split_cells(line, delimiter_);
    // Without a time but with numbers, it is a data row that lacks its time.
    if (time_cell == CellResult::missing && std::any_of(cells.begin() + 1, cells.end(), [&](const Cell& cell) {
            const char* q = cell.text.data();
            float value = 0.0f;
            return parse_number(q, q + cell.text.size(), delimiter_, value) == CellResult::value;
        }))
        return false;
    check_cell_count(lines_.number, line, cells, titles_.size() + 1);
    const std::string_view time_unit = unit_cell_text(cells[0].text);
    if (time_unit == "ms")
        time_scale_ = 1e-3;
    else if (time_unit != "s" && !time_unit.empty())
        refuse(lines_.number, line, cells[0].offset,
            quoted(cells[0].text) + " is neither a time nor the time unit s or ms");
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const Cell& cell = cells[i + 1];
        const std::wstring unit = decoded(lines_.number, line, cell, unit_cell_text(cell.text));
        if (unit_from_header_[i] && !unit.empty() && unit != units_[i])
            refuse(lines_.number, line, cell.offset, "the unit differs from the one in the header");
        if (!unit.empty())
            units_[i] = unit;
    }
    return true;
}

void Reader::read_row()
{
    const std::string_view line = lines_.line;
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin;
    const auto offset = [&](const char* at) { return static_cast<std::size_t>(at - begin); };
    const std::size_t columns = titles_.size() + 1;

    double time = 0.0;
    const char* cell = p;
    switch (parse_number(p, end, delimiter_, time)) {
    case CellResult::value:
        if (std::isfinite(time))
            break;
        [[fallthrough]];
    case CellResult::missing:
        refuse(lines_.number, line, offset(cell), "the time is missing or not finite");
    case CellResult::too_large:
        refuse(lines_.number, line, offset(cell), quoted(cell_text_at(cell, end, delimiter_)) + " is too large for a time");
    case CellResult::not_a_number:
        refuse(lines_.number, line, offset(cell), quoted(cell_text_at(cell, end, delimiter_)) + " is not a time");
    }
    if (times_.size() == SampleStore::max_samples)
        refuse(lines_.number, line, 0, "the record holds too many rows");

    for (std::size_t c = 0; c < titles_.size(); ++c) {
        if (p == end)
            refuse(lines_.number, line, line.size(),
                "the row has " + std::to_string(c + 1) + " cells where the header has " + std::to_string(columns));
        cell = ++p;
        float value = 0.0f;
        switch (parse_number(p, end, delimiter_, value)) {
        case CellResult::value:
            break;
        case CellResult::missing:
            // The payload of a NaN is not kept: every missing sample is the same NaN.
            value = std::numeric_limits<float>::quiet_NaN();
            break;
        case CellResult::not_a_number:
            refuse(lines_.number, line, offset(cell), quoted(cell_text_at(cell, end, delimiter_)) + " is not a number");
        case CellResult::too_large:
            refuse(lines_.number, line, offset(cell),
                quoted(cell_text_at(cell, end, delimiter_)) + " is too large for a sample");
        }
        channels_[c].append(value);
    }
    if (p != end)
        refuse(lines_.number, line, offset(p) + 1,
            "the row has more cells than the header's " + std::to_string(columns));
    times_.push_back(time * time_scale_);
    row_lines_.push_back(lines_.number);
}

void Reader::end_record()
{
    const std::size_t n = times_.size();
    if (n == 0)
        return;
    PendingRecord record;
    record.start = times_[0];
    record.first_line = row_lines_[0];
    if (n >= 2) {
        const double interval = (times_[n - 1] - times_[0]) / static_cast<double>(n - 1);
        if (!(interval > 0.0 && std::isfinite(interval))) {
            std::size_t i = 1;
            while (i + 1 < n && times_[i] > times_[i - 1])
                ++i;
            throw RecordingError("line " + std::to_string(row_lines_[i]) + ", column 1: the time does not increase",
                row_lines_[i], 1);
        }
        for (std::size_t i = 1; i < n; ++i) {
            const double expected = times_[0] + static_cast<double>(i) * interval;
            if (std::abs(times_[i] - expected) > 0.5 * interval) {
                char text[32];
                const auto written = std::to_chars(text, text + sizeof text, interval);
                throw RecordingError("line " + std::to_string(row_lines_[i])
                        + ", column 1: the time is off the record's sample interval of "
                        + std::string(text, written.ptr) + " s",
                    row_lines_[i], 1);
            }
        }
        record.interval = interval;
    }
    record.channels = std::exchange(channels_, std::vector<SampleStore>(titles_.size()));
    records_.push_back(std::move(record));
    times_.clear();
    row_lines_.clear();
}

// A record of one row takes the interval of the record before it, or else of the one after.
void Reader::settle_intervals()
{
    double known = 0.0;
    for (PendingRecord& record : records_) {
        if (record.interval > 0.0)
            known = record.interval;
        else
            record.interval = known;
    }
    known = 0.0;
    for (auto record = records_.rbegin(); record != records_.rend(); ++record) {
        if (record->interval > 0.0) {
            known = record->interval;
        } else if (known > 0.0) {
            record->interval = known;
        } else {
            throw RecordingError("line " + std::to_string(record->first_line)
                    + ", column 1: a record of one row gives no sample interval",
                record->first_line, 1);
        }
    }
}

Document Reader::build()
{
    Document document;
    for (std::size_t i = 0; i < titles_.size(); ++i)
        document.add_channel(std::move(titles_[i]), std::move(units_[i]));
    for (PendingRecord& pending : records_) {
        Record& record = document.add_record(pending.start, pending.interval);
        for (std::size_t c = 0; c < pending.channels.size(); ++c)
            record.channel(c).samples = std::move(pending.channels[c]);
    }
    return document;
}

}  // namespace

Document parse_recording(std::string_view text)
{
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());
    return Reader(text).read();
}

Document read_recording(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw RecordingError("cannot open " + path.string());
    std::string text;
    file.seekg(0, std::ios::end);
    text.resize(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)));
    file.seekg(0, std::ios::beg);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file)
        throw RecordingError("cannot read " + path.string());
    try {
        return parse_recording(text);
    } catch (const RecordingError& error) {
        throw RecordingError(path.string() + ": " + error.what(), error.line(), error.column());
    }
}

}  // namespace kymora
