#pragma once

// The class objects of "PvaCalc" and the two parameter selectors: static objects in the
// module's registration list from load on.

#include "analysis/calc_enum_class.h"
#include "analysis/parameter_selector.h"
#include "analysis/pva_calc.h"

namespace Tavrin {

CalcEnums::CalcEnumNumericParamsClass<Enum::Selector>& ParameterSelectorClass();
CalcEnums::CalcEnumNumericParamsClass<Enum::PVASelector>& PVAParameterSelectorClass();
CalcEnums::CalcEnumNumericParamsClassEx<PvaCalcEnum>& PvaCalcClass();

}  // namespace Tavrin
