#pragma once

// A channel the host calculates from another, as a user of the host adds one: here the
// Savitzky-Golay smoothing SGDeriv(chN, W, 0).

#include "kymora/document.h"

#include <cstddef>

namespace app {

// Adds the smoothed channel after the others, with the channel's title and unit and every
// record's samples; its index. std::runtime_error when the host's calculation fails.
std::size_t add_smoothed_channel(kymora::Document& document, std::size_t channel, int window);

}  // namespace app
