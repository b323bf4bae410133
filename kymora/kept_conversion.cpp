#include "kymora/kept_conversion.h"

#include "kymora/message_text.h"
#include "kymora/unit_prefix.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <limits>
#include <span>

namespace kymora {
namespace {

// Whether the conversion gives the channel's samples, which differ, one value as the host serves
// them (as floats): the two ends of their range then meet, and nothing is left to analyse.
bool collapses(const Conversion& conversion, const SampleStore& samples)
{
    if (conversion.scale == 1.0 && conversion.offset == 0.0) return false;
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    for (std::size_t first = 0; first < samples.size();) {
        const std::span<const float> run = samples.run(first);
        for (const float sample : run)
            if (std::isfinite(sample)) {
                lowest = std::min(lowest, sample);
                highest = std::max(highest, sample);
            }
        first += run.size();
    }
    return lowest < highest && static_cast<float>(conversion.to_calibrated(lowest)) ==
                                   static_cast<float>(conversion.to_calibrated(highest));
}

}  // namespace

std::optional<std::string> why_conversion_not_kept(const std::wstring& unit, const Conversion& conversion,
                                                   const SampleStore& samples)
{
    const std::string converts = "converts with a scale of " + number_text(conversion.scale) + " and an offset of " +
                                 number_text(conversion.offset);
    if (!is_usable_conversion(conversion.scale, conversion.offset))
        return converts + ": a conversion takes a finite scale other than 0, not subnormal, and a finite offset";
    if (collapses(conversion, samples)) return converts + ", which gives all the channel's samples one value";
    // The prefix leads the unit's text, as its letter or as a recording spells it ("uL"): any
    // other would relabel the values.
    const wchar_t letter = unit_prefix(conversion.prefix_index).letter;
    const std::optional<PrefixedUnitText> spelled = split_unit_prefix(unit);
    if (letter != 0 && (unit.empty() || unit.front() != letter) &&
        !(spelled && spelled->prefix_index == conversion.prefix_index))
        return "gives its unit " + escaped_prefix(encode_utf8(unit), 40) + " the prefix index " +
               std::to_string(conversion.prefix_index) + ", whose letter " + encode_utf8(std::wstring(1, letter)) +
               " the unit does not begin with";
    return std::nullopt;
}

}  // namespace kymora
