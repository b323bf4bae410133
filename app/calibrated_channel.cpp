#include "app/calibrated_channel.h"

#include "app/text_output.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace app {

namespace {

std::string points_text(const std::vector<std::wstring>& points)
{
    if (points.size() != 4) return "none";
    return utf8(points[0]) + " = " + utf8(points[2]) + ", " + utf8(points[1]) + " = " + utf8(points[3]);
}

// Least and greatest of the values seen; NaN before any.
struct Span {
    double least = NAN;
    double greatest = NAN;

    void add(double value)
    {
        least = std::fmin(least, value);
        greatest = std::fmax(greatest, value);
    }
    std::string text(const std::wstring& unit) const
    {
        return number_text(least, 4) + " to " + number_text(greatest, 4) + (unit.empty() ? "" : " " + utf8(unit));
    }
};

}  // namespace

std::optional<std::string> unrecordable_samples(const kymora::Document& recording, const std::string& option,
                                                LONG channel)
{
    const auto index = static_cast<std::size_t>(channel);
    constexpr double largest = std::numeric_limits<float>::max();
    Span raw, calibrated;
    bool beyond = false;
    std::vector<float> samples;
    for (std::size_t record = 0; record < recording.record_count(); ++record) {
        const kymora::RecordChannel& part = recording.record(record).channel(index);
        samples.resize(part.samples.size());
        part.samples.read(0, samples);
        for (const float sample : samples) {
            if (std::isnan(sample)) continue;
            const double value = part.conversion.to_calibrated(sample);
            raw.add(sample);
            calibrated.add(value);
            beyond = beyond || (std::isfinite(sample) && !(std::fabs(value) <= largest));
        }
    }
    if (!beyond) return std::nullopt;
    const kymora::RecordChannel& first = recording.record(0).channel(index);
    const std::wstring& unit = first.calibrated_unit;
    return option + ": the calibration turns the samples of channel " + std::to_string(channel + 1) + " (" +
           utf8(recording.channel(index).title()) + "), " + raw.text(first.base_unit) + ", into " +
           calibrated.text(unit) + ", which no recording can hold: its samples are single-precision floats, " +
           "and a calibrated sample must lie between " + number_text(-largest, 9) + " and " +
           number_text(largest, 9) + (unit.empty() ? "" : " " + utf8(unit));
}

void print_calibrated_channel(const kymora::Document& recording, const char* name, LONG channel)
{
    const auto index = static_cast<std::size_t>(channel);
    const kymora::RecordChannel& part = recording.record(0).channel(index);
    std::printf("%s channel %ld \"%s\": %s -> %s\n", name, static_cast<long>(channel + 1),
                utf8(recording.channel(index).title()).c_str(), utf8(part.base_unit).c_str(),
                utf8(part.calibrated_unit).c_str());
    std::printf("  points  %s\n", points_text(part.conversion.points).c_str());
    std::printf("  line    scale %s, offset %s\n", number_text(part.conversion.scale, 15).c_str(),
                number_text(part.conversion.offset, 15).c_str());
}

}  // namespace app
