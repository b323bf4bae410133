#pragma once

// The descriptors of the two parameter selectors.

#include "analysis/calc_descriptor.h"

namespace Tavrin {

// {CB36B947-DFE9-40A6-93C8-0C43CF9ABA3E}
inline constexpr GUID ParameterSelectorGUID = {0xCB36B947, 0xDFE9, 0x40A6,
                                               {0x93, 0xC8, 0x0C, 0x43, 0xCF, 0x9A, 0xBA, 0x3E}};
// {94E0D8F2-E41A-4329-A031-447D762FDE55}
inline constexpr GUID PVAParameterSelectorGUID = {0x94E0D8F2, 0xE41A, 0x4329,
                                                  {0xA0, 0x31, 0x44, 0x7D, 0x76, 0x2F, 0xDE, 0x55}};

extern const CalcEnums::CalcDescriptor ParameterSelectorDescriptor;
extern const CalcEnums::CalcDescriptor PVAParameterSelectorDescriptor;

}  // namespace Tavrin
