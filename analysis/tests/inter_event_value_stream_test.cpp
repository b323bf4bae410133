#include "value_stream_conformance.h"

#include "analysis/calc_enum_class.h"
#include "analysis/inter_event_data_enum.h"
#include "kymora/calc/calc_registry.h"
#include "level_crossing.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace tavrin_test {
namespace {

// The base as a calculation of its own: samples and events in, the intervals copied.
// {3F0C5E21-6B7A-4D19-8E02-9A41C7D35B10}
constexpr GUID InterEventDataGUID = {0x3F0C5E21, 0x6B7A, 0x4D19, {0x8E, 0x02, 0x9A, 0x41, 0xC7, 0xD3, 0x5B, 0x10}};

CalcEnums::CalcDescriptorHeader header = {L"InterEventData", L"The samples of complete intervals.", 0,
                                          &InterEventDataGUID, 0, 0};
const wchar_t* const names[] = {L"Tick Source", L"Event Source", CalcEnums::ParamNamesEnd};
const CalcEnums::CalcParamRange ranges[] = {{0, 0}, {0, 0}, CalcEnums::ParamRangesEnd};
const ULONG kinds[] = {CalcKindSampleSource, CalcKindEventSource};
const wchar_t* const aliases[] = {CalcEnums::AliasesEnd};
const CalcEnums::CalcDescriptor descriptor = {&header, names, ranges, kinds, aliases, 2, 2, 0, 0, 0, 0};

IUnknown* ClassObject()
{
    static CalcEnums::CalcEnumNumericParamsClass<InterEventEnums::InterEventDataEnumBase> object(descriptor);
    return static_cast<ICalcEnumClass2*>(&object);
}

// A slow sine, so that the host's peak detector cuts it into a handful of intervals with
// unfilled samples before the first peak and after the last.
void Sine(kymora::Document& document)
{
    document.add_channel(L"Pressure", L"mmHg");
    document.add_record(0.0, 0.001);
    std::vector<float> samples(5000);
    for (std::size_t t = 0; t < samples.size(); ++t)
        samples[t] = static_cast<float>(std::sin(0.01 * static_cast<double>(t)));
    document.append_samples(0, 0, samples);
}

// The same cut by an event calculation of the module's framework, whose events come from its
// resumable scan: a resumed stream finds the event before its position by a backward search.
void SineForLevelCrossing(kymora::Document& document)
{
    kymora::calc::CalcRegistry::instance().register_class(LevelCrossingGuid, &LevelCrossingClass());
    Sine(document);
}

INSTANTIATE_TEST_SUITE_P(
    InterEventData, ValueStreamConformance,
    ::testing::Values(ValueStreamCase{"HostEvents", InterEventDataGUID, ClassObject,
                                      L"InterEventData(ch1, CMPeakDet(ch1, 0.5, 0))", Sine},
                      ValueStreamCase{"FrameworkEvents", InterEventDataGUID, ClassObject,
                                      L"InterEventData(ch1, LevelCrossing(ch1, 0.5))", SineForLevelCrossing}));

}  // namespace
}  // namespace tavrin_test
