#include "kymora/channel_statistics.h"

#include "kymora/document.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kymora {

ChannelStatistics channel_statistics(const Document& document, std::size_t channel)
{
    document.channel(channel);
    ChannelStatistics result;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -minimum;
    double sum = 0.0;
    for (std::size_t r = 0; r < document.record_count(); ++r) {
        const SampleStore& samples = document.record(r).channel(channel).samples;
        for (std::size_t first = 0; first < samples.size();) {
            const std::span<const float> part = samples.run(first);
            for (const float value : part) {
                if (std::isnan(value)) {
                    ++result.missing;
                    continue;
                }
                ++result.count;
                minimum = std::min<double>(minimum, value);
                maximum = std::max<double>(maximum, value);
                sum += value;
            }
            first += part.size();
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    result.minimum = result.count ? minimum : nan;
    result.maximum = result.count ? maximum : nan;
    result.mean = result.count ? sum / static_cast<double>(result.count) : nan;
    return result;
}

}  // namespace kymora
