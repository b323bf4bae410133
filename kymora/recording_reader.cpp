#include "kymora/message_text.h"
#include "kymora/recording_cells.h"
#include "kymora/recording_file.h"
#include "kymora/recording_header.h"
#include "kymora/recording_lines.h"
#include "kymora/recording_refusal.h"
#include "kymora/recording_source.h"
#include "kymora/text_encoding.h"
#include "kymora/unit_prefix.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kymora {

namespace {

// A record's rows as the rules on times see them from the ends of its pieces: the count,
// the first and last times, whether they increase and the shortest and longest steps. Two
// extents join exactly: the step between them is one more step.
struct TimeExtent {
    std::size_t rows = 0;
    double first = 0.0;
    double last = 0.0;
    bool increasing = true;
    double shortest_step = std::numeric_limits<double>::infinity();
    double longest_step = -std::numeric_limits<double>::infinity();

    void add(double time) noexcept
    {
        if (rows == 0) {
            first = time;
        } else {
            step(time - last, time > last);
        }
        last = time;
        ++rows;
    }
    void join(const TimeExtent& next) noexcept
    {
        step(next.first - last, next.first > last);
        increasing = increasing && next.increasing;
        shortest_step = std::min(shortest_step, next.shortest_step);
        longest_step = std::max(longest_step, next.longest_step);
        last = next.last;
        rows += next.rows;
    }
    double interval() const noexcept { return (last - first) / static_cast<double>(rows - 1); }
    // The rules on increase and steps, exactly: the rounded difference from the interval
    // grows with the step, so the extreme steps break the rule when any does.
    bool keeps_step_rules() const noexcept
    {
        const double interval = this->interval();
        return increasing && std::abs(shortest_step - interval) <= 0.5 * interval
            && std::abs(longest_step - interval) <= 0.5 * interval;
    }

private:
    void step(double length, bool increases) noexcept
    {
        increasing = increasing && increases;
        shortest_step = std::min(shortest_step, length);
        longest_step = std::max(longest_step, length);
    }
};

// Thrown when a record's times may break a rule: the file is then read again keeping every
// time, to find the first row that breaks it.
struct TimesToCheck {};

// What the rules on a record's times need of its rows, gathered row by row without keeping
// them: whether times increase, the shortest and longest steps, and the bounds that the
// record's interval must lie within for every time to lie within half an interval of its
// place: (t - first) / (row + 1/2) <= interval <= (t - first) / (row - 1/2).
class TimeSpan {
public:
    void add(double time) noexcept
    {
        if (extent_.rows > 0) {
            const double span = time - extent_.first;
            const auto row = static_cast<double>(extent_.rows);
            interval_above_ = std::max(interval_above_, span / (row + 0.5));
            interval_below_ = std::min(interval_below_, span / (row - 0.5));
        }
        extent_.add(time);
    }

    double first() const noexcept { return extent_.first; }
    double interval() const noexcept { return extent_.interval(); }

