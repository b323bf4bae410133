#include "kymora/channel.h"
#include "kymora/column_heading.h"
#include "kymora/recording_file.h"
#include "kymora/recording_header.h"
#include "kymora/recording_lines.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace kymora {

namespace {

constexpr std::size_t flush_size = std::size_t{1} << 20;

std::string channel_label(std::size_t channel)
{
    return "channel " + std::to_string(channel + 1);
}

// The unit a channel's samples are written in: its base unit, which must be the same in
// every record, as the file has one header.
const std::wstring& written_unit(const Document& document, std::size_t channel)
{
    if (document.record_count() == 0)
        return document.channel(channel).unit();
    const std::wstring& unit = document.record(0).channel(channel).base_unit;
    for (std::size_t r = 1; r < document.record_count(); ++r)
        if (document.record(r).channel(channel).base_unit != unit)
            throw RecordingError(channel_label(channel) + " changes its unit between records, which one header cannot hold");
    return unit;
}

bool holds_control_character(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string heading_of(const Document& document, std::size_t channel)
{
    const Channel& source = document.channel(channel);
    const std::wstring& wide_title = source.title().empty() ? source.name() : source.title();
    const std::wstring& wide_unit = written_unit(document, channel);
    std::string title;
    std::string unit;
    append_utf8(title, wide_title);
    append_utf8(unit, wide_unit);
    std::string heading = title;
    // Brackets are written even without a unit when the title ends with one, so that the
    // title's own bracket is not read back as a unit.
    if (!unit.empty() || title.ends_with(')') || title.ends_with(']'))
        heading += " (" + unit + ")";
    const ColumnHeading back = split_column_heading(heading);
    // A line break or NUL would end or misplace the header; text that is no Unicode would read
    // back as another.
    if (back.title != title || back.unit != unit || holds_control_character(heading)
        || decode_utf8(title) != wide_title || decode_utf8(unit) != wide_unit)
        throw RecordingError(channel_label(channel) + "'s title and unit cannot be written as a column heading");
    if (is_time_heading(heading))
        throw RecordingError(channel_label(channel) + "'s heading " + heading + " would read back as the time column");
    if (wide_title.size() > longest_channel_text || wide_unit.size() > longest_channel_text)
        throw RecordingError(channel_label(channel) + "'s title or unit is longer than the "
            + std::to_string(longest_channel_text) + " characters a recording's reader takes");
    return heading;
}

char delimiter_char(Delimiter delimiter) noexcept
{
    switch (delimiter) {
    case Delimiter::tab:
        return '\t';
    case Delimiter::semicolon:
        return ';';
    case Delimiter::comma:
        break;
    }
    return ',';
}

// The reader takes a header's delimiter by looking for tab, then semicolon, then comma: a
// delimiter can be written when no heading holds it or one the reader looks for before it.
char choose_delimiter(const std::vector<std::string>& headings, std::optional<Delimiter> wanted)
{
    const auto readable_with = [&](char delimiter) {
        const std::string_view order = "\t;,";
        const std::string_view earlier = order.substr(0, order.find(delimiter) + 1);
        return std::none_of(headings.begin(), headings.end(),
            [&](const std::string& heading) { return heading.find_first_of(earlier) != std::string::npos; });
    };
    if (wanted) {
        const char delimiter = delimiter_char(*wanted);
        if (!readable_with(delimiter))
            throw RecordingError(std::string("a channel's heading holds ") + (delimiter == ',' ? "a comma, semicolon or tab"
                    : delimiter == ';' ? "a semicolon or tab" : "a tab")
                + ", which the reader would take for the delimiter: choose another");
        return delimiter;
    }
    for (const Delimiter candidate : {Delimiter::comma, Delimiter::tab})
        if (readable_with(delimiter_char(candidate)))
            return delimiter_char(candidate);
    throw RecordingError("a channel's heading holds a tab, which no delimiter can be written around");
}

// All channels of a record share its rows: one interval.
double record_interval(const Record& record, std::size_t number)
{
    if (record.channel_count() == 0)
        return record.tick_period();
    const double interval = record.channel(0).sample_period;
    for (std::size_t c = 1; c < record.channel_count(); ++c)
        if (record.channel(c).sample_period != interval)
            throw RecordingError("record " + std::to_string(number + 1)
                + " has channels sampled at different rates, which one time column cannot hold");
    return interval;
}

// The time of row `row` of `rows`: start + row × interval, but for the last row the nearest
// double from which the reader's interval, (last − start) / (rows − 1), is the interval itself
// (a read file's own last time is one), so that the file reads back to the same period.
double row_time(double start, double interval, std::size_t row, std::size_t rows)
{
    const double place = start + static_cast<double>(row) * interval;
    if (row == 0 || row + 1 != rows)
        return place;
    const auto steps = static_cast<double>(row);
    double above = place, below = place;
    for (int tried = 0; tried < 64; ++tried) {
        if ((above - start) / steps == interval)
            return above;
        if ((below - start) / steps == interval)
            return below;
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
        below = std::nextafter(below, -std::numeric_limits<double>::infinity());
    }
    return place;
}

template <typename Number>
void append_number(std::string& out, Number value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    out.append(text, written.ptr);
}

class Writer {
public:
    Writer(std::ostream& out) : out_(out) { buffer_.reserve(flush_size + 4096); }

    void write(const Document& document, std::optional<Delimiter> delimiter);

private:
    void flush_if_full()
    {
        if (buffer_.size() >= flush_size)
            flush();
    }
    void flush()
    {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

    std::ostream& out_;
    std::string buffer_;
};

void Writer::write(const Document& document, std::optional<Delimiter> wanted)
{
    if (document.channel_count() == 0)
        throw RecordingError("the document has no channel, which a recording file needs");
    if (document.channel_count() > most_channels)
        throw RecordingError("the document has " + std::to_string(document.channel_count()) + " channels, more than the "
            + std::to_string(most_channels) + " a recording may have");
    std::vector<std::string> headings;
    for (std::size_t c = 0; c < document.channel_count(); ++c)
        headings.push_back(heading_of(document, c));
    std::vector<double> intervals;
    for (std::size_t r = 0; r < document.record_count(); ++r)
        intervals.push_back(record_interval(document.record(r), r));
    const char delimiter = choose_delimiter(headings, wanted);
    // A row's time and samples, each written at its longest: a double's 24 characters and a
    // float's 15 with the delimiter before it.
    constexpr std::size_t longest_time = 24;
    constexpr std::size_t longest_sample = 16;
    constexpr std::string_view time_heading = "Time (s)";
    std::size_t header_bytes = time_heading.size();
    for (const std::string& heading : headings)
        header_bytes += 1 + heading.size();
    if (header_bytes > longest_line_bytes
        || longest_time + longest_sample * document.channel_count() > longest_line_bytes)
        throw RecordingError("the document's " + std::to_string(document.channel_count())
            + " channels make a line that could be longer than the " + std::to_string(longest_line_bytes)
            + " bytes a recording's reader takes");

    buffer_ += time_heading;
    for (const std::string& heading : headings) {
        buffer_ += delimiter;
        buffer_ += heading;
    }
    buffer_ += '\n';

    for (std::size_t r = 0; r < document.record_count(); ++r) {
        const Record& record = document.record(r);
        if (r > 0)
            buffer_ += "# record\n";
        std::size_t rows = 0;
        for (std::size_t c = 0; c < record.channel_count(); ++c)
            rows = std::max(rows, record.channel(c).samples.size());
        for (std::size_t i = 0; i < rows; ++i) {
            append_number(buffer_, row_time(record.start_time(), intervals[r], i, rows));
            for (std::size_t c = 0; c < record.channel_count(); ++c) {
                buffer_ += delimiter;
                const SampleStore& samples = record.channel(c).samples;
                // A channel shorter than the others (one still sampling) is filled with missing samples.
                const float value = i < samples.size() ? samples[i] : std::numeric_limits<float>::quiet_NaN();
                if (std::isnan(value))
                    buffer_ += "NaN";
                else
                    append_number(buffer_, value);
            }
            buffer_ += '\n';
            flush_if_full();
        }
    }
    flush();
}

}  // namespace

void write_recording(const Document& document, std::ostream& out, std::optional<Delimiter> delimiter)
{
    Writer(out).write(document, delimiter);
    if (!out)
        throw RecordingError("the recording could not be written");
}

}  // namespace kymora
