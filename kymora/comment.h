#pragma once

#include "kymora/position.h"

#include <cstdint>
#include <string>

namespace kymora {

// A comment at a position, on one channel or (channel -1) on all.
struct Comment {
    static constexpr std::int32_t all_channels = -1;

    Position position;
    std::int32_t channel = all_channels;
    std::wstring text;

    friend bool operator==(const Comment&, const Comment&) = default;
};

}  // namespace kymora
