#pragma once

#include "app/loop_tables.h"
#include "app/module_calculations.h"

#include <string>
#include <vector>

namespace app {

struct ChannelUnits {
    std::wstring pressure;
    std::wstring volume;
};

// The loop record's parameters in id order, each headed by its short name from the loaded
// module's string table and, when units are given, its unit: "Ved (uL)".
std::vector<LoopColumn> loop_columns(const ModuleCalculations& module, const ChannelUnits* units);

}  // namespace app
