#pragma once

#include "kymora/position.h"

#include <cstddef>
#include <vector>

namespace kymora {

// An event of a channel: where it lies and the event record's bytes.
struct Event {
    Position position;
    std::vector<std::byte> data;
};

}  // namespace kymora
