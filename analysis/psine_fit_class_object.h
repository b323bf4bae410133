#pragma once

// The class object of "PSineFit": a static object in the module's registration list from
// load on.

#include "analysis/calc_enum_class.h"
#include "analysis/psine_fit.h"

namespace Tavrin {

CalcEnums::CalcEnumNumericParamsClass<PSineFitEnum>& PSineFitClass();

}  // namespace Tavrin
