#include "analysis/pv_max_det_descriptor.h"

#include "kymora/calc/calc_interfaces.h"

namespace Tavrin {
namespace {

CalcEnums::CalcDescriptorHeader maxHeader = {
    L"PVMaxDet", L"Returns the point at the maximum between two detected edp points in a signal.", 0,
    &PVMaxDetGUID, 0, 0};
const wchar_t* const maxNames[] = {L"Tavrin Event Source", CalcEnums::ParamNamesEnd};
const CalcEnums::CalcParamRange maxRanges[] = {{0, 0}, CalcEnums::ParamRangesEnd};
const ULONG maxKinds[] = {CalcKindEventSource};
const wchar_t* const maxAliases[] = {L"PVMaxDetector", CalcEnums::AliasesEnd};

}  // namespace

const CalcEnums::CalcDescriptor PVMaxDetDescriptor = {
    &maxHeader, maxNames, maxRanges, maxKinds, maxAliases, 1, 1, 1, CalcOutputEvents, 1,
    CalcKindEventSource};

}  // namespace Tavrin
