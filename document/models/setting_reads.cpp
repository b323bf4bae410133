#include "document/models/setting_reads.h"

namespace Tavrin {
namespace {

template <class Value, class Getter>
Value Read(Model* model, std::int32_t id, Value fallback, Getter getter)
{
    if (model == nullptr) return fallback;
    decltype(&fallback) stored = nullptr;
    (model->*getter)(id, &stored);
    return stored != nullptr ? *stored : fallback;
}

}  // namespace

std::int32_t ChannelSetting(Model* model, std::int32_t id, std::int32_t fallback)
{
    return Read(model, id, fallback, &Model::GetIntSetting);
}

std::int32_t EnumSetting(Model* model, std::int32_t id, std::int32_t fallback)
{
    return Read(model, id, fallback, &Model::GetEnumSetting);
}

bool BoolSetting(Model* model, std::int32_t id)
{
    return Read(model, id, false, &Model::GetBoolSetting);
}

double DoubleSetting(Model* model, std::int32_t id, double fallback)
{
    return Read(model, id, fallback, &Model::GetDoubleSetting);
}

VSK::String StringSetting(Model* model, std::int32_t id)
{
    return Read(model, id, VSK::String(), &Model::GetVskStringSetting);
}

WordPair WordPairSetting(Model* model, std::int32_t id, WordPair fallback)
{
    return Read(model, id, fallback, &Model::GetWordPairSetting);
}

IdSet IdSetSetting(Model* model, std::int32_t id)
{
    return Read(model, id, IdSet(), &Model::GetIdSetSetting);
}

IdSet KeySetSetting(Model* model, std::int32_t id)
{
    return Read(model, id, IdSet(), &Model::GetHashSet2Setting);
}

}  // namespace Tavrin
