#include "app/command.h"

#include "app/recording_input.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "kymora/channel_statistics.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace app {

namespace {

using Row = std::vector<std::string>;

constexpr OptionSpec info_options[] = {rate_option};

// Prints rows in columns, text left-aligned and numbers right-aligned, two spaces apart.
void print_table(const std::vector<Row>& rows, std::size_t numeric_from)
{
    std::vector<std::size_t> widths;
    for (const Row& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths.resize(std::max(widths.size(), row.size()));
            widths[c] = std::max(widths[c], kymora::count_code_points(row[c]));
        }
    for (const Row& row : rows) {
        std::string line = "  ";
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string padding(widths[c] - kymora::count_code_points(row[c]), ' ');
            line += c < numeric_from ? row[c] + padding : padding + row[c];
            if (c + 1 < row.size())
                line += "  ";
        }
        line.erase(line.find_last_not_of(' ') + 1);
        std::puts(line.c_str());
    }
}

std::vector<Row> record_rows(const kymora::Document& document)
{
    std::vector<Row> rows{{"record", "start (s)", "rate (Hz)", "samples", "duration (s)"}};
    for (std::size_t r = 0; r < document.record_count(); ++r) {
        const kymora::Record& record = document.record(r);
        const auto length = record.length();
        rows.push_back({std::to_string(r + 1), number_text(record.start_time()),
                        number_text(1.0 / record.tick_period()), std::to_string(length),
                        number_text(static_cast<double>(length) * record.tick_period())});
    }
    return rows;
}

std::vector<Row> channel_rows(const kymora::Document& document)
{
    std::vector<Row> rows{{"name", "title", "unit", "samples", "missing", "minimum", "maximum", "mean"}};
    for (std::size_t c = 0; c < document.channel_count(); ++c) {
        const kymora::Channel& channel = document.channel(c);
        const kymora::ChannelStatistics s = kymora::channel_statistics(document, c);
        rows.push_back({utf8(channel.name()), quoted_text(channel.title()), quoted_text(channel.unit()),
                        std::to_string(s.count + s.missing), std::to_string(s.missing),
                        number_text(s.minimum), number_text(s.maximum), number_text(s.mean)});
    }
    return rows;
}

double total_duration(const kymora::Document& document)
{
    double seconds = 0.0;
    for (std::size_t r = 0; r < document.record_count(); ++r)
        seconds += static_cast<double>(document.record(r).length()) * document.record(r).tick_period();
    return seconds;
}

std::string info_help()
{
    return std::string("usage: kymora info FILE [--rate HZ]\n"
           "\n"
           "Describes a recording: the text encoding it was read in and how many lines before\n"
           "its header were skipped, its records (start, sampling rate, samples, duration) and\n"
           "its channels (name for expressions, title, unit, samples, missing samples, and the\n"
           "minimum, maximum and mean of the samples in the channel's base unit). A title's or\n"
           "unit's control characters are shown as \\xNN.\n"
           "\n"
           "options:\n") + rate_option_help;
}

int info_main(const Arguments& arguments)
{
    if (arguments.positional().size() != 1)
        throw UsageError("give one recording file");
    const std::string& path = arguments.positional()[0];
    const RecordingInput input = read_recording_input(arguments, path);
    const std::vector<Row> records = record_rows(input.document);
    const std::vector<Row> channels = channel_rows(input.document);
    const double duration = total_duration(input.document);
    const std::size_t record_count = records.size() - 1;
    const std::size_t skipped = input.report.skipped_lines.size();
    std::printf("recording: %s\n", path.c_str());
    std::printf("encoding:  %s\n", kymora::encoding_name(input.report.encoding));
    std::printf("skipped:   %zu line%s before the header\n", skipped, skipped == 1 ? "" : "s");
    std::printf("duration:  %s s in %zu record%s\n", number_text(duration).c_str(), record_count,
                record_count == 1 ? "" : "s");
    print_table(records, 1);
    std::printf("channels:  %zu\n", channels.size() - 1);
    print_table(channels, 3);
    return 0;
}

}  // namespace

const Command info_command{
    "info", "info FILE", "describe a recording: records, rate, duration, channels, statistics", info_options, info_help,
    info_main};

}  // namespace app
