#pragma once

#include "kymora/channel_item.h"
#include "kymora/event.h"
#include "kymora/kymora_api.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kymora {

// Bit 30 of a channel's flag word: its channel calculation allows a volume calibration. A
// recorded channel's does: its samples are as recorded.
inline constexpr std::uint32_t VolumeCalibrationAllowed = 0x40000000u;

// The most characters a channel's title or unit has as recordings and document files are read
// and written: a name that a table or a message can show whole.
inline constexpr std::size_t longest_channel_text = 1000;

// The most channels a document has as recordings and document files are read and written: more
// than any acquisition records, and few enough that a document of them (about a kilobyte a
// channel) stays within tens of megabytes. The host numbers recorded channels below 0x10000,
// where its virtual channels begin.
inline constexpr std::size_t most_channels = 16384;

// A channel of a document: the name expressions use ("ch1"), the title the user sees, the
// unit new records start with, a flag word (VolumeCalibrationAllowed at first), events and
// items. Its samples are in the records.
class KYMORA_API Channel {
public:
    Channel(std::wstring name, std::wstring title, std::wstring unit);

    const std::wstring& name() const noexcept { return name_; }
    const std::wstring& title() const noexcept { return title_; }
    void set_title(std::wstring title) { title_ = std::move(title); }
    const std::wstring& unit() const noexcept { return unit_; }

    std::uint32_t flags() const noexcept { return flags_; }
    // Clears the bits of clear_mask, then sets those of set_mask.
    void set_flags(std::uint32_t set_mask, std::uint32_t clear_mask) noexcept
    {
        flags_ = (flags_ & ~clear_mask) | set_mask;
    }

    // Events are kept in position order; an event goes after those at the same position.
    void add_event(Event event);
    std::span<const Event> events() const noexcept { return events_; }
    void clear_events() noexcept { events_.clear(); }

    void add_item(const ChannelItem& item) { items_.push_back(item); }
    std::span<const ChannelItem> items() const noexcept { return items_; }
    // Removes every item with the key and type of `item`; returns how many went.
    std::size_t remove_item(const ChannelItem& item);

private:
    std::wstring name_;
    std::wstring title_;
    std::wstring unit_;
    std::uint32_t flags_ = VolumeCalibrationAllowed;
    std::vector<Event> events_;
    std::vector<ChannelItem> items_;
};

}  // namespace kymora
