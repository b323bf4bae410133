/*
 * Describes PvaCalc to the host's calculation engine through static tables that the descriptor at
 * the end ties together. Names, ranges and kinds run in parallel: one position stands for the same
 * parameter in each, so a parameter added to one table has to be added to the others at the same
 * place, and the descriptor's 12 has to follow.
 */
#include "analysis/pva_calc_descriptor.h"

#include "kymora/calc/calc_interfaces.h"

#include <cfloat>

namespace Tavrin {
namespace {

constexpr ULONG Sampled = CalcKindSampleSource;
constexpr CalcEnums::CalcParamRange Source = {0, 0};
constexpr CalcEnums::CalcParamRange Any = {-DBL_MAX, DBL_MAX};

CalcEnums::CalcDescriptorHeader pvaHeader = {
    L"PvaCalc", L"Analyze the Pressure Volume Area-dependent parameters. Builds on TavrinAnalyzer.", 0,
    &PvaCalcGUID, 0, 0};
// After the three sources, the order is the one in which Params::Read takes the numbers from the
// settings text.
const wchar_t* const pvaNames[] = {L"Tavrin Event Source",   L"Pressure Source",
                                   L"Volume Source",         L"ESPVR regression type",
                                   L"EDPVR regression type", L"Pressure at intersect",
                                   L"Volume at intersect",   L"ESPVR function term 1",
                                   L"ESPVR function term 2", L"ESPVR function term 3",
                                   L"EDPVR function term 1", L"EDPVR function term 2",
                                   CalcEnums::ParamNamesEnd};
// An ESPVR type of -1 lies within its range, yet Params::Read leaves it not valid and Step then
// ends without a record.
const CalcEnums::CalcParamRange pvaRanges[] = {Source, Source, Source, {-1, 3}, {0, 1}, Any, Any,
                                               Any,    Any,    Any,    Any,     Any,    CalcEnums::ParamRangesEnd};
// Unlike the names and ranges, this table has no end marker.
const ULONG pvaKinds[] = {CalcKindEventSource, Sampled, Sampled, Sampled, Sampled, Sampled,
                          Sampled,             Sampled, Sampled, Sampled, Sampled, Sampled};
const wchar_t* const pvaAliases[] = {L"PvaDetector", CalcEnums::AliasesEnd};

}  // namespace

const CalcEnums::CalcDescriptor PvaCalcDescriptor = {
    &pvaHeader, pvaNames, pvaRanges, pvaKinds, pvaAliases, 12, 3, 1, CalcOutputEvents, 3,
    CalcKindEventSource};

}  // namespace Tavrin
