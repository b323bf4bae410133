#include "analysis/calc_descriptors.h"

#include "kymora/calc/calc_interfaces.h"

#include <cfloat>

namespace Tavrin {
namespace {

using CalcEnums::AliasesEnd;
using CalcEnums::CalcDescriptorHeader;
using CalcEnums::CalcParamRange;
using CalcEnums::ParamNamesEnd;
using CalcEnums::ParamRangesEnd;

constexpr ULONG Sampled = CalcKindSampleSource;
constexpr ULONG Events = CalcKindEventSource;
constexpr CalcParamRange Source = {0, 0};
constexpr CalcParamRange Limit = {-1, DBL_MAX};

CalcDescriptorHeader analyzerHeader = {
    L"TavrinAnalyzer",
    L"Analyze Tavrins returning an event containing all required hemodynamic parameters.", 0,
    &TavrinAnalyzerGUID, 0, 0};
const wchar_t* const analyzerNames[] = {L"Tick Source",
                                        L"Tick Source",
                                        L"EDP Event Source",
                                        L"TauType",
                                        L"StrokeVolumeMode",
                                        L"LimitStart Record",
                                        L"LimitStart Tick",
                                        L"LimitEnd Record",
                                        L"LimitEnd Tick",
                                        L"End Systolic Detection Mode",
                                        L"Ejection Fraction Method",
                                        ParamNamesEnd};
const CalcParamRange analyzerRanges[] = {Source, Source, Source, {0, 3}, {0, 1}, Limit,
                                         Limit,  Limit,  Limit,  {0, 1}, {0, 1}, ParamRangesEnd};
// The host asks kinds only of the sources; the numbers answer the event kind.
const ULONG analyzerKinds[] = {Sampled, Sampled, Events, Events, Events, Events,
                               Events,  Events,  Events, Events, Events};
const wchar_t* const analyzerAliases[] = {AliasesEnd};

CalcDescriptorHeader ecgHeader = {L"PVEcgEdpDet",
                                  L"Returns the end-diastolic event in an ECG signal.", 0,
                                  &PVEcgEdpDetGUID, 0, 0};
const wchar_t* const ecgNames[] = {L"ECG Event Source", L"LimitStart Record", L"LimitStart Tick",
                                   L"LimitEnd Record", L"LimitEnd Tick", ParamNamesEnd};
const CalcParamRange ecgRanges[] = {Source, Limit, Limit, Limit, Limit, ParamRangesEnd};
const ULONG ecgKinds[] = {Events, Events, Events, Events, Events};
const wchar_t* const ecgAliases[] = {L"PVEcgEdpDetector", AliasesEnd};

CalcDescriptorHeader edpHeader = {L"PVEdpDet", L"Returns the end-diastolic event in a signal.", 0,
                                  &PVEdpDetGUID, 0, 0};
const wchar_t* const edpNames[] = {L"Tick Source",       L"EDP Event Source",
                                   L"Minimum Peak Height", L"LimitStart Record",
                                   L"LimitStart Tick",   L"LimitEnd Record",
                                   L"LimitEnd Tick",     ParamNamesEnd};
const CalcParamRange edpRanges[] = {Source, Source, {DBL_EPSILON, DBL_MAX}, Limit, Limit, Limit,
                                    Limit,  ParamRangesEnd};
const ULONG edpKinds[] = {Sampled, Events, Events, Events, Events, Events, Events};
const wchar_t* const edpAliases[] = {L"PVEdpDetector", AliasesEnd};

CalcDescriptorHeader sineFitHeader = {L"PSineFit",
                                      L"Returns beat to beat sine fit to the pressure signal.", 0,
                                      &PSineFitGUID, 0, 0};
const wchar_t* const sineFitNames[] = {L"Tick Source", L"EDP Event Source", L"Output type",
                                       ParamNamesEnd};
const CalcParamRange sineFitRanges[] = {Source, Source, {0, 6}, ParamRangesEnd};
const ULONG sineFitKinds[] = {Sampled, Events, CalcKindNumber};
// This table has no sentinel: its count bounds every read.
const wchar_t* const sineFitAliases[] = {L"PSinFit"};

}  // namespace

const CalcEnums::CalcDescriptor TavrinAnalyzerDescriptor = {
    &analyzerHeader, analyzerNames, analyzerRanges, analyzerKinds, analyzerAliases,
    11, 3, 0, CalcOutputEvents, 0, CalcKindEventSource};
const CalcEnums::CalcDescriptor PVEcgEdpDetDescriptor = {
    &ecgHeader, ecgNames, ecgRanges, ecgKinds, ecgAliases, 5, 1, 1, CalcOutputEvents, 1,
    CalcKindEventSource};
const CalcEnums::CalcDescriptor PVEdpDetDescriptor = {
    &edpHeader, edpNames, edpRanges, edpKinds, edpAliases, 7, 2, 1, CalcOutputEvents, 2,
    CalcKindEventSource};
const CalcEnums::CalcDescriptor PSineFitDescriptor = {
    &sineFitHeader, sineFitNames, sineFitRanges, sineFitKinds, sineFitAliases, 3, 2, 1, 0, 0,
    CalcKindSampleSource};

}  // namespace Tavrin
