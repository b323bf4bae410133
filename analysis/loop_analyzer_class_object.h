#pragma once

// The class object of "TavrinAnalyzer": a static object in the module's registration list from
// load on.

#include "analysis/calc_enum_class.h"
#include "analysis/loop_analyzer.h"

namespace Tavrin {

CalcEnums::CalcEnumNumericParamsClass<TavrinAnalyzerEnum>& TavrinAnalyzerClass();

}  // namespace Tavrin
