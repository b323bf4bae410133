/*
 * Keeps a selection's two ends and its channel list, which change independently except that clear
 * resets both.
 */
#include "kymora/selection.h"

#include <algorithm>
#include <utility>

namespace kymora {

bool Selection::is_selected(std::size_t channel) const noexcept
{
    return std::find(channels_.begin(), channels_.end(), channel) != channels_.end();
}

void Selection::clear() noexcept
{
    start_ = {};
    end_ = {};
    channels_.clear();
}

void Selection::select_region(Position start, Position end) noexcept
{
    // A region dragged backwards is the same region.
    if (start.is_set() && end.is_set() && end < start)
        std::swap(start, end);
    // With an end unset, the two are stored as given and has_region() is false.
    start_ = start;
    end_ = end;
}

void Selection::select_channel(std::size_t channel)
{
    if (!is_selected(channel))
        channels_.push_back(channel);
}

}  // namespace kymora
