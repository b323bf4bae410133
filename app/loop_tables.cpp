#include "app/loop_tables.h"

#include "app/text_output.h"

namespace app {
namespace {

constexpr const char* byte_order_mark = "\xEF\xBB\xBF";
// A loop the user excluded: left out of the statistics.
constexpr std::int32_t excluded_state = 1;

std::string cell(double value)
{
    return std::isfinite(value) ? number_text(value, 10) : std::string();
}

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
    out << byte_order_mark << "Record,Loop,Start (s),State";
    for (const LoopColumn& column : columns)
        out << ',' << field(column.heading);
    out << '\n';
    for (const LoopRow& row : rows) {
        out << row.record << ',' << row.loop << ',' << number_text(row.start, 12) << ',' << row.state;
        for (double value : row.values)
            out << ',' << cell(value);
        out << '\n';
    }
}

void write_summary_csv(std::ostream& out, const std::vector<LoopColumn>& columns,
                       const std::vector<ParameterSummary>& summaries, const std::vector<std::string>& comments)
{
    out << byte_order_mark;
    for (const std::string& comment : comments)
        out << "# " << comment << '\n';
    out << "Parameter,Min,Max,Mean,SD,Count\n";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ParameterSummary& s = summaries[c];
        if (s.count == 0) {
            out << field(columns[c].heading) << ",,,,,0\n";
            continue;
        }
        out << field(columns[c].heading) << ',' << cell(s.minimum) << ',' << cell(s.maximum) << ','
            << cell(s.mean) << ',' << cell(s.sd) << ',' << s.count << '\n';
    }
}

}  // namespace app