    // Whether the record, of two rows or more, surely keeps the rules. The places' test keeps
    // a margin over the rounding of the rule's own sums, which grows with the times'
    // magnitude: a record near a bound is left to the exact test.
    bool keeps_rules() const noexcept
    {
        if (!extent_.keeps_step_rules())
            return false;
        const double interval = this->interval();
        const double magnitude = std::max(std::abs(extent_.first), std::abs(extent_.last));
        const double ulp = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
        const double margin = 1e-9 + 32.0 * ulp / interval;
        return interval_above_ <= interval * (1.0 - margin) && interval_below_ >= interval * (1.0 + margin);
    }

private:
    TimeExtent extent_;
    double interval_above_ = -std::numeric_limits<double>::infinity();
    double interval_below_ = std::numeric_limits<double>::infinity();
};

// A record read but not yet placed in the document.
struct PendingRecord {
    double start = 0.0;
    double interval = 0.0;  // 0 until known: one row does not give it
    std::size_t first_line = 0;
    std::vector<SampleStore> channels;
    // A piece's record: its rows' count and what the rules on times need of them.
    TimeExtent extent;
};

// The first row of a record whose time breaks a rule: times increase, each step lies within
// half an interval of the record's interval (a dropped row is a step of two), and each time
// within half an interval of where its row places it.
struct TimeFault {
    std::size_t row;
    std::string why;
};

std::optional<TimeFault> first_time_fault(const std::vector<double>& times)
{
    const std::size_t n = times.size();
    const double interval = (times[n - 1] - times[0]) / static_cast<double>(n - 1);
    for (std::size_t i = 1; i < n; ++i)
        if (!(times[i] > times[i - 1]))
            return TimeFault{i, "the time does not increase"};
    for (std::size_t i = 1; i < n; ++i) {
        const double step = times[i] - times[i - 1];
        if (std::abs(step - interval) > 0.5 * interval)
            return TimeFault{i, "the time steps " + number_text(step) + " s from the row before, off the record's sample interval of "
                    + number_text(interval) + " s (a missing or extra row?)"};
    }
    for (std::size_t i = 1; i < n; ++i) {
        const double expected = times[0] + static_cast<double>(i) * interval;
        if (std::abs(times[i] - expected) > 0.5 * interval)
            return TimeFault{i, "the time is off the record's sample interval of " + number_text(interval) + " s"};
    }
    return std::nullopt;
}

[[noreturn]] void refuse_interval(const PendingRecord& record)
{
    throw RecordingError("line " + std::to_string(record.first_line) + ", column 1: the record's sample interval of "
            + number_text(record.interval) + " s is outside the " + number_text(shortest_sample_period) + " to "
            + number_text(longest_sample_period) + " s a recording may have",
        record.first_line, 1);
}

// A record of one row takes the interval of the record before it, or else of the one after.
void settle_intervals(std::vector<PendingRecord>& records)
{
    for (const PendingRecord& record : records)
        if (record.interval != 0.0 && !is_readable_sample_period(record.interval))
            refuse_interval(record);
    double known = 0.0;
    for (PendingRecord& record : records) {
        if (record.interval > 0.0)
            known = record.interval;
        else
            record.interval = known;
    }
    known = 0.0;
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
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

// A unit that is a prefix before a unit ("µL") is kept as a host that records the two apart
// keeps it: the samples in µL, shown in µL by a scale of 1, the µ apart before L. A value given
// in the channel's unprefixed unit (L) then means the same whether the recording came from a
// text or from such a host.
Document build_document(Header& header, std::vector<PendingRecord>& records)
{
    Document document;
    std::vector<std::int32_t> prefixes;
    for (std::size_t i = 0; i < header.titles.size(); ++i) {
        const std::optional<PrefixedUnitText> prefixed = split_unit_prefix(header.units[i]);
        prefixes.push_back(prefixed ? prefixed->prefix_index : Conversion{}.prefix_index);
        document.add_channel(std::move(header.titles[i]), std::move(header.units[i]));
    }
    for (PendingRecord& pending : records) {
        Record& record = document.add_record(pending.start, pending.interval);
        for (std::size_t c = 0; c < pending.channels.size(); ++c) {
            record.channel(c).samples = std::move(pending.channels[c]);
            record.channel(c).conversion.prefix_index = prefixes[c];
        }
    }
    return document;
}

// What a piece of the rows gives: its records, whether its first joins the record the piece
// before ends with (no blank line or "# record" before its first row), and whether its last
// is still open at its end.
struct Piece {
    std::vector<PendingRecord> records;
    bool joins_before = true;
    bool open_after = false;
    bool separated = false;
};

class Reader {
public:
    // With `keep_times` every row's time is kept, to name the first row that breaks a rule.
    Reader(TextDecoder& decoder, const RecordingReadOptions& options, bool keep_times)
        : lines_(decoder), rate_(options.rate), keep_times_(keep_times)
    {
    }

    // A piece of the rows after the header, which every time of its records keeps.
    Reader(TextDecoder& decoder, const Header& header, const RecordingReadOptions& options)
        : lines_(decoder), rate_(options.rate), header_(header), keep_times_(false), piece_(true)
    {
        lines_.release();
        channels_.resize(header_.titles.size());
    }

    Document read(RecordingReadReport& report);
    // The header and the units row: the text's offset where the rows begin.
    std::size_t read_head(RecordingReadReport& report);
    Piece read_piece();
    const Header& header() const noexcept { return header_; }

private:
    bool read_units_row();
    void read_row();
    void end_record();
    void check_times() const;

    Lines lines_;
    std::optional<double> rate_;
    Header header_;
    std::vector<PendingRecord> records_;
    std::vector<SampleStore> channels_;
    // The current record's rows: their count, and with a time column what the rules on its
    // times need; when kept, every time with its line and the time cell's column.
    std::size_t rows_ = 0;
    bool keep_times_;
    bool piece_ = false;
    TimeSpan span_;
    TimeExtent extent_;
    std::size_t first_line_ = 0;
    std::vector<double> times_;
    std::vector<std::size_t> row_lines_;
    std::vector<std::uint32_t> time_cell_columns_;
};

std::size_t Reader::read_head(RecordingReadReport& report)
{
    report.skipped_lines = locate_header(lines_);
    header_ = read_header(lines_.number, lines_.line);
    lines_.release();
    report.time_column = header_.time_column;
    if (!header_.time_column && !rate_)
        refuse(lines_.number, lines_.line, 0,
            "no time column (a column titled Time or t): the sampling rate must be given (kymora: --rate HZ)");
    if (!header_.time_column && !(std::isfinite(*rate_) && *rate_ > 0.0))
        throw RecordingError("the sampling rate must be a positive number");
    if (!header_.time_column && !is_readable_sample_period(1.0 / *rate_))
        throw RecordingError("the sampling rate of " + number_text(*rate_) + " Hz gives a sample interval outside the "
            + number_text(shortest_sample_period) + " to " + number_text(longest_sample_period)
            + " s a recording may have");
    channels_.resize(header_.titles.size());
    while (lines_.next()) {
        const LineKind kind = classify(lines_.line);
        if (kind == LineKind::comment)
            continue;
        if (kind == LineKind::row && read_units_row())
            break;
        // The rows begin with this line.
        lines_.restart(lines_.line_offset(), lines_.number - 1);
        break;
    }
    return lines_.offset();
}

Document Reader::read(RecordingReadReport& report)
{
    read_head(report);
    while (lines_.next()) {
        switch (classify(lines_.line)) {
        case LineKind::comment:
            break;
        case LineKind::blank:
        case LineKind::record_end:
            end_record();
            break;
        case LineKind::row:
            read_row();
            break;
        }
    }
    end_record();
    if (header_.time_column)
        settle_intervals(records_);
    return build_document(header_, records_);
}

Piece Reader::read_piece()
{
    Piece piece;
    bool any_row = false;
    while (lines_.next()) {
        switch (classify(lines_.line)) {
        case LineKind::comment:
            break;
        case LineKind::blank:
        case LineKind::record_end:
            piece.joins_before = piece.joins_before && any_row;
            piece.separated = true;
            piece.open_after = false;
            end_record();
            break;
        case LineKind::row:
            read_row();
            any_row = true;
            piece.open_after = true;
            break;
        }
    }
    end_record();
    piece.records = std::move(records_);
    return piece;
}

// The row after the header holds units when none of its cells holds a number.
bool Reader::read_units_row()
{
    const std::string_view line = lines_.line;
    std::size_t count = 0;
    std::size_t beyond = 0;  // where the first cell past the header's columns begins
    CellWalk cells(line, header_.delimiter);
    for (Cell cell; cells.next(cell); ++count) {
        const char* p = cell.text.data();
        double value = 0.0;
        if (!cell.text.empty() && parse_number(p, p + cell.text.size(), header_.delimiter, value) != CellResult::not_a_number)
            return false;
        if (count == header_.columns)
            beyond = cell.offset;
    }
    if (count < header_.columns)
        refuse(lines_.number, line, line.size(),
            "the row has " + std::to_string(count) + " cells where the header has " + std::to_string(header_.columns));
    if (count > header_.columns)
        refuse(lines_.number, line, beyond, "the row has more cells than the header's " + std::to_string(header_.columns));
    std::size_t i = 0;
    std::size_t channel = 0;
    CellWalk units(line, header_.delimiter);
    for (Cell cell; units.next(cell); ++i) {
        const std::string_view unit = unit_cell_text(cell.text);
        if (header_.time_column == i) {
            const std::optional<double> scale = time_unit_scale(unit);
            if (!scale)
                refuse(lines_.number, line, cell.offset, cell_refusal(cell.text, "is neither a time nor the time unit s or ms"));
            header_.time_scale = *scale;
            continue;
        }
        const std::wstring wide = wide_cell_text(lines_.number, line, cell.offset, unit);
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
                    cell_refusal(cell_text_at(cell, end, header_.delimiter), "is not a time"));
            }
            time *= header_.time_scale;
            if (rows_ == 0)
                first_line_ = lines_.number;
            if (piece_) {
                extent_.add(time);
            } else if (keep_times_) {
                times_.push_back(time);
                row_lines_.push_back(lines_.number);
                time_cell_columns_.push_back(
                    static_cast<std::uint32_t>(c == 0 ? 1 : count_code_points(line.substr(0, offset(cell))) + 1));
            } else {
                span_.add(time);
            }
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
            refuse(lines_.number, line, offset(cell), cell_refusal(cell_text_at(cell, end, header_.delimiter), "is not a number"));
        case CellResult::too_large:
            refuse(lines_.number, line, offset(cell),
                quoted(cell_text_at(cell, end, header_.delimiter)) + " is too large for a sample");
        }
        channels_[channel++].append(value);
    }
    if (p != end)
        refuse(lines_.number, line, offset(p) + 1, more_cells_than(header_.columns, header_.delimiter));
    ++rows_;
}

