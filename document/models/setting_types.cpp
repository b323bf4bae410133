#include "document/models/setting_types.h"

#include <array>
#include <stdexcept>

namespace Tavrin {
namespace {

// Ten ids a row. The enumerators are named inside the lambda only: in a unity build, a
// using-declaration here would reach the files compiled after this one.
// clang-format off
constexpr std::array<SettingType, SettingIdCount> typeOfId = [] {
    using enum SettingType;
    return std::array<SettingType, SettingIdCount>{
    Enum, Channel, Channel, Double, Double, Double, Double, Bool, Double, Double,
    Double, Double, Bool, Unit, Bool, Double, Double, Bool, Double, Bool,
    Enum, Bool, Bool, Enum, Enum, Enum, Bool, Enum, Enum, String,
    Double, Double, Enum, Unit, Bool, Bool, Bool, DoubleVector, DoubleGrid, Bool,
    RecordList, IdSet, Double, Bool, Enum, Double, Double, Double, Double, Unit,
    Double, Double, Double, Double, Bool, KeySet, Bool, Bool, Enum, WordPair,
    WordPair, IdSet, Enum, Enum, Unit, Double, Double, Double, Double, Double,
    Double, Bool, Enum, Enum, Enum, Enum, Channel, Double, Double, Double,
    Double, Bool, Channel, Double, Double, Double, Double, Unit, Bool, Double,
    Double, Bool, Enum, Enum, Enum,
    };
}();
// clang-format on

}  // namespace

std::optional<SettingType> SettingTypeOf(std::int32_t id)
{
    if (id < 0 || id >= SettingIdCount) return std::nullopt;
    return typeOfId[static_cast<std::size_t>(id)];
}

void SetIdBit(SettingIdSet& set, std::int32_t id)
{
    if (id < 0 || id >= SettingIdCount) throw std::out_of_range("invalid bitset<N> position");
    set.set(static_cast<std::size_t>(id));
}

}  // namespace Tavrin
