#include "analysis/parameter_selector_descriptors.h"

#include "kymora/calc/calc_interfaces.h"

#include <cfloat>

namespace Tavrin {
namespace {

constexpr ULONG Events = CalcKindEventSource;

// Both selectors take the same parameters; every one answers the event kind.
const wchar_t* const selectorNames[] = {L"Event Source", L"Calc Index", L"Pressure Prefix Factor",
                                        L"Volume Prefix Factor", CalcEnums::ParamNamesEnd};
const CalcEnums::CalcParamRange selectorRanges[] = {
    {0, 0}, {0, 2147483647}, {-DBL_MAX, DBL_MAX}, {-DBL_MAX, DBL_MAX}, CalcEnums::ParamRangesEnd};
const ULONG selectorKinds[] = {Events, Events, Events, Events};

CalcEnums::CalcDescriptorHeader loopHeader = {L"Tavrin Parameter Selector",
                                              L"Selects a particular parameter from a Tavrin event", 0,
                                              &ParameterSelectorGUID, 0, 0};
const wchar_t* const loopAliases[] = {L"TavrinParamSelector", CalcEnums::AliasesEnd};

CalcEnums::CalcDescriptorHeader areaHeader = {L"Tavrin PVA Parameter Selector",
                                              L"Selects a particular parameter from a PVA event", 0,
                                              &PVAParameterSelectorGUID, 0, 0};
const wchar_t* const areaAliases[] = {L"TavrinPVAParamSelector", CalcEnums::AliasesEnd};

}  // namespace

const CalcEnums::CalcDescriptor ParameterSelectorDescriptor = {
    &loopHeader, selectorNames, selectorRanges, selectorKinds, loopAliases, 4, 1, 1, 0, 0, Events};
const CalcEnums::CalcDescriptor PVAParameterSelectorDescriptor = {
    &areaHeader, selectorNames, selectorRanges, selectorKinds, areaAliases, 4, 1, 1, 0, 0, Events};

}  // namespace Tavrin