// Times increase, each step lies within half an interval of the record's interval (a dropped
// row is a step of two), and each time within half an interval of where its row places it.
void Reader::check_times() const
{
    if (const std::optional<TimeFault> fault = first_time_fault(times_)) {
        const std::size_t line = row_lines_[fault->row];
        const std::size_t column = time_cell_columns_[fault->row];
        throw RecordingError(
            "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + fault->why, line, column);
    }
}

void Reader::end_record()
{
    if (rows_ == 0)
        return;
    PendingRecord record;
    if (piece_) {
        record.start = extent_.first;
        record.extent = extent_;
        extent_ = {};
        if (!header_.time_column)
            record.interval = 1.0 / *rate_;
    } else if (header_.time_column && keep_times_) {
        record.start = times_[0];
        record.first_line = first_line_;
        if (rows_ >= 2) {
            check_times();
            record.interval = (times_[rows_ - 1] - times_[0]) / static_cast<double>(rows_ - 1);
        }
    } else if (header_.time_column) {
        record.start = span_.first();
        record.first_line = first_line_;
        if (rows_ >= 2) {
            if (!span_.keeps_rules())
                throw TimesToCheck{};
            record.interval = span_.interval();
        }
    } else {
        record.interval = 1.0 / *rate_;
    }
    record.channels = std::exchange(channels_, std::vector<SampleStore>(header_.titles.size()));
    records_.push_back(std::move(record));
    rows_ = 0;
    span_ = {};
    times_.clear();
    row_lines_.clear();
    time_cell_columns_.clear();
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

namespace {

// Reads the text as often as it takes: again as code page 1252 when it turns out not to be
// UTF-8, and again keeping every time when a record may break a rule on its times. A refusal
// stands only once the rest of the file has shown no fault of its encoding, which would come
// first: the encoding is the whole file's.
Document read_text(ByteSource& source, const RecordingReadOptions& options, RecordingReadReport* report)
{
    bool as_windows_1252 = false;
    bool keep_times = false;
    while (true) {
        source.rewind();
        TextDecoder decoder(source, as_windows_1252);
        std::exception_ptr refusal;
        try {
            RecordingReadReport found;
            Document document = Reader(decoder, options, keep_times).read(found);
            found.encoding = decoder.encoding();
            if (report)
                *report = found;
            return document;
        } catch (const NotUtf8&) {
            as_windows_1252 = true;
            continue;
        } catch (const TimesToCheck&) {
            keep_times = true;
            continue;
        } catch (const RecordingError&) {
            refusal = std::current_exception();
        }
        try {
            decoder.check_rest();
        } catch (const NotUtf8&) {
            as_windows_1252 = true;
            continue;
        }
        std::rethrow_exception(refusal);
    }
}

}  // namespace

Document parse_recording(std::string_view bytes, const RecordingReadOptions& options, RecordingReadReport* report)
{
    try {
        MemorySource source(bytes);
        return read_text(source, options, report);
    } catch (const std::bad_alloc&) {
        throw RecordingError("not enough memory to read the recording (" + size_text(bytes.size()) + ")");
    }
}

Document parse_recording(std::string_view bytes)
{
    return parse_recording(bytes, {});
}

Document read_recording(ByteSource& source)
{
    try {
        return read_text(source, {}, nullptr);
    } catch (const std::bad_alloc&) {
        throw RecordingError("not enough memory to read the recording (" + size_text(source.size()) + ")");
    }
}

namespace {

// A refusal of the file's text, with the file's path in front.
RecordingError refusal_of(const std::filesystem::path& path, const RecordingError& refused)
{
    return RecordingError(path.string() + ": " + refused.what(), refused.line(), refused.column());
}

}  // namespace

Document read_recording(const std::filesystem::path& path, const RecordingReadOptions& options, RecordingReadReport* report)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status))
        throw RecordingError(path.string() + " is a folder, not a recording");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw RecordingError(path.string() + " is not a regular file");
    FileSource source(path);
    try {
        return read_text(source, options, report);
    } catch (const RecordingError& e) {
        throw refusal_of(path, e);
    } catch (const std::system_error& e) {
        throw RecordingError("cannot read " + path.string() + ": " + e.code().message());
    } catch (const std::bad_alloc&) {
        throw RecordingError("not enough memory to read " + path.string() + " (" + size_text(source.size()) + ")");
    }
}

