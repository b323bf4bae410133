#pragma once

// The descriptor of "PVMaxDet": what its class object tells the host's calculation engine.

#include "analysis/calc_descriptor.h"

namespace Tavrin {

// {DB83C3A9-9C48-408C-9B39-86F4E9388E82}
inline constexpr GUID PVMaxDetGUID = {0xDB83C3A9, 0x9C48, 0x408C,
                                      {0x9B, 0x39, 0x86, 0xF4, 0xE9, 0x38, 0x8E, 0x82}};

extern const CalcEnums::CalcDescriptor PVMaxDetDescriptor;

}  // namespace Tavrin
