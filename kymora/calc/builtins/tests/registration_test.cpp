/*
 * Looks the built-in calculations up in the registry, by name and in one case by class id, and
 * checks what their descriptors say of themselves. The descriptor cases compare the reported
 * counts of parameters and sources and the output type with a table, then probe which kinds of
 * source each input accepts.
 */
#include "calc_test_support.h"

#include "kymora/calc/calc_registry.h"

namespace kymora::calc {
namespace {

// The engine's library registers the built-ins when it loads, as any calculation registers.
TEST(BuiltinRegistration, TheEngineFindsEveryBuiltIn)
{
    auto& registry = CalcRegistry::instance();
    for (const wchar_t* name : {L"sin", L"threshold", L"random", L"shift", L"SGDeriv", L"add",
                                L"subtract", L"multiply", L"divide", L"negate", L"constant",
                                L"cmpeakdet"})
        EXPECT_TRUE(registry.find(std::wstring_view(name))) << ::testing::PrintToString(std::wstring(name));
    const auto filter = registry.find(DerivativeFilterClsid);
    ASSERT_TRUE(filter);
    IVSKString* name = nullptr;
    ASSERT_EQ(filter->GetName(&name), S_OK);
    EXPECT_EQ(string_text(name), L"SGDeriv");
    // GetName hands its caller a reference, so the test has to give it back.
    name->Release();
}

struct OutputCase {
    const wchar_t* name;
    ULONG parameters;
    ULONG sources;
    ULONG output_type;
};

class BuiltinDescriptors : public ::testing::TestWithParam<OutputCase> {};

TEST_P(BuiltinDescriptors, DescribeTheirParameters)
{
    const auto& c = GetParam();
    const auto info = test_support::query<ICalcNumericParamsFuncClass>(
        test_support::builtin(c.name), IID_ICalcNumericParamsFuncClass);
    // output starts at 1 so that a call which left it unwritten would fail the cases that expect
    // 0.
    ULONG id = 0, parameters = 0, sources = 0, output = 1, source_type = 0;
    ASSERT_EQ(info->GetFuncInfo(nullptr, &id, &parameters, &sources, &output, &source_type), S_OK);
    EXPECT_EQ(parameters, c.parameters);
    EXPECT_EQ(sources, c.sources);
    EXPECT_EQ(output, c.output_type);
    for (ULONG s = 0; s < c.sources; ++s) {
        EXPECT_EQ(info->CheckSourceKind(s, CalcKindSampleSource), S_OK);
        EXPECT_EQ(info->CheckSourceKind(s, CalcKindEventSource), S_FALSE);
    }
    // Valid source indices end at sources - 1. The count itself is an invalid argument, unlike a
    // wrong kind at a valid index, which is S_FALSE; for random and constant even index 0 is
    // refused.
    EXPECT_EQ(info->CheckSourceKind(c.sources, CalcKindSampleSource), E_INVALIDARG);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, BuiltinDescriptors,
    ::testing::Values(OutputCase{L"CMPeakDet", 4, 1, CalcOutputEvents},
                      OutputCase{L"SGDeriv", 4, 1, 0}, OutputCase{L"shift", 2, 1, 0},
                      OutputCase{L"threshold", 2, 1, 0}, OutputCase{L"random", 0, 0, 0},
                      OutputCase{L"divide", 2, 2, 0}, OutputCase{L"constant", 1, 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace kymora::calc
