#include "analysis/calc_descriptors.h"
#include "analysis/loop_analyzer_class_object.h"
#include "analysis/parameter_selector.h"
#include "analysis/parameter_selector_descriptors.h"
#include "analysis/relation_class_objects.h"
#include "analysis/tavrin_edp_event.h"
#include "foundation/marker_nan.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/document.h"
#include "memory_sources.h"
#include "rectangle_loops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Tavrin {
namespace {

using tavrin_test::RectangleRecording;
using tavrin_test::Rectangles;
using tavrin_test::VectorEventSource;

struct Selected {
    std::int32_t tick;
    float fraction;
    double value;
};

template <class Class>
ComPtr<ICalcEnum> MakeSelector(Class& calcClass, const wchar_t* settings)
{
    ComPtr<ICalcEnum> calc;
    EXPECT_EQ(calcClass.CreateEnum(0, calc.ReleaseAndGetAddressOf()), S_OK);
    IVSKString* text = VSK::String(settings).GetInterface();
    ULONG kind = 0;
    EXPECT_EQ(calc->LoadSettings(text, &kind), S_OK);
    text->Release();
    return calc;
}

ComPtr<IEnumEventEx> Events(ICalcEnum* calc)
{
    ComPtr<IEnumEventEx> events;
    calc->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    return events;
}

std::vector<Selected> ReadAll(IEnumEventEx* events, HRESULT* result = nullptr)
{
    std::vector<Selected> buffer(64);
    ULONG count = 0;
    LONG position = 0;
    const HRESULT hr = events->Next(static_cast<ULONG>(buffer.size() * sizeof(Selected)), CalcEndTick,
                                    buffer.data(), &count, &position);
    if (result != nullptr)
        *result = hr;
    buffer.resize(count);
    return buffer;
}

std::wstring Saved(ICalcEnum* calc)
{
    IVSKString* text = nullptr;
    calc->SaveSettings(&text);
    const std::wstring saved = text->GetText();
    text->Release();
    return saved;
}

template <class Record>
std::vector<Record> ReadStream(kymora::calc::CalcDocument& engine, const std::wstring& text)
{
    const auto plan = engine.bind(text).plan;
    const auto stream = engine.open(*plan, 0);
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    std::vector<Record> records(64);
    ULONG count = 0;
    LONG position = 0;
    events->Next(static_cast<ULONG>(records.size() * sizeof(Record)), CalcEndTick, records.data(), &count, &position);
    records.resize(count);
    return records;
}

class SelectorThroughTheEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& registry = kymora::calc::CalcRegistry::instance();
        registry.register_class(TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&TavrinAnalyzerClass()));
        registry.register_class(ParameterSelectorGUID, static_cast<ICalcEnumClass2*>(&ParameterSelectorClass()));
    }

    const Rectangles rectangles{3, 20};
    kymora::Document document = RectangleRecording(rectangles);
    kymora::calc::CalcDocument engine{document};
    const std::wstring analyzer = L"TavrinAnalyzer(ch1, ch2, ch3, 0, 1)";
};

