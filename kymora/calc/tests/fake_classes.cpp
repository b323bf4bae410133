/*
 * Registers a set of fake class objects with a registry, so that names, aliases, parameter kinds
 * and source counts can be looked up while creating a calculation yields null. The constructor
 * describes each class through add, which builds the descriptor and class object and keeps them in
 * fakes_. The destructor revokes them by class id, so the registry has to outlive this object.
 */
#include "fake_classes.h"

namespace kymora::calc::testing {

namespace {

constexpr ULONG sample = CalcKindSampleSource;
constexpr ULONG event = CalcKindEventSource;

// Event calculations pass the event kind for their numbers as well, so kind alone does not tell a
// number from an event source. What does is the source count given to add: the first parameters up
// to that count are sources.
CalcParamInfo number(const wchar_t* name, ULONG kind = CalcKindNumber)
{
    return {name, DBL_EPSILON, DBL_MAX, kind};
}

// Ids differ only in their first field, so they are distinct within one FakeClasses but repeat in
// a second one.
GUID guid_of(std::size_t n)
{
    return GUID{0x7E570000u + static_cast<DWORD>(n), 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
}

}  // namespace

FakeClasses::FakeClasses(CalcRegistry& registry) : registry_(registry)
{
    const CalcParamInfo limits[] = {number(L"LimitStart Record", event), number(L"LimitStart Tick", event),
                                    number(L"LimitEnd Record", event), number(L"LimitEnd Tick", event)};
    add(L"PVEdpDet",
        {{L"Tick Source", 0, 0, sample}, {L"EDP Event Source", 0, 0, event}, number(L"Minimum Peak Height", event),
         limits[0], limits[1], limits[2], limits[3]},
        2, CalcOutputEvents, {L"PVEdpDetector"});
    add(L"PVEcgEdpDet", {{L"ECG Event Source", 0, 0, event}, limits[0], limits[1], limits[2], limits[3]}, 1,
        CalcOutputEvents, {L"PVEcgEdpDetector"});
    add(L"TavrinAnalyzer",
        {{L"Tick Source", 0, 0, sample}, {L"Tick Source", 0, 0, sample}, {L"EDP Event Source", 0, 0, event},
         number(L"TauType", event), number(L"StrokeVolumeMode", event), limits[0], limits[1], limits[2], limits[3],
         number(L"End Systolic Detection Mode", event), number(L"Ejection Fraction Method", event)},
        3, CalcOutputEvents);
    std::vector<CalcParamInfo> pva{{L"Events", 0, 0, event}, {L"P", 0, 0, sample}, {L"V", 0, 0, sample}};
    // Nine numbers after the three sources, twelve parameters in all.
    for (int i = 0; i < 9; ++i) pva.push_back(number(L"Term", event));
    add(L"PvaCalc", pva, 3, CalcOutputEvents, {L"PvaDetector"});
    // Declares a range of 0 to 6 for its number, which the tests pass with 3 and overstep with 99.
    add(L"PSineFit", {{L"Tick Source", 0, 0, sample}, {L"EDP Event Source", 0, 0, event}, {L"Output type", 0, 6, 0}},
        2, 0, {L"PSinFit"});
    add(L"CMPeakDet", {{L"Source", 0, 0, sample}, number(L"Height"), number(L"Period"), number(L"Width")}, 1,
        CalcOutputEvents);
    // The tests expect the binder to turn the operators + - * / into calculations of these names.
    for (const wchar_t* name : {L"add", L"subtract", L"multiply", L"divide"})
        add(name, {{L"a", 0, 0, sample}, {L"b", 0, 0, sample}}, 2, 0);
    add(L"negate", {{L"a", 0, 0, sample}}, 1, 0);
    add(L"sin", {{L"a", 0, 0, sample}}, 1, 0);
    add(L"constant", {number(L"Value")}, 0, 0);
    add(L"random", {}, 0, 0);
}

FakeClasses::~FakeClasses()
{
    for (const auto& fake : fakes_)
        registry_.revoke_class(fake->object->descriptor().clsid);
}

void FakeClasses::add(const wchar_t* name, std::vector<CalcParamInfo> params, ULONG sources, ULONG output,
                      std::vector<const wchar_t*> aliases)
{
    // Allocated on its own, so the address of its vectors does not change when fakes_ grows.
    auto fake = std::make_unique<Fake>();
    fake->params = std::move(params);
    fake->aliases = std::move(aliases);
    // Built from the vectors inside the Fake, as the arguments were emptied by the moves above.
    // fakes_.size() is read before the push below, so the first class gets number 0.
    const CalcDescriptor descriptor{name, L"", guid_of(fakes_.size()), fake->params, sources, fake->aliases,
                                    output, CalcKindEventSource,
                                    [](ICalcEnumClass2*, ULONG) -> ICalcEnum* { return nullptr; }};
    fake->object = std::make_unique<CalcClassObject>(descriptor);
    registry_.register_class(descriptor.clsid, static_cast<ICalcEnumClass2*>(fake->object.get()));
    fakes_.push_back(std::move(fake));
}

}  // namespace kymora::calc::testing