namespace {

// Where the first line that begins after `from` begins; the file's end when none does.
std::uint64_t line_start_after(const std::filesystem::path& path, std::uint64_t from)
{
    FileSource source(path, from, std::numeric_limits<std::uint64_t>::max());
    std::vector<char> block(std::size_t{1} << 16);
    std::uint64_t position = from;
    while (const std::size_t n = source.read(block.data(), block.size())) {
        if (const auto* lf = static_cast<const char*>(std::memchr(block.data(), '\n', n)))
            return position + static_cast<std::uint64_t>(lf - block.data()) + 1;
        position += n;
    }
    return position;
}

// A record of a piece as the check of its rows' places needs it: where its record starts,
// the record's interval and the row of the record it begins at.
struct PieceRecordPlace {
    double start;
    double interval;
    std::size_t first_row;
    bool checked;  // a record of one row has no places to check
};

// Joins the pieces' records into `records`, checks the rules on increase and steps as one
// read would, settles the intervals, and says where each piece's records lie for the check of
// the places; false wherever a rule is broken, for the one-thread read to name it.
bool join_pieces(const Header& header, std::vector<Piece>& pieces, std::vector<PendingRecord>& records,
    std::vector<std::vector<PieceRecordPlace>>& places)
{
    // Per piece, each of its records' index in `records` and the row it begins at there.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> joined(pieces.size());
    bool open = false;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        Piece& piece = pieces[p];
        for (std::size_t i = 0; i < piece.records.size(); ++i) {
            PendingRecord& part = piece.records[i];
            if (i == 0 && open && piece.joins_before && !records.empty()) {
                PendingRecord& record = records.back();
                joined[p].emplace_back(records.size() - 1, record.extent.rows);
                for (std::size_t c = 0; c < part.channels.size(); ++c) {
                    if (part.channels[c].size() > SampleStore::max_samples - record.channels[c].size())
                        return false;
                    for (std::size_t at = 0; at < part.channels[c].size();) {
                        const std::span<const float> run = part.channels[c].run(at);
                        record.channels[c].append(run);
                        at += run.size();
                    }
                    part.channels[c] = SampleStore();
                }
                record.extent.join(part.extent);
            } else {
                joined[p].emplace_back(records.size(), 0);
                records.push_back(std::move(part));
            }
        }
        open = piece.records.empty() ? open && !piece.separated : piece.open_after;
    }
    if (!header.time_column)
        return true;
    for (PendingRecord& record : records) {
        if (record.extent.rows >= 2) {
            if (!record.extent.keeps_step_rules())
                return false;
            record.interval = record.extent.interval();
        }
    }
    try {
        settle_intervals(records);
    } catch (const RecordingError&) {
        return false;
    }
    places.resize(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p)
        for (const auto& [index, first_row] : joined[p]) {
            const PendingRecord& record = records[index];
            places[p].push_back({record.start, record.interval, first_row, record.extent.rows >= 2});
        }
    return true;
}