// The Calc Index table: which factors each index's value carries (P the pressure prefix
// factor, V the volume's; "/V" divides by it).
TEST_F(SelectorThroughTheEngine, EveryCalcIndexIsItsLoopParameterScaledByItsUnits)
{
    const double p = 0.001, v = 1000.0;
    struct Row {
        std::int32_t index;
        double scale;
    };
    const Row rows[] = {{1, p * v}, {2, v},  {3, v},  {4, v},  {5, v},     {6, v},  {7, v},  {8, p},
                        {9, p},     {10, p}, {11, p}, {12, p}, {13, p},    {14, 1}, {15, 1}, {16, p / v},
                        {17, p * v}, {18, p}, {19, p}, {20, v}, {21, v},   {22, p}, {23, p}, {24, v},
                        {25, v},    {29, 1}, {30, p / v}, {31, p}};
    const auto loops = ReadStream<TavrinEvent>(engine, analyzer);
    ASSERT_EQ(loops.size(), 4u);
    // Output type 0, and events all the same: the engine asks the selector what it gives.
    EXPECT_EQ(engine.bind(L"TavrinParamSelector(" + analyzer + L", 1, 1, 1)").plan->output_kind, CalcKindEventSource);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const auto selected = ReadStream<Selected>(
            engine, L"TavrinParamSelector(" + analyzer + L", " + std::to_wstring(row.index) + L", 0.001, 1000)");
        ASSERT_EQ(selected.size(), loops.size());
        for (std::size_t k = 0; k < loops.size(); ++k) {
            EXPECT_EQ(selected[k].tick, loops[k].tick);
            const double raw = loops[k].GetParameter(row.index, nullptr, nullptr, nullptr);
            if (loops[k].state == LoopTerminal)
                EXPECT_TRUE(std::isnan(selected[k].value));
            else if (std::isnan(raw))
                EXPECT_TRUE(std::isnan(selected[k].value));
            else
                EXPECT_DOUBLE_EQ(selected[k].value, raw * row.scale);
        }
    }
    // Indices without a loop parameter of their own give 0 for every beat.
    for (const wchar_t* index : {L"0", L"26", L"27", L"28", L"32", L"-5"}) {
        const auto selected = ReadStream<Selected>(engine, L"TavrinParamSelector(" + analyzer + L", " + index + L", 0.001, 1000)");
        ASSERT_EQ(selected.size(), loops.size());
        for (std::size_t k = 0; k + 1 < selected.size(); ++k)
            EXPECT_EQ(selected[k].value, 0.0) << index;
    }
}

TEST(ParameterSelectorTest, SettingsReadAndSaved)
{
    struct Case {
        const wchar_t* text;
        std::int32_t index;
        const wchar_t* saved;
    };
    const Case cases[] = {
        {L"16\t0.001\t1000", 16, L"16 0.001 1000"},
        {L"15.6", 16, L"16 1 1"},
        {L"-3\t2\t4", 0, L"0 2 4"},
        {L"1e12", 2147483647, L"2147483647 1 1"},
        {L"", 0, L"0 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ComPtr<ICalcEnum> calc = MakeSelector(ParameterSelectorClass(), c.text);
        EXPECT_EQ(Saved(calc.Get()), c.saved);
        // What is saved loads as it was.
        EXPECT_EQ(Saved(MakeSelector(ParameterSelectorClass(), c.saved).Get()), c.saved);
    }
}

TEST(ParameterSelectorTest, EachRecordAtItsRoundedPositionWithItsValue)
{
    TavrinEvent loop{};
    loop.tick = 99;
    loop.fraction = 0.7f;
    loop.pes = 120.0;
    loop.sv = 40.0;
    TavrinEvent terminal{};
    terminal.tick = 200;
    terminal.state = LoopTerminal;
    ComPtr<IUnknown> source;
    source.Attach(static_cast<IEnumEventEx*>(VectorEventSource::CreateOf(std::vector<TavrinEvent>{loop, terminal})));
    const ComPtr<ICalcEnum> calc = MakeSelector(ParameterSelectorClass(), L"16\t0.001\t1000");
    IUnknown* sources[] = {source.Get()};
    ASSERT_EQ(calc->Start(0, 1, sources, nullptr, 0.001, 0), S_OK);
    const auto selected = ReadAll(Events(calc.Get()).Get());
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].tick, 100);
    EXPECT_NEAR(selected[0].fraction, -0.3, 1e-6);
    // Ea = Pes / SV, by the pressure factor and through the volume factor.
    EXPECT_DOUBLE_EQ(selected[0].value, 120.0 / 40.0 * 0.001 / 1000.0);
    EXPECT_TRUE(std::isnan(selected[1].value));
}

