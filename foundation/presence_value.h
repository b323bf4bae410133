#pragma once

#include <cstdint>

namespace VSK {

#pragma pack(push, 4)
// A value that says whether something is there: 12 bytes, {0; 0 when present, else -1}.
struct PresenceValue {
    std::int64_t value;
    std::int32_t absent;
};
#pragma pack(pop)
static_assert(sizeof(PresenceValue) == 12);

inline PresenceValue MakePresenceValue(bool present) { return {0, present ? 0 : -1}; }

} // namespace VSK
