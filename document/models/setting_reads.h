#pragma once

// A setting's stored value read from a model, or a fallback when there is no model or it does
// not hold the id with that type.

#include <cmath>
#include <cstdint>

#include "document/models/model.h"

#include <memory>

namespace Tavrin {

class ModelBaseNoTpl;

// A model as its setters reach it; null without one.
ModelBaseNoTpl* SettingsOf(const std::shared_ptr<Model>& model);

std::int32_t ChannelSetting(Model* model, std::int32_t id, std::int32_t fallback = NoChannel);
std::int32_t EnumSetting(Model* model, std::int32_t id, std::int32_t fallback = 0);
bool BoolSetting(Model* model, std::int32_t id);
double DoubleSetting(Model* model, std::int32_t id, double fallback = NAN);
VSK::String StringSetting(Model* model, std::int32_t id);
WordPair WordPairSetting(Model* model, std::int32_t id, WordPair fallback = {});
IdSet IdSetSetting(Model* model, std::int32_t id);
IdSet KeySetSetting(Model* model, std::int32_t id);
std::vector<double> DoubleVectorSetting(Model* model, std::int32_t id);
DoubleGrid DoubleGridSetting(Model* model, std::int32_t id);

}  // namespace Tavrin
