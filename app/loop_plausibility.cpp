#include "app/loop_plausibility.h"

#include "app/analyzer_setup.h"
#include "app/text_output.h"

#include "app/loop_list.h"
#include "kymora/message_text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace app {

namespace {

// The per-beat parameter indices of the stroke work, the least and the end-diastolic volume.
constexpr std::int32_t stroke_work_id = 1, vmin_id = 5, ved_id = 7;

// The index of the parameter's column; none when the tables have none.
std::optional<std::size_t> column_of(const std::vector<LoopColumn>& columns, std::int32_t id)
{
    const auto found =
        std::find_if(columns.begin(), columns.end(), [&](const LoopColumn& column) { return column.id == id; });
    return found != columns.end() ? std::optional(static_cast<std::size_t>(found - columns.begin())) : std::nullopt;
}

// The unit of a column's heading: "Ved (µL)" gives "µL", its control characters as \xNN for the
// warning that quotes it.
std::string unit_of(const LoopColumn& column)
{
    const std::string heading = kymora::escaped(column.heading);
    const auto open = heading.rfind(" (");
    return open != std::string::npos && heading.back() == ')' ? heading.substr(open + 2, heading.size() - open - 3)
                                                              : "";
}

}  // namespace

std::optional<std::string> swapped_channels_warning(const AnalyzerSetup& setup, const kymora::Document& document,
                                                    const std::vector<LoopColumn>& columns,
                                                    const std::vector<LoopRow>& rows)
{
    std::size_t negative = 0;
    if (const auto sw = column_of(columns, stroke_work_id))
        negative = static_cast<std::size_t>(
            std::count_if(rows.begin(), rows.end(), [&](const LoopRow& row) { return row.values[*sw] < 0.0; }));
    if (2 * negative <= rows.size())
        return std::nullopt;
    const std::wstring& pressure_unit = document.channel(setup.pressure_channel).unit();
    const std::string negative_work =
        std::to_string(negative) + " of " + std::to_string(rows.size()) + " loops have a negative stroke work";
    // Loops that run the wrong way round over a channel that holds no pressure say nothing of a
    // swap: the channel is the wrong one, or not calibrated.
    if (!setup.pressure_calibration && !pressure_unit.empty() && !is_pressure_unit(pressure_unit))
        return "the pressure channel " + std::to_string(setup.pressure_channel + 1) + " (" +
               quoted_text(document.channel(setup.pressure_channel).title()) + ") is in " +
               quoted_text(pressure_unit) + ", not in a unit of pressure (" + negative_work +
               "): give the pressure channel with --pressure N, or calibrate it with --pressure-cal";
    const std::string swapped = "pressure and volume look swapped (" + negative_work + ")";
    // Exchanging channels whose units the other role refuses would only be refused in turn.
    if (const auto swap = swapped_channels_options(setup, document))
        return swapped + "; to analyse channel " + std::to_string(setup.volume_channel + 1) + " as the pressure, give " +
               *swap;
    return swapped + ", though their units fit their roles: check what the channels hold";
}

std::optional<std::string> nonpositive_volume_warning(const std::vector<LoopColumn>& columns,
                                                      const std::vector<LoopRow>& rows, const std::string& volume)
{
    const auto vmin = column_of(columns, vmin_id);
    const auto ved = column_of(columns, ved_id);
    if (!vmin || !ved)
        return std::nullopt;
    std::set<long> loops;
    double low = NAN, high = NAN;
    for (const LoopRow& row : rows)
        if (row.values[*vmin] <= 0.0) {
            loops.insert(static_cast<long>(row.loop) - 1);
            low = std::fmin(low, row.values[*ved]);
            high = std::fmax(high, row.values[*ved]);
        }
    if (loops.empty())
        return std::nullopt;
    const std::string unit = unit_of(columns[*ved]);
    const std::string range = std::isnan(low) ? "no Ved"
                                              : "Ved " + number_text(low, 4) + " to " + number_text(high, 4) +
                                                    (unit.empty() ? "" : " " + unit);
    return "the volume falls to zero or below, where no heart's does, in loops " + loop_list_text(loops) + " (" +
           std::to_string(loops.size()) + " of " + std::to_string(rows.size()) + "; " + range +
           "): their EF, a ratio over it, is left empty; the volume is " + volume;
}

}  // namespace app
