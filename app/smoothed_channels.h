#pragma once

// A channel the host calculates from another, as a user of the host adds one: here the
// Savitzky-Golay smoothing SGDeriv(chN, W, 0).

#include "kymora/document.h"

#include <cstddef>
#include <optional>

namespace app {

// Adds the smoothed channel after the others, with the channel's title and unit and every
// record's samples; its index. std::runtime_error when the host's calculation fails.
std::size_t add_smoothed_channel(kymora::Document& document, std::size_t channel, int window);

// The channel (0-based) and window that a channel add_smoothed_channel made smooths, read from
// its title (kept in a document file with the recording); none for any other channel.
struct SmoothedSource {
    std::size_t channel;
    int window;
};
std::optional<SmoothedSource> smoothed_source(const kymora::Channel& channel);

}  // namespace app
