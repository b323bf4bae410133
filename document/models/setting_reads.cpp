#include "document/models/setting_reads.h"

#include "document/models/model_base_no_tpl.h"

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

ModelBaseNoTpl* SettingsOf(const std::shared_ptr<Model>& model) { return dynamic_cast<ModelBaseNoTpl*>(model.get()); }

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

std::vector<double> DoubleVectorSetting(Model* model, std::int32_t id)
{
    return Read(model, id, std::vector<double>(), &Model::GetDoubleVectorSetting);
}

DoubleGrid DoubleGridSetting(Model* model, std::int32_t id)
{
    return Read(model, id, DoubleGrid(), &Model::GetRecord20Setting);
}

}  // namespace Tavrin
