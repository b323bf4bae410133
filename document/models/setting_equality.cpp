#include "document/models/setting_equality.h"

#include "document/models/model.h"

namespace Tavrin {
namespace {

template <class Value>
using Getter = void (Model::*)(std::int32_t, Value**);

template <class Value>
bool Equal(std::int32_t id, Model& a, Model& b, Getter<Value> get)
{
    Value* first = nullptr;
    Value* second = nullptr;
    (a.*get)(id, &first);
    (b.*get)(id, &second);
    return first != nullptr && second != nullptr && SettingValuesEqual(*first, *second);
}

}  // namespace

bool SettingsEqual(std::int32_t id, Model& a, Model& b)
{
    const auto type = SettingTypeOf(id);
    if (!type) return false;
    switch (*type) {
    case SettingType::Enum: return Equal(id, a, b, &Model::GetEnumSetting);
    case SettingType::Channel: return Equal(id, a, b, &Model::GetIntSetting);
    case SettingType::Bool: return Equal(id, a, b, &Model::GetBoolSetting);
    case SettingType::Double: return Equal(id, a, b, &Model::GetDoubleSetting);
    case SettingType::Unit: return Equal(id, a, b, &Model::GetTextSetting);
    case SettingType::String: return Equal(id, a, b, &Model::GetVskStringSetting);
    case SettingType::DoubleVector: return Equal(id, a, b, &Model::GetDoubleVectorSetting);
    case SettingType::RecordList: return Equal(id, a, b, &Model::GetRecordListSetting);
    case SettingType::KeySet: return Equal(id, a, b, &Model::GetHashSet2Setting);
    case SettingType::WordPair: return Equal(id, a, b, &Model::GetWordPairSetting);
    case SettingType::IdSet: return Equal(id, a, b, &Model::GetIdSetSetting);
    case SettingType::DoubleGrid: return Equal(id, a, b, &Model::GetRecord20Setting);
    }
    return false;
}

SettingIdSet Difference(Model& a, Model& b)
{
    SettingIdSet changed;
    if (a.GetModelNumber() != b.GetModelNumber()) return changed;
    const SettingIdSet ids = a.GetSettingIds();
    for (std::int32_t id = 0; id < SettingIdCount; ++id)
        if (ids.test(static_cast<std::size_t>(id)) && !SettingsEqual(id, a, b))
            changed.set(static_cast<std::size_t>(id));
    return changed;
}

}  // namespace Tavrin
