#pragma once

// The head every event record starts with, and the ticks the event framework counts in.

#include "platform/win32/windows_types.h"

#include <bit>
#include <cstdint>

struct VSKEventBase {
    std::int32_t tick;  // sample index within the record
    float fraction;     // offset of the event from its tick, in samples
    double value;
};
static_assert(sizeof(VSKEventBase) == 16);

namespace EEH3 {

// The end of a record, or no limit.
inline constexpr LONG EndTick = 0x7FFFFFFF;
// Scan states are kept at the end of every chunk of this many ticks.
inline constexpr LONG ChunkTicks = 100000;

// A record whose value has these bits is no event and is never delivered.
inline constexpr std::uint64_t NoEventBits = 0x7FF8500000000000;

inline bool IsNoEvent(double value) { return std::bit_cast<std::uint64_t>(value) == NoEventBits; }

}  // namespace EEH3