// Whether every row of the piece lies within half an interval of its place in its record,
// reading its times again: the rule's sums need the record's interval, known only once every
// piece is read.
bool places_hold(const std::filesystem::path& path, std::uint64_t begin, std::uint64_t end, const Header& header,
    const std::vector<PieceRecordPlace>& places)
{
    FileSource part(path, begin, end);
    TextDecoder text(part, false, false);
    Lines lines(text);
    lines.release();
    std::size_t record = 0;
    std::size_t row = 0;
    while (lines.next()) {
        switch (classify(lines.line)) {
        case LineKind::comment:
            break;
        case LineKind::blank:
        case LineKind::record_end:
            if (row > 0) {
                ++record;
                row = 0;
            }
            break;
        case LineKind::row: {
            const PieceRecordPlace& place = places[record];
            const std::size_t i = place.first_row + row++;
            if (!place.checked || i == 0)
                break;
            const char* p = lines.line.data();
            const char* const end_of_line = p + lines.line.size();
            for (std::size_t c = 0; c < *header.time_column; ++c)
                p = static_cast<const char*>(std::memchr(p, header.delimiter, static_cast<std::size_t>(end_of_line - p))) + 1;
            double time = 0.0;
            parse_number(p, end_of_line, header.delimiter, time);
            time *= header.time_scale;
            const double expected = place.start + static_cast<double>(i) * place.interval;
            if (std::abs(time - expected) > 0.5 * place.interval)
                return false;
            break;
        }
        }
    }
    return true;
}

