#include "app/loop_tables.h"

#include "app/csv_buffer.h"

namespace app {
namespace {

constexpr const char* byte_order_mark = "\xEF\xBB\xBF";
// A loop the user excluded: left out of the statistics.
constexpr std::int32_t excluded_state = 1;

// A heading with a comma or quote is quoted.
std::string field(const std::string& text)
{
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

double standard_deviation(const std::vector<LoopRow>& rows, std::size_t column, double mean)
{
    double squares = 0.0;
    std::size_t count = 0;
    for (const LoopRow& row : rows) {
        const double v = row.values[column];
        if (row.state == excluded_state || !std::isfinite(v))
            continue;
        squares += (v - mean) * (v - mean);
        ++count;
    }
    return count < 2 ? NAN : std::sqrt(squares / static_cast<double>(count - 1));
}

void write_loops_csv(std::ostream& out, const std::vector<LoopColumn>& columns,
                     const std::vector<LoopRow>& rows)
{
    CsvBuffer text(out);
    text << byte_order_mark << "Record,Loop,Start (s),State";
    for (const LoopColumn& column : columns)
        text << ',' << field(column.heading);
    text << '\n';
    for (const LoopRow& row : rows) {
        text << std::uint64_t{row.record} << ',' << std::uint64_t{row.loop} << ',';
        text.number(row.start, 12) << ',' << row.state;
        for (double value : row.values)
            (text << ',').cell(value);
        text << '\n';
    }
    text.flush();
}

void write_summary_csv(std::ostream& out, const std::vector<LoopColumn>& columns,
                       const std::vector<ParameterSummary>& summaries, const std::vector<std::string>& comments)
{
    CsvBuffer text(out);
    text << byte_order_mark;
    for (const std::string& comment : comments)
        text.comment(comment);
    text << "Parameter,Min,Max,Mean,SD,Count\n";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ParameterSummary& s = summaries[c];
        text << field(columns[c].heading);
        if (s.count == 0) {
            text << ",,,,,0\n";
            continue;
        }
        (text << ',').cell(s.minimum) << ',';
        text.cell(s.maximum) << ',';
        text.cell(s.mean) << ',';
        text.cell(s.sd) << ',' << std::uint64_t{s.count} << '\n';
    }
    text.flush();
}

}  // namespace app
