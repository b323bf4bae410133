/*
 * Defines the class objects of the two parameter selectors and of PvaCalc, and hands out
 * references to them. They are constructed while the module loads, each with its descriptor and a
 * rank; the rank, not the order of the definitions here, decides its place in the registration
 * list.
 */
#include "analysis/relation_class_objects.h"

#include "analysis/parameter_selector_descriptors.h"
#include "analysis/pva_calc_descriptor.h"

namespace Tavrin {
namespace {

CalcEnums::CalcEnumNumericParamsClass<Enum::Selector> selectorClass(ParameterSelectorDescriptor,
                                                                    StaticClassRank::ParameterSelector);
CalcEnums::CalcEnumNumericParamsClass<Enum::PVASelector> areaSelectorClass(PVAParameterSelectorDescriptor,
                                                                          StaticClassRank::PVAParameterSelector);
CalcEnums::CalcEnumNumericParamsClassEx<PvaCalcEnum> pvaClass(PvaCalcDescriptor, StaticClassRank::PvaCalc);

}  // namespace

// The objects are local to this source, so other code reaches them through these functions and
// gets the same instance on each call.
CalcEnums::CalcEnumNumericParamsClass<Enum::Selector>& ParameterSelectorClass() { return selectorClass; }
CalcEnums::CalcEnumNumericParamsClass<Enum::PVASelector>& PVAParameterSelectorClass() { return areaSelectorClass; }
CalcEnums::CalcEnumNumericParamsClassEx<PvaCalcEnum>& PvaCalcClass() { return pvaClass; }

}  // namespace Tavrin
