#pragma once

// Record tags: items of type 0x801D0001 keyed by the virtual-channel set, attached to a host
// channel through the document's data interface.

#include "kymora/calc/calc_interfaces.h"

#include <cstdint>

namespace Tavrin {

inline constexpr ULONG RecordTagType = 0x801D0001;

// True at the first item of the channel with the key and the tag type; false without items or
// without the interface.
bool HasRecordTag(IUnknown* document, LONG channel, std::uint64_t key);
// Removes the channel's tags with the key; nothing without the interface.
void RemoveRecordTag(IUnknown* document, LONG channel, std::uint64_t key);

}  // namespace Tavrin
