#pragma once

// What a model declares of the values a setting may take beyond its type: the list of an
// enumeration's values or of a unit's, or the range of a number or of a position with the
// model's words for a value outside it. A number range declared for a list of records holds
// each record's value, one declared for an enumerator its value; a set of numbers is held whole
// to the range declared for it. A channel setting names a channel of the owner's recording, or
// none; a text setting is one line, with no line feed, carriage return or NUL, which would break
// the lines that show it or cut it. A value typed for a setting and one a document holds are
// held to the same.

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "document/models/id_string_pair.h"
#include "document/models/setting_values.h"

namespace Tavrin {

class ModelBaseNoTpl;

// The values an enumeration takes.
using ValueList = std::vector<std::int32_t>;
// Why a value lies outside the range, in the model's words; none within it.
using NumberRange = std::function<std::optional<IdStringPair>(double)>;
using PositionRange = std::function<std::optional<IdStringPair>(const WordPair&)>;
using IdSetRange = std::function<std::optional<IdStringPair>(const IdSet&)>;
// The units a unit setting takes; micro matches however its prefix is spelled.
using UnitList = std::vector<VSK::PrefixedUnit>;

using SettingLimit = std::variant<ValueList, NumberRange, PositionRange, UnitList, IdSetRange>;

// Why the model would not take the value for its setting; none when it would, or when the
// setting declares nothing for a value of that type. An enumerator's or a channel's value, a
// double, a position, a unit, a list of records, a text, a set of numbers.
std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, std::int32_t value);
std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, double value);
std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, const WordPair& value);
std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id,
                                              const VSK::PrefixedUnit& value);
std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id,
                                              const std::vector<SettingRecord>& value);
std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, const VSK::String& value);
std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, const IdSet& value);

// The first setting of the model, by id, whose stored value it would not take, and why.
struct StoredSettingOutOfRange {
    std::int32_t id;
    IdStringPair why;
};
std::optional<StoredSettingOutOfRange> FirstSettingOutOfRange(ModelBaseNoTpl& model);

}  // namespace Tavrin
