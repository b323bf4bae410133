#pragma once

#include "kymora/kymora_api.h"
#include "kymora/position.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kymora {

// The selected region of the vazor view: from start to end over a set of channels.
class KYMORA_API Selection {
public:
    Position start() const noexcept { return start_; }
    Position end() const noexcept { return end_; }
    // True when both ends are set.
    bool has_region() const noexcept { return start_.is_set() && end_.is_set(); }
    std::span<const std::size_t> channels() const noexcept { return channels_; }
    bool is_selected(std::size_t channel) const noexcept;

    // Clears ends and channels.
    void clear() noexcept;
    // Sets the ends, keeping the channels; the ends are stored in order.
    void select_region(Position start, Position end) noexcept;
    // Adds a channel once; channels keep the order they were added in.
    void select_channel(std::size_t channel);

private:
    Position start_;
    Position end_;
    std::vector<std::size_t> channels_;
};

}  // namespace kymora
