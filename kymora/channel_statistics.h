#pragma once

#include "kymora/kymora_api.h"

#include <cstddef>
#include <limits>

namespace kymora {

class Document;

// A channel's samples over all records, in its base unit. Missing samples (NaN) are counted
// apart and left out of the rest; with no value, minimum, maximum and mean are NaN.
struct ChannelStatistics {
    std::size_t count = 0;    // values, infinities included
    std::size_t missing = 0;  // NaN samples
    double minimum = std::numeric_limits<double>::quiet_NaN();
    double maximum = std::numeric_limits<double>::quiet_NaN();
    double mean = std::numeric_limits<double>::quiet_NaN();
};

// Throws std::out_of_range for a bad channel index.
KYMORA_API ChannelStatistics channel_statistics(const Document& document, std::size_t channel);

}  // namespace kymora
