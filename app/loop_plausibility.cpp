#include "app/loop_plausibility.h"

#include "app/analyzer_setup.h"
#include "app/text_output.h"

#include <algorithm>

namespace app {

namespace {

// The per-beat parameter index of the stroke work.
constexpr std::int32_t stroke_work_id = 1;

}  // namespace

std::optional<std::string> swapped_channels_warning(const AnalyzerSetup& setup, const kymora::Document& document,
                                                    const std::vector<LoopColumn>& columns,
                                                    const std::vector<LoopRow>& rows)
{
    const auto sw = std::find_if(columns.begin(), columns.end(),
                                 [](const LoopColumn& column) { return column.id == stroke_work_id; });
    std::size_t negative = 0;
    if (sw != columns.end()) {
        const auto column = static_cast<std::size_t>(sw - columns.begin());
        negative = static_cast<std::size_t>(
            std::count_if(rows.begin(), rows.end(), [&](const LoopRow& row) { return row.values[column] < 0.0; }));
    }
    if (2 * negative <= rows.size())
        return std::nullopt;
    const std::wstring& pressure_unit = document.channel(setup.pressure_channel).unit();
    const std::string negative_work =
        std::to_string(negative) + " of " + std::to_string(rows.size()) + " loops have a negative stroke work";
    // Loops that run the wrong way round over a channel that holds no pressure say nothing of a
    // swap: the channel is the wrong one, or not calibrated.
    if (!setup.pressure_calibration && !pressure_unit.empty() && !is_pressure_unit(pressure_unit))
        return "the pressure channel " + std::to_string(setup.pressure_channel + 1) + " (" +
               utf8(document.channel(setup.pressure_channel).title()) + ") is in " + utf8(pressure_unit) +
               ", not in a unit of pressure (" + negative_work +
               "): give the pressure channel with --pressure N, or calibrate it with --pressure-cal";
    const std::string swapped = "pressure and volume look swapped (" + negative_work + ")";
    // Exchanging channels whose units the other role refuses would only be refused in turn.
    if (const auto swap = swapped_channels_options(setup, document))
        return swapped + "; to analyse channel " + std::to_string(setup.volume_channel + 1) + " as the pressure, give " +
               *swap;
    return swapped + ", though their units fit their roles: check what the channels hold";
}

}  // namespace app
