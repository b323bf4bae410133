#pragma once

// The descriptor of "PvaCalc": what its class object tells the host's calculation engine.

#include "analysis/calc_descriptor.h"

namespace Tavrin {

// {CB90264E-9A14-4404-B036-D228D129277F}
inline constexpr GUID PvaCalcGUID = {0xCB90264E, 0x9A14, 0x4404,
                                     {0xB0, 0x36, 0xD2, 0x28, 0xD1, 0x29, 0x27, 0x7F}};

extern const CalcEnums::CalcDescriptor PvaCalcDescriptor;

}  // namespace Tavrin
