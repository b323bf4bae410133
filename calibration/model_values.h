#pragma once

// A calibrator's reading of its models: the stored value of an id, or the value that means
// nothing when the model lacks it (a blank double, false, 0, no unit).

#include <cstdint>

#include "document/models/model.h"

namespace Tavrin {

double DoubleSetting(Model& model, std::int32_t id);
bool BoolSetting(Model& model, std::int32_t id);
std::int32_t EnumSetting(Model& model, std::int32_t id);
VSK::PrefixedUnit UnitSetting(Model& model, std::int32_t id);

}  // namespace Tavrin
