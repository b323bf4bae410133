#include "kymora/recording_cells.h"
#include "kymora/recording_file.h"
#include "kymora/recording_header.h"
#include "kymora/recording_lines.h"
#include "kymora/recording_refusal.h"
#include "kymora/text_encoding.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace kymora {

namespace {

std::string seconds_text(double value)
{
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

void check_cell_count(std::size_t line_number, std::string_view line, const std::vector<Cell>& cells,
    std::size_t expected)
{
    if (cells.size() < expected)
        refuse(line_number, line, line.size(),
            "the row has " + std::to_string(cells.size()) + " cells where the header has " + std::to_string(expected));
    if (cells.size() > expected)
        refuse(line_number, line, cells[expected].offset,
            "the row has more cells than the header's " + std::to_string(expected));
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
    Reader(std::string_view text, const RecordingReadOptions& options) : lines_(text), rate_(options.rate) {}

    Document read(RecordingReadReport& report);

private:
    bool read_units_row();
    void read_row();
    void end_record();
    void check_times() const;
    void settle_intervals();
    Document build();

    Lines lines_;
    std::optional<double> rate_;
    Header header_;
    std::vector<PendingRecord> records_;
    std::vector<SampleStore> channels_;
    // The current record's rows: their count, and with a time column their times, lines and
    // the time cell's column.
    std::size_t rows_ = 0;
    std::vector<double> times_;
    std::vector<std::size_t> row_lines_;
    std::vector<std::uint32_t> time_cell_columns_;
};

Document Reader::read(RecordingReadReport& report)
{
    report.skipped_lines = locate_header(lines_);
    header_ = read_header(lines_.number, lines_.line);
    report.time_column = header_.time_column;
    if (!header_.time_column && !rate_)
        refuse(lines_.number, lines_.line, 0,
            "no time column (a column titled Time or t): the sampling rate must be given (kymora: --rate HZ)");
    if (!header_.time_column && !(std::isfinite(*rate_) && *rate_ > 0.0))
        throw RecordingError("the sampling rate must be a positive number");
    channels_.resize(header_.titles.size());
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
    if (header_.time_column)
        settle_intervals();
    return build();
}

// The row after the header holds units when none of its cells holds a number.
bool Reader::read_units_row()
{
    const std::string_view line = lines_.line;
    const std::vector<Cell> cells = split_cells(line, header_.delimiter);
    for (const Cell& cell : cells) {
        const char* p = cell.text.data();
        double value = 0.0;
        if (!cell.text.empty() && parse_number(p, p + cell.text.size(), header_.delimiter, value) != CellResult::not_a_number)
            return false;
    }
    check_cell_count(lines_.number, line, cells, header_.columns);
    std::size_t channel = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const std::string_view unit = unit_cell_text(cell.text);
        if (header_.time_column == i) {
            const std::optional<double> scale = time_unit_scale(unit);
            if (!scale)
                refuse(lines_.number, line, cell.offset, quoted(cell.text) + " is neither a time nor the time unit s or ms");
            header_.time_scale = *scale;
            continue;
        }
        const std::wstring wide = decode_utf8(unit).value();
        if (header_.unit_from_header[channel] && !wide.empty() && wide != header_.units[channel])
            refuse(lines_.number, line, cell.offset, "the unit differs from the one in the header");
        if (!wide.empty())
            header_.units[channel] = wide;
        ++channel;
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
    if (rows_ == SampleStore::max_samples)
        refuse(lines_.number, line, 0, "the record holds too many rows");

    std::size_t channel = 0;
    for (std::size_t c = 0; c < header_.columns; ++c) {
        if (c > 0) {
            if (p == end)
                refuse(lines_.number, line, line.size(),
                    "the row has " + std::to_string(c) + " cells where the header has " + std::to_string(header_.columns));
            ++p;
        }
        const char* cell = p;
        if (header_.time_column == c) {
            double time = 0.0;
            switch (parse_number(p, end, header_.delimiter, time)) {
            case CellResult::value:
                if (std::isfinite(time))
                    break;
                [[fallthrough]];
            case CellResult::missing:
                refuse(lines_.number, line, offset(cell), "the time is missing or not finite");
            case CellResult::too_large:
                refuse(lines_.number, line, offset(cell),
                    quoted(cell_text_at(cell, end, header_.delimiter)) + " is too large for a time");
            case CellResult::not_a_number:
                refuse(lines_.number, line, offset(cell),
                    quoted(cell_text_at(cell, end, header_.delimiter)) + " is not a time");
            }
            times_.push_back(time * header_.time_scale);
            row_lines_.push_back(lines_.number);
            time_cell_columns_.push_back(
                static_cast<std::uint32_t>(c == 0 ? 1 : count_code_points(line.substr(0, offset(cell))) + 1));
            continue;
        }
        float value = 0.0f;
        switch (parse_number(p, end, header_.delimiter, value)) {
        case CellResult::value:
            break;
        case CellResult::missing:
            // The payload of a NaN is not kept: every missing sample is the same NaN.
            value = std::numeric_limits<float>::quiet_NaN();
            break;
        case CellResult::not_a_number:
            refuse(lines_.number, line, offset(cell), quoted(cell_text_at(cell, end, header_.delimiter)) + " is not a number");
        case CellResult::too_large:
            refuse(lines_.number, line, offset(cell),
                quoted(cell_text_at(cell, end, header_.delimiter)) + " is too large for a sample");
        }
        channels_[channel++].append(value);
    }
    if (p != end)
        refuse(lines_.number, line, offset(p) + 1, "the row has more cells than the header's " + std::to_string(header_.columns));
    ++rows_;
}

// Times increase, each step lies within half an interval of the record's interval (a dropped
// row is a step of two), and each time within half an interval of where its row places it.
void Reader::check_times() const
{
    const std::size_t n = times_.size();
    const double interval = (times_[n - 1] - times_[0]) / static_cast<double>(n - 1);
    const auto refuse_at = [&](std::size_t row, const std::string& why) {
        throw RecordingError("line " + std::to_string(row_lines_[row]) + ", column "
                + std::to_string(time_cell_columns_[row]) + ": " + why,
            row_lines_[row], time_cell_columns_[row]);
    };
    for (std::size_t i = 1; i < n; ++i)
        if (!(times_[i] > times_[i - 1]))
            refuse_at(i, "the time does not increase");
    for (std::size_t i = 1; i < n; ++i) {
        const double step = times_[i] - times_[i - 1];
        if (std::abs(step - interval) > 0.5 * interval)
            refuse_at(i, "the time steps " + seconds_text(step) + " s from the row before, off the record's sample interval of "
                    + seconds_text(interval) + " s (a missing or extra row?)");
    }
    for (std::size_t i = 1; i < n; ++i) {
        const double expected = times_[0] + static_cast<double>(i) * interval;
        if (std::abs(times_[i] - expected) > 0.5 * interval)
            refuse_at(i, "the time is off the record's sample interval of " + seconds_text(interval) + " s");
    }
}

void Reader::end_record()
{
    if (rows_ == 0)
        return;
    PendingRecord record;
    if (header_.time_column) {
        record.start = times_[0];
        record.first_line = row_lines_[0];
        if (rows_ >= 2) {
            check_times();
            record.interval = (times_[rows_ - 1] - times_[0]) / static_cast<double>(rows_ - 1);
        }
    } else {
        record.interval = 1.0 / *rate_;
    }
    record.channels = std::exchange(channels_, std::vector<SampleStore>(header_.titles.size()));
    records_.push_back(std::move(record));
    rows_ = 0;
    times_.clear();
    row_lines_.clear();
    time_cell_columns_.clear();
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
    for (std::size_t i = 0; i < header_.titles.size(); ++i)
        document.add_channel(std::move(header_.titles[i]), std::move(header_.units[i]));
    for (PendingRecord& pending : records_) {
        Record& record = document.add_record(pending.start, pending.interval);
        for (std::size_t c = 0; c < pending.channels.size(); ++c)
            record.channel(c).samples = std::move(pending.channels[c]);
    }
    return document;
}

std::string size_text(std::size_t bytes)
{
    return std::to_string(bytes) + " bytes";
}

}  // namespace

const char* encoding_name(TextEncoding encoding) noexcept
{
    switch (encoding) {
    case TextEncoding::utf8:
        return "UTF-8";
    case TextEncoding::utf8_with_mark:
        return "UTF-8 with byte order mark";
    case TextEncoding::utf16le:
        return "UTF-16LE";
    case TextEncoding::utf16be:
        return "UTF-16BE";
    case TextEncoding::windows_1252:
        return "Windows-1252";
    }
    return "?";
}

Document parse_recording(std::string_view bytes, const RecordingReadOptions& options, RecordingReadReport* report)
{
    RecordingReadReport found;
    try {
        const DecodedText decoded = decode_recording_text(bytes);
        found.encoding = decoded.encoding;
        Document document = Reader(decoded.text, options).read(found);
        if (report)
            *report = found;
        return document;
    } catch (const std::bad_alloc&) {
        throw RecordingError("not enough memory to read the recording (" + size_text(bytes.size()) + ")");
    }
}

Document parse_recording(std::string_view bytes)
{
    return parse_recording(bytes, {});
}

Document read_recording(const std::filesystem::path& path, const RecordingReadOptions& options, RecordingReadReport* report)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status))
        throw RecordingError(path.string() + " is a folder, not a recording");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw RecordingError(path.string() + " is not a regular file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw RecordingError("cannot open " + path.string());
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw RecordingError("cannot read " + path.string() + ": " + error.message());
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw RecordingError("not enough memory to read " + path.string() + " (" + size_text(size) + ")");
    } catch (const std::length_error&) {
        throw RecordingError("not enough memory to read " + path.string() + " (" + size_text(size) + ")");
    }
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw RecordingError("cannot read " + path.string());
    try {
        return parse_recording(bytes, options, report);
    } catch (const RecordingError& e) {
        throw RecordingError(path.string() + ": " + e.what(), e.line(), e.column());
    }
}

Document read_recording(const std::filesystem::path& path)
{
    return read_recording(path, {});
}

}  // namespace kymora
