#pragma once

// Which settings differ between two models of one kind, each compared by its id's type.

#include <cstdint>

#include "document/models/setting_types.h"

namespace Tavrin {

class Model;

// Whether both models hold the id with equal values; an id outside 0-94, or one that either
// model lacks, compares unequal.
bool SettingsEqual(std::int32_t id, Model& a, Model& b);

// The ids of `a` whose values differ in `b`; empty when the models are of different kinds.
SettingIdSet Difference(Model& a, Model& b);

}  // namespace Tavrin
