#include "app/module_loops.h"

#include "app/text_output.h"
#include "kymora/calc/calc_registry.h"

#include <stdexcept>

namespace app {

namespace {

std::vector<LoopColumn> record_columns(ITavrinLoopData& loops)
{
    std::vector<LoopColumn> columns;
    for (LONG id = 1; id <= Tavrin::LastLoopParameter; ++id) {
        IVSKString* title = nullptr;
        if (FAILED(loops.GetParameterTitle(id, &title)) || title == nullptr)
            throw std::runtime_error("the module has no title for loop parameter " + std::to_string(id));
        columns.push_back({static_cast<std::int32_t>(id), utf8(kymora::calc::string_text(title))});
        title->Release();
    }
    return columns;
}

ParameterSummary summary(ITavrinLoopData& loops, const LoopColumn& column, const std::vector<LoopRow>& rows,
                         std::size_t index)
{
    ParameterSummary s;
    LONG count = 0;
    if (loops.GetParameterSummary(column.id, &s.minimum, &s.maximum, &s.mean, &count) != S_OK || count <= 0)
        return ParameterSummary{};
    s.count = static_cast<std::size_t>(count);
    s.sd = standard_deviation(rows, index, s.mean);
    return s;
}

}  // namespace

LoopTables read_loop_tables(ITavrinLoopData& loops, const kymora::Document& recording)
{
    LoopTables tables;
    tables.columns = record_columns(loops);
    Tavrin::TavrinEvent event;
    LONG record = 0;
    for (LONG n = 0; loops.FindLoopEventAt(n, &event, &record) == S_OK; ++n) {
        const double period = recording.record(static_cast<std::size_t>(record)).tick_period();
        LoopRow row{static_cast<std::size_t>(record) + 1, static_cast<std::size_t>(n) + 1,
                    (event.tick + double{event.fraction}) * period, event.state, {}};
        row.values.reserve(tables.columns.size());
        for (const LoopColumn& column : tables.columns) {
            double value = NAN;
            loops.GetScaledParameter(n, column.id, &value);
            row.values.push_back(value);
        }
        tables.rows.push_back(std::move(row));
    }
    tables.summaries.reserve(tables.columns.size());
    for (std::size_t c = 0; c < tables.columns.size(); ++c)
        tables.summaries.push_back(summary(loops, tables.columns[c], tables.rows, c));
    return tables;
}

}  // namespace app
