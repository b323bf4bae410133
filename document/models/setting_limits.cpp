#include "document/models/setting_limits.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "document/models/model_base_no_tpl.h"
#include "foundation/format_stream.h"
#include "foundation/module_instance.h"

namespace Tavrin {
namespace {

constexpr UINT LimitRefusalTitleId = 22907;
constexpr UINT NotInValueListId = 22981;
constexpr UINT NoChannelOfRecordingId = 22982;
constexpr UINT RecordingWithoutChannelsId = 22983;
constexpr UINT NotInUnitListId = 22990;
constexpr UINT NotOneLineId = 22993;

VSK::String LimitRefusalTitle()
{
    return VSK::String::ConstructFromResource(VSK::ModuleInstance(), LimitRefusalTitleId, true);
}

IdStringPair NotInValueList(const ValueList& values)
{
    std::wstring listed;
    for (const std::int32_t value : values) listed += (listed.empty() ? L"" : L", ") + std::to_wstring(value);
    VSK::OFormatStringStream text(NotInValueListId);
    text << listed;
    return IdStringPair(LimitRefusalTitle(), text.Str());
}

IdStringPair NotInUnitList(const UnitList& units)
{
    std::wstring listed;
    for (const VSK::PrefixedUnit& unit : units) listed += (listed.empty() ? L"" : L", ") + unit.GetText();
    VSK::OFormatStringStream text(NotInUnitListId);
    text << listed;
    return IdStringPair(LimitRefusalTitle(), text.Str());
}

IdStringPair NoChannelOfRecording(LONG channels)
{
    if (channels <= 0)
        return IdStringPair(LimitRefusalTitle(),
                            VSK::String::ConstructFromResource(VSK::ModuleInstance(), RecordingWithoutChannelsId, true));
    VSK::OFormatStringStream text(NoChannelOfRecordingId);
    text << channels << channels - 1;
    return IdStringPair(LimitRefusalTitle(), text.Str());
}

template <class Range>
const Range* DeclaredRange(const ModelBaseNoTpl& model, std::int32_t id)
{
    const SettingLimit* limit = model.DeclaredLimit(id);
    return limit != nullptr ? std::get_if<Range>(limit) : nullptr;
}

template <class Value>
Value* StoredValue(ModelBaseNoTpl& model, std::int32_t id, void (ModelBaseNoTpl::*get)(std::int32_t, Value**))
{
    Value* value = nullptr;
    (model.*get)(id, &value);
    return value;
}

}  // namespace

std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, std::int32_t value)
{
    if (SettingTypeOf(id) == SettingType::Channel) {
        if (!model.IsChannelOutOfRange(value)) return std::nullopt;
        return NoChannelOfRecording(model.ChannelCount());
    }
    if (const NumberRange* range = DeclaredRange<NumberRange>(model, id)) return (*range)(value);
    const ValueList* values = DeclaredRange<ValueList>(model, id);
    if (values == nullptr || std::ranges::find(*values, value) != values->end()) return std::nullopt;
    return NotInValueList(*values);
}

std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, double value)
{
    const NumberRange* range = DeclaredRange<NumberRange>(model, id);
    return range != nullptr ? (*range)(value) : std::nullopt;
}

std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, const WordPair& value)
{
    const PositionRange* range = DeclaredRange<PositionRange>(model, id);
    return range != nullptr ? (*range)(value) : std::nullopt;
}

std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id,
                                              const VSK::PrefixedUnit& value)
{
    const UnitList* units = DeclaredRange<UnitList>(model, id);
    if (units == nullptr || std::ranges::any_of(*units, [&](const auto& unit) { return VSK::SameUnit(unit, value); }))
        return std::nullopt;
    return NotInUnitList(*units);
}

std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id,
                                              const std::vector<SettingRecord>& value)
{
    const NumberRange* range = DeclaredRange<NumberRange>(model, id);
    if (range == nullptr) return std::nullopt;
    for (const SettingRecord& record : value)
        if (auto why = (*range)(record.value)) return why;
    return std::nullopt;
}

std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl&, std::int32_t, const VSK::String& value)
{
    const std::wstring_view text(value.CStr(), value.Length());
    if (text.find_first_of(std::wstring_view(L"\n\r\0", 3)) == std::wstring_view::npos) return std::nullopt;
    return IdStringPair(LimitRefusalTitle(),
                        VSK::String::ConstructFromResource(VSK::ModuleInstance(), NotOneLineId, true));
}

std::optional<IdStringPair> SettingOutOfRange(const ModelBaseNoTpl& model, std::int32_t id, const IdSet& value)
{
    const IdSetRange* range = DeclaredRange<IdSetRange>(model, id);
    return range != nullptr ? (*range)(value) : std::nullopt;
}

std::optional<StoredSettingOutOfRange> FirstSettingOutOfRange(ModelBaseNoTpl& model)
{
    using M = ModelBaseNoTpl;
    const SettingIdSet ids = model.GetSettingIds();
    for (std::int32_t id = 0; id < SettingIdCount; ++id) {
        if (!ids.test(static_cast<std::size_t>(id))) continue;
        std::optional<IdStringPair> why;
        switch (*SettingTypeOf(id)) {
        case SettingType::Enum: why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetEnumSetting)); break;
        case SettingType::Channel: why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetIntSetting)); break;
        case SettingType::Double: why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetDoubleSetting)); break;
        case SettingType::WordPair: why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetWordPairSetting)); break;
        case SettingType::Unit: why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetTextSetting)); break;
        case SettingType::RecordList:
            why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetRecordListSetting));
            break;
        case SettingType::String:
            why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetVskStringSetting));
            break;
        case SettingType::KeySet:
            why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetHashSet2Setting));
            break;
        case SettingType::IdSet:
            why = SettingOutOfRange(model, id, *StoredValue(model, id, &M::GetIdSetSetting));
            break;
        default: break;
        }
        if (why) return StoredSettingOutOfRange{id, std::move(*why)};
    }
    return std::nullopt;
}

}  // namespace Tavrin