TEST(ParameterSelectorTest, APressureVolumeAreaRecordWithoutItsAreaGivesNaNForEveryIndex)
{
    PVAEvent computed{};
    computed.tick = 10;
    computed.pva = 50.0;
    computed.pe = 20.0;
    computed.sw = 30.0;
    PVAEvent missing = computed;
    missing.tick = 20;
    missing.pva = missing.pe = InvalidNaN;
    struct Case {
        const wchar_t* settings;
        double value;
    };
    const Case cases[] = {{L"26\t2\t3", 50.0 * 6}, {L"27\t2\t3", 20.0 * 6}, {L"28\t2\t3", 30.0 / 50.0}, {L"14\t2\t3", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        ComPtr<IUnknown> source;
        source.Attach(static_cast<IEnumEventEx*>(VectorEventSource::CreateOf(std::vector<PVAEvent>{computed, missing})));
        const ComPtr<ICalcEnum> calc = MakeSelector(PVAParameterSelectorClass(), c.settings);
        IUnknown* sources[] = {source.Get()};
        ASSERT_EQ(calc->Start(0, 1, sources, nullptr, 0.001, 0), S_OK);
        const auto selected = ReadAll(Events(calc.Get()).Get());
        ASSERT_EQ(selected.size(), 2u);
        EXPECT_DOUBLE_EQ(selected[0].value, c.value);
        EXPECT_TRUE(IsInvalidNaN(selected[1].value));
    }
}

TEST(ParameterSelectorTest, WithoutASourceNothingIsReadAndNothingIsPretended)
{
    TavrinEvent loop{};
    loop.tick = 5;
    ComPtr<IUnknown> loops;
    loops.Attach(static_cast<IEnumEventEx*>(VectorEventSource::CreateOf(std::vector<TavrinEvent>{loop})));
    ComPtr<IUnknown> points;
    points.Attach(static_cast<IEnumEventEx*>(VectorEventSource::Create({{5, 0.0f, 1.0}})));

    const ComPtr<ICalcEnum> calc = MakeSelector(ParameterSelectorClass(), L"3");
    IUnknown* wrong[] = {points.Get()};
    EXPECT_EQ(calc->Start(0, 1, wrong, nullptr, 0.001, 0), E_INVALIDARG);
    EXPECT_EQ(calc->Start(0, 0, nullptr, nullptr, 0.001, 0), E_FAIL);
    IUnknown* right[] = {loops.Get()};
    ASSERT_EQ(calc->Start(0, 1, right, nullptr, 0.001, 0), S_OK);

    // A clone starts without a source, with the settings.
    IUnknown* copy = nullptr;
    ASSERT_EQ(calc->Clone(nullptr, &copy), S_OK);
    ComPtr<ICalcEnum> twin;
    twin.Attach(static_cast<ICalcEnum*>(copy));
    EXPECT_EQ(Saved(twin.Get()), L"3 1 1");
    const ComPtr<IEnumEventEx> events = Events(twin.Get());
    std::vector<Selected> buffer(4);
    ULONG count = 7;
    LONG position = 0;
    EXPECT_EQ(events->Next(static_cast<ULONG>(buffer.size() * sizeof(Selected)), CalcEndTick, buffer.data(),
                           &count, &position),
              E_FAIL);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(events->Find(0, 0, 0, CalcEndTick), E_FAIL);
    EXPECT_EQ(events->GetPosition(&position), E_FAIL);
    CalcStreamInfo info;
    EXPECT_EQ(events->GetTimeBase(&info), E_FAIL);
    EXPECT_EQ(twin->SetPosition(0), S_FALSE);

    // A buffer smaller than one record asks for none.
    const ComPtr<IEnumEventEx> original = Events(calc.Get());
    EXPECT_EQ(original->Next(15, CalcEndTick, buffer.data(), &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ReadAll(original.Get()).size(), 1u);
}

}  // namespace
}  // namespace Tavrin
