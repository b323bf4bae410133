#pragma once

// The channels a calculation text refers to ("ch1", "channel2", "rch1", "vch3").

#include "platform/win32/windows_types.h"

#include <string_view>
#include <vector>

namespace Tavrin {

struct ChannelReference {
    LONG index;           // channel number - 1
    bool raw;             // written "rch<n>"
    bool virtualChannel;  // written "vch<n>"

    friend bool operator==(const ChannelReference&, const ChannelReference&) = default;
};

// Every reference in order of first appearance, without repeats. Numbers below 1 and numbers
// that do not fit a channel index name no channel and are passed over.
std::vector<ChannelReference> FindChannelReferences(std::wstring_view text);

}  // namespace Tavrin
