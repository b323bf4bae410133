/*
 * Derives the scale and offset of the line through two points and, when a channel's units cannot
 * hold them, words the reason, looking at the scale first and at the offset only when the scale is
 * normal.
 */
#include "app/two_point_line.h"

#include "app/text_output.h"
#include "kymora/conversion.h"

#include <cmath>
#include <limits>

namespace app {

std::optional<std::string> unusable_line(const TwoPointLine& line)
{
    // Equal points make no line at all: the module's check says so in its step's words.
    if (line.raw1 == line.raw2 || line.calibrated1 == line.calibrated2) return std::nullopt;
    // Points (1, 10) and (3, 50) give a scale of -40 / -2 = 20 and an offset of 10 - 20 * 1 = -10.
    const double scale = (line.calibrated1 - line.calibrated2) / (line.raw1 - line.raw2);
    const double offset = line.calibrated1 - scale * line.raw1;
    if (kymora::is_usable_conversion(scale, offset)) return std::nullopt;
    const std::string per = quoted_text(line.calibrated_unit) + " per " + quoted_text(line.raw_unit);
    // Distinct points can still give a scale that underflows to zero or a subnormal, or overflows
    // to infinity; isnormal is false for each of these.
    if (!std::isnormal(scale))
        return line.option + ": the points give a scale of " + shortest_text(scale) + " " + per +
               ", which no channel's units can hold: a scale's size must lie between " +
               shortest_text(std::numeric_limits<double>::min()) + " and " +
               shortest_text(std::numeric_limits<double>::max()) + " " + per;
    return line.option + ": the points give an offset of " + shortest_text(offset) + " " +
           quoted_text(line.calibrated_unit) + ", which no channel's units can hold: it must be a finite number";
}

}  // namespace app
