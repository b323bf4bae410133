#pragma once

#include <cstdint>

namespace kymora {

// A small tagged item attached to a channel (record tags are one kind).
struct ChannelItem {
    std::uint64_t key = 0;
    std::uint32_t size = 0;
    std::uint32_t type = 0;
    std::uint64_t payload = 0;

    friend bool operator==(const ChannelItem&, const ChannelItem&) = default;
};

}  // namespace kymora
