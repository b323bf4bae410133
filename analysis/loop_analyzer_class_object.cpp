/*
 * Defines one namespace-scope object from the analyzer's descriptor and rank, and an accessor that
 * returns a reference to that same object.
 */
#include "analysis/loop_analyzer_class_object.h"

#include "analysis/calc_descriptors.h"

namespace Tavrin {
namespace {

CalcEnums::CalcEnumNumericParamsClass<TavrinAnalyzerEnum> analyzerClass(TavrinAnalyzerDescriptor,
                                                                       StaticClassRank::TavrinAnalyzer);

}  // namespace

CalcEnums::CalcEnumNumericParamsClass<TavrinAnalyzerEnum>& TavrinAnalyzerClass() { return analyzerClass; }

}  // namespace Tavrin
