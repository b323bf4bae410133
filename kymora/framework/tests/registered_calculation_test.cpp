/*
 * Registers a calculation with the framework's class object registry and checks that the engine
 * can then find and run it. The single test goes in order: register, read the newest journal
 * entry, look the object up by GUID, name and alias, then evaluate an expression over a ramp of
 * samples. The calculation does no arithmetic itself; its creator hands the context to the
 * engine's sine.
 */
#include "framework_fixture.h"

#include "host/framework_interfaces.h"
#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/document.h"
#include "kymora/hostobjects/registration_journal.h"

#include <cmath>
#include <vector>

namespace kymora::framework::testing {
namespace {

// A calculation written outside the engine: the sine of its source, made by the engine's sine.
ICalcEnum* create_framework_sine(ICalcEnumClass2*, ULONG context)
{
    ICalcEnum* made = nullptr;
    const ComPtr<ICalcEnumClass2> sine = calc::CalcRegistry::instance().find(L"sin");
    // A missing sine or a failed CreateEnum gives null.
    if (!sine || FAILED(sine->CreateEnum(context, &made))) return nullptr;
    return made;
}

constexpr calc::CalcParamInfo source_param[] = {{L"Source", 0, 0, CalcKindSampleSource}};
constexpr const wchar_t* aliases[] = {L"FwSin"};
constexpr GUID FrameworkSineGuid = {0x4F1D7A22, 0x8B1E, 0x4C3A, {0xB0, 0x5D, 0x2A, 0x61, 0x9E, 0x0C, 0x7B, 0x13}};

calc::CalcClassObject& framework_sine()
{
    // Built at the first call and shared by later ones, so the test can compare found pointers
    // with the registered one, and the object outlives the test body.
    static calc::CalcClassObject object({L"FrameworkSine", L"The sine of a source.",
                                         FrameworkSineGuid, source_param, 1, aliases, 0,
                                         CalcKindSampleSource, create_framework_sine});
    return object;
}

using RegisteredCalculation = Framework;

TEST_F(RegisteredCalculation, IsFoundByTheEngineByGuidNameAndAliasAndRunsFromAnExpression)
{
    auto* registry = service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    ICalcEnumClass2* registered = &framework_sine();
    ASSERT_EQ(registry->RegisterClassObject(registered), S_OK);
    // Journalled with what the calculation reports of itself.
    const hostobjects::RegistrationEntry entry = hostobjects::registration_journal().entries().back();
    EXPECT_EQ(entry.kind, hostobjects::RegistrationKind::calculation);
    EXPECT_EQ(entry.name, L"FrameworkSine");
    EXPECT_EQ(entry.guid, FrameworkSineGuid);
    EXPECT_EQ(entry.answer, S_OK);

    const auto& engineRegistry = calc::CalcRegistry::instance();
    EXPECT_EQ(engineRegistry.find(FrameworkSineGuid).Get(), registered);
    // The object was given "FrameworkSine", so this match requires a lookup that ignores case.
    EXPECT_EQ(engineRegistry.find(L"frameworksine").Get(), registered);
    EXPECT_EQ(engineRegistry.find(L"FwSin").Get(), registered);

    Document document;
    document.add_channel(L"Pressure", L"mmHg");
    document.add_record(0.0, 0.001);
    std::vector<float> ramp(200);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.05f * static_cast<float>(i);
    document.append_samples(0, 0, ramp);

    calc::CalcDocument engine(document);
    const ComPtr<IUnknown> stream = engine.open(*engine.bind(L"FwSin(ch1)").plan, 0);
    ComPtr<IEnumFloatEx> samples;
    ASSERT_EQ(stream->QueryInterface(IID_IEnumFloatEx,
                                     reinterpret_cast<void**>(samples.ReleaseAndGetAddressOf())),
              S_OK);
    std::vector<float> values(ramp.size());
    ULONG fetched = 0;
    // SUCCEEDED also accepts S_FALSE, so the fetched count is checked separately.
    ASSERT_TRUE(SUCCEEDED(samples->Next(static_cast<ULONG>(values.size()), values.data(), &fetched)));
    ASSERT_EQ(fetched, values.size());
    // The ramp is float, the expected angle double: near the last sample, 9.95, neighbouring
    // floats lie about 9.5e-7 apart, so rounding alone can shift the angle by almost 5e-7.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], std::sin(0.05 * static_cast<double>(i)), 1e-6) << i;
}

}  // namespace
}  // namespace kymora::framework::testing
