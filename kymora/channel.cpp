#include "kymora/channel.h"

#include <algorithm>

namespace kymora {

Channel::Channel(std::wstring name, std::wstring title, std::wstring unit)
    : name_(std::move(name)), title_(std::move(title)), unit_(std::move(unit))
{
}

void Channel::add_event(Event event)
{
    const auto after = std::upper_bound(events_.begin(), events_.end(), event.position,
        [](const Position& position, const Event& e) { return position < e.position; });
    events_.insert(after, std::move(event));
}

std::size_t Channel::remove_item(const ChannelItem& item)
{
    return std::erase_if(items_, [&](const ChannelItem& held) {
        return held.key == item.key && held.type == item.type;
    });
}

}  // namespace kymora
