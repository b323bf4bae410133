#include "app/loop_tables.h"

#include "app/text_output.h"

#include <algorithm>

namespace app {
namespace {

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

ParameterSummary summarise(const std::vector<LoopRow>& rows, std::size_t column)
{
    ParameterSummary s;
    double sum = 0.0;
    for (const LoopRow& row : rows) {
        const double v = row.values[column];
        if (!std::isfinite(v))
            continue;
        s.minimum = s.count == 0 ? v : std::min(s.minimum, v);
        s.maximum = s.count == 0 ? v : std::max(s.maximum, v);
        sum += v;
        ++s.count;
    }
    if (s.count == 0)
        return s;
    s.mean = sum / static_cast<double>(s.count);
    if (s.count < 2)
        return s;
    double squares = 0.0;
    for (const LoopRow& row : rows)
        if (std::isfinite(row.values[column]))
            squares += (row.values[column] - s.mean) * (row.values[column] - s.mean);
    s.sd = std::sqrt(squares / static_cast<double>(s.count - 1));
    return s;
}

void write_loops_csv(std::ostream& out, const std::vector<LoopColumn>& columns,
                     const std::vector<LoopRow>& rows)
{
    out << "Record,Loop,Start (s),State";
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
                       const std::vector<LoopRow>& rows, const std::vector<std::string>& comments)
{
    for (const std::string& comment : comments)
        out << "# " << comment << '\n';
    out << "Parameter,Min,Max,Mean,SD,Count\n";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ParameterSummary s = summarise(rows, c);
        out << field(columns[c].heading) << ',' << cell(s.minimum) << ',' << cell(s.maximum) << ','
            << cell(s.mean) << ',' << cell(s.sd) << ',' << s.count << '\n';
    }
}

}  // namespace app
