#include "app/analysis_region.h"

#include "app/text_output.h"
#include "app/usage_error.h"

#include <cmath>
#include <string>

namespace app {

namespace {

std::optional<RegionPosition> position_option(const Arguments& arguments, const char* name,
                                              const kymora::Document& document)
{
    const auto value = arguments.value(name);
    if (!value)
        return std::nullopt;
    const std::string option(name);
    const std::size_t colon = value->find(':');
    double record = 1;
    if (colon != std::string::npos) {
        const auto number = parse_number(std::string_view(*value).substr(0, colon));
        if (!number || *number != std::floor(*number))
            throw UsageError(option + ": give [RECORD:]SECONDS, such as 2:1.5");
        record = *number;
    }
    const auto seconds = parse_number(colon == std::string::npos ? std::string_view(*value)
                                                                 : std::string_view(*value).substr(colon + 1));
    if (!seconds)
        throw UsageError(option + ": give [RECORD:]SECONDS, such as 2:1.5");
    const auto count = static_cast<double>(document.record_count());
    if (record < 1 || record > count)
        throw UsageError(option + ": the recording has records 1 to " + std::to_string(document.record_count()));
    const auto index = static_cast<std::size_t>(record) - 1;
    const double period = document.record(index).tick_period();
    const std::int64_t length = document.record_length(index);
    const double tick = std::round(*seconds / period);
    if (*seconds < 0 || tick > static_cast<double>(length))
        throw UsageError(option + ": record " + std::to_string(index + 1) + " runs from 0 to " +
                         number_text(static_cast<double>(length) * period) + " s");
    return RegionPosition{static_cast<long>(tick), static_cast<long>(index)};
}

}  // namespace

AnalysisRegion analysis_region(const Arguments& arguments, const kymora::Document& document)
{
    AnalysisRegion region{position_option(arguments, "--from", document), position_option(arguments, "--to", document)};
    if (region.from && region.to &&
        (region.from->record > region.to->record ||
         (region.from->record == region.to->record && region.from->tick >= region.to->tick)))
        throw UsageError("--from must lie before --to");
    return region;
}

}  // namespace app
