/*
 * Prints a three-line summary of one channel. The title comes from the document, while units,
 * points and line come from record 0, so the recording must hold at least one record.
 */
#include "app/calibrated_channel.h"

#include "app/text_output.h"

#include <cstdio>
#include <string>
#include <vector>

namespace app {

namespace {

// The list holds both left-hand values first and then both right-hand ones, so entry 0 pairs with
// 2 and entry 1 with 3.
std::string points_text(const std::vector<std::wstring>& points)
{
    if (points.size() != 4) return "none";
    return quoted_text(points[0]) + " = " + quoted_text(points[2]) + ", " + quoted_text(points[1]) + " = " +
           quoted_text(points[3]);
}

}  // namespace

void print_calibrated_channel(const kymora::Document& recording, const char* name, LONG channel)
{
    const auto index = static_cast<std::size_t>(channel);
    const kymora::RecordChannel& part = recording.record(0).channel(index);
    // Channels count from 0 in the code and from 1 in the text: index 0 prints as "channel 1".
    std::printf("%s channel %ld \"%s\": %s -> %s\n", name, static_cast<long>(channel + 1),
                quoted_text(recording.channel(index).title()).c_str(), quoted_text(part.base_unit).c_str(),
                quoted_text(part.calibrated_unit).c_str());
    std::printf("  points  %s\n", points_text(part.conversion.points).c_str());
    std::printf("  line    scale %s, offset %s\n", number_text(part.conversion.scale, 15).c_str(),
                number_text(part.conversion.offset, 15).c_str());
}

}  // namespace app
