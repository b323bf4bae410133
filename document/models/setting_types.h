#pragma once

// Setting ids, their value types and sets of ids. Ids 0 to 94 are unique across all model
// kinds, and each has one value type wherever it is held.

#include <bitset>
#include <cstdint>
#include <optional>

namespace Tavrin {

inline constexpr std::int32_t SettingIdCount = 95;

// Sets of setting ids; id i is bit i.
using SettingIdSet = std::bitset<SettingIdCount>;

// The value types, by type code.
enum class SettingType : std::uint8_t {
    Enum = 0,
    Channel = 1,
    Bool = 2,
    Double = 3,
    Unit = 4,
    String = 5,
    DoubleVector = 6,
    RecordList = 7,
    KeySet = 8,
    WordPair = 9,
    IdSet = 10,
    DoubleGrid = 11,
};

// The type of a setting id; none outside 0-94.
std::optional<SettingType> SettingTypeOf(std::int32_t id);

// Sets the id's bit; an id outside 0-94 throws std::out_of_range.
void SetIdBit(SettingIdSet& set, std::int32_t id);

}  // namespace Tavrin