// The header's refusal, as the one-thread read would give it once the rest of the text has shown
// that it is UTF-8: it stands without the header being read again.
struct HeaderRefused {
    RecordingError refusal;
};

std::optional<Document> read_in_pieces(const std::filesystem::path& path, const RecordingReadOptions& options,
    RecordingReadReport* report, unsigned threads, std::uint64_t least_piece_bytes)
{
    FileSource source(path);
    TextDecoder decoder(source, false);
    Reader head(decoder, options, false);
    RecordingReadReport found;
    std::uint64_t begin = 0;
    try {
        begin = head.read_head(found);
    } catch (const RecordingError& refused) {
        try {
            decoder.check_rest();
        } catch (const NotUtf8&) {
            return std::nullopt;
        }
        throw HeaderRefused{refused};
    } catch (const NotUtf8&) {
        return std::nullopt;
    }
    found.encoding = decoder.encoding();
    if (found.encoding == TextEncoding::utf8_with_mark)
        begin += 3;
    else if (found.encoding != TextEncoding::utf8)
        return std::nullopt;
    const std::uint64_t size = source.size();
    const std::uint64_t count = std::min<std::uint64_t>(threads, (size - std::min(begin, size)) / least_piece_bytes);
    std::vector<std::uint64_t> bounds{begin};
    for (std::uint64_t k = 1; k < count; ++k) {
        const std::uint64_t at = line_start_after(path, begin + (size - begin) * k / count);
        if (at > bounds.back() && at < size)
            bounds.push_back(at);
    }
    bounds.push_back(size);
    if (bounds.size() < 3)
        return std::nullopt;

    const std::size_t piece_count = bounds.size() - 1;
    std::vector<Piece> pieces(piece_count);
    // Runs `work(i)` for every piece at once; false when any throws.
    const auto on_every_piece = [&](const auto& work) {
        std::vector<std::exception_ptr> faults(piece_count);
        {
            std::vector<std::jthread> workers;
            for (std::size_t i = 0; i < piece_count; ++i)
                workers.emplace_back([&, i] {
                    try {
                        work(i);
                    } catch (...) {
                        faults[i] = std::current_exception();
                    }
                });
        }
        return std::none_of(faults.begin(), faults.end(), [](const std::exception_ptr& fault) { return bool(fault); });
    };
    const bool read = on_every_piece([&](std::size_t i) {
        FileSource part(path, bounds[i], bounds[i + 1]);
        TextDecoder text(part, false, false);
        pieces[i] = Reader(text, head.header(), options).read_piece();
    });
    std::vector<PendingRecord> records;
    std::vector<std::vector<PieceRecordPlace>> places;
    if (!read || !join_pieces(head.header(), pieces, records, places))
        return std::nullopt;
    pieces.clear();
    std::vector<char> hold(places.size(), 1);
    if (!places.empty()
        && !(on_every_piece([&](std::size_t i) {
            hold[i] = places_hold(path, bounds[i], bounds[i + 1], head.header(), places[i]);
        }) && std::all_of(hold.begin(), hold.end(), [](char held) { return held != 0; })))
        return std::nullopt;
    Header header = head.header();
    Document document = build_document(header, records);
    if (report)
        *report = found;
    return document;
}

}  // namespace

Document read_recording_in_pieces(const std::filesystem::path& path, const RecordingReadOptions& options,
    RecordingReadReport* report, unsigned threads, std::uint64_t least_piece_bytes)
{
    std::error_code error;
    least_piece_bytes = std::max<std::uint64_t>(least_piece_bytes, 1);
    // A file too small for two pieces is read once, on this thread: its header is not read
    // first to find that out.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (threads >= 2 && !error && size / least_piece_bytes >= 2) {
        try {
            if (std::optional<Document> document =
                    read_in_pieces(path, options, report, threads, least_piece_bytes))
                return std::move(*document);
        } catch (const HeaderRefused& header) {
            throw refusal_of(path, header.refusal);
        } catch (const std::exception&) {
            // Whatever failed is the one-thread read's to report.
        }
    }
    return read_recording(path, options, report);
}

Document read_recording(const std::filesystem::path& path)
{
    return read_recording(path, {});
}

}  // namespace kymora
