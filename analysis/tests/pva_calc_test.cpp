#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "analysis/loop_analyzer.h"
#include "analysis/loop_analyzer_class_object.h"
#include "analysis/pva_area.h"
#include "analysis/pva_calc.h"
#include "analysis/pva_calc_descriptor.h"
#include "analysis/relation_class_objects.h"
#include "foundation/marker_nan.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/document.h"
#include "memory_sources.h"
#include "rectangle_loops.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin {
namespace {

using tavrin_test::RectangleRecording;
using tavrin_test::Rectangles;
using tavrin_test::VectorEventSource;
using tavrin_test::VectorFloatSource;

constexpr int Edge = 20;

// The rectangles' loop k as the analyzer records it.
TavrinEvent RectangleLoop(const Rectangles& r, std::size_t k)
{
    TavrinEvent loop{};
    loop.tick = loop.beatStartTick = r.ed[k];
    loop.endTick = r.ed[k + 1];
    loop.endSystolicTick = r.ed[k] + 2 * Edge;
    loop.ves = 10.0;
    loop.pes = 110.0;
    loop.ved = 30.0;
    loop.ped = 10.0;
    loop.sw = 2000.0;
    return loop;
}

std::span<const float> LoopSamples(const std::vector<float>& samples, const Rectangles& r, std::size_t k)
{
    return std::span<const float>(samples).subspan(static_cast<std::size_t>(r.ed[k]),
                                                   static_cast<std::size_t>(r.ed[k + 1] - r.ed[k]));
}

// The intersection the areas below close through, and the relations curved through it.
constexpr double VIntersect = 2.0, PIntersect = 4.0;
// P = -0.5·V² + 19.25·V - 32.5: the chord from (2, 4) to (10, 110) plus 0.5·(V - 2)(10 - V),
// which lies above the chord by ∫ 0.5·(V - 2)(10 - V) dV = 0.5 · 8³/6 = 128/3.
const std::vector<double> QuadraticEspvr = {-32.5, 19.25, -0.5};
// P = A·exp(B·V) through (2, 4) and (30, 10): the chord's 0.5·(4 + 10)·28 = 196 less the
// curve's (10 - 4)/B.
const double B = std::log(2.5) / 28.0;
const std::vector<double> ExponentialEdpvr = {4.0 * std::exp(-2.0 * B), B};
const double QuadraticGain = 128.0 / 3.0;
const double ExponentialGain = 196.0 - 6.0 / B;

// By hand: the polygon ED (30, 10), (30, 110), ES (10, 110), (2, 4) has twice its area
// 3000 + 2200 - 180 - 100 = 4920; the one of the potential energy, ES (10, 110), (2, 4),
// ED (30, 10), (10, 10), -180 - 100 + 200 + 1000 = 920.
constexpr double StraightPva = 2460.0, StraightPe = 460.0;

TEST(PvaAreaTest, AreasOfARectangularLoopAgainstTheirPolygonsByHand)
{
    const Rectangles r(1, Edge);
    const TavrinEvent loop = RectangleLoop(r, 0);
    struct Case {
        const char* name;
        PvaRelations relations;
        double pva, pe;
    };
    const Case cases[] = {
        {"linear, linear", {0, 0, PIntersect, VIntersect, {}, {}}, StraightPva, StraightPe},
        {"perpendicular, linear", {2, 0, PIntersect, VIntersect, {-22.5, 13.25, 0.0}, {}}, StraightPva, StraightPe},
        {"quadratic", {1, 0, PIntersect, VIntersect, QuadraticEspvr, {}}, StraightPva + QuadraticGain, StraightPe + QuadraticGain},
        {"exponential", {0, 1, PIntersect, VIntersect, {}, ExponentialEdpvr}, StraightPva + ExponentialGain,
         StraightPe + ExponentialGain},
        {"both", {1, 1, PIntersect, VIntersect, QuadraticEspvr, ExponentialEdpvr},
         StraightPva + QuadraticGain + ExponentialGain, StraightPe + QuadraticGain + ExponentialGain},
        // Only three terms make a curve: two are the chord.
        {"quadratic of two terms", {1, 0, PIntersect, VIntersect, {-32.5, 19.25}, {}}, StraightPva, StraightPe},
        // A flat EDPVR at 5 mmHg: the chord's 196 less the line's 5 · 28.
        {"exponential without exponent", {0, 1, PIntersect, VIntersect, {}, {5.0, 0.0}}, StraightPva + 196 - 140,
         StraightPe + 196 - 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PVAResult area{};
        ASSERT_TRUE(area.ComputeForLoop(loop, LoopSamples(r.p, r, 0), LoopSamples(r.v, r, 0),
                                        {loop.endSystolicTick, 10.0, 110.0}, c.relations));
        // Sums of a few dozen products of numbers near 100: the rounding of doubles.
        EXPECT_NEAR(area.pva, c.pva, 1e-9);
        EXPECT_NEAR(area.pe, c.pe, 1e-9);
        EXPECT_EQ(area.sw, 2000.0);
    }
}

TEST(PvaAreaTest, AnEndSystoleALoopLengthEarlierWrapsAroundTheBuffers)
{
    const Rectangles r(2, Edge);
    const TavrinEvent loop = RectangleLoop(r, 1);
    const PvaRelations relations{0, 0, PIntersect, VIntersect, {}, {}};
    PVAResult area{};
    ASSERT_TRUE(area.ComputeForLoop(loop, LoopSamples(r.p, r, 1), LoopSamples(r.v, r, 1),
                                    {loop.endSystolicTick - 4 * Edge, 10.0, 110.0}, relations));
    EXPECT_EQ(area.pva, StraightPva);
}

TEST(PvaAreaTest, ALoopThatCannotBeComputedHasNoAreaButItsStrokeWork)
{
    const Rectangles r(1, Edge);
    const auto p = LoopSamples(r.p, r, 0);
    const auto v = LoopSamples(r.v, r, 0);
    const PvaRelations relations{0, 0, PIntersect, VIntersect, {}, {}};
    struct Case {
        const char* name;
        TavrinEvent loop;
        std::span<const float> p, v;
        std::int32_t esTick;
    };
    TavrinEvent terminal = RectangleLoop(r, 0);
    terminal.state = LoopTerminal;
    TavrinEvent outside = RectangleLoop(r, 0);
    outside.edIndex = static_cast<std::int32_t>(v.size());
    TavrinEvent negative = RectangleLoop(r, 0);
    negative.edIndex = -1;
    const Case cases[] = {
        {"terminal", terminal, p, v, RectangleLoop(r, 0).endSystolicTick},
        {"no samples", RectangleLoop(r, 0), {}, {}, RectangleLoop(r, 0).endSystolicTick},
        {"fewer pressures than volumes", RectangleLoop(r, 0), p.first(3), v, RectangleLoop(r, 0).endSystolicTick},
        {"a negative end-systolic tick", RectangleLoop(r, 0), p, v, -1},
        {"end-diastole past the samples", outside, p, v, outside.endSystolicTick},
        {"end-diastole before the samples", negative, p, v, negative.endSystolicTick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PVAResult area{};
        EXPECT_FALSE(area.ComputeForLoop(c.loop, c.p, c.v, {c.esTick, 10.0, 110.0}, relations));
        EXPECT_TRUE(IsInvalidNaN(area.pva));
        EXPECT_TRUE(IsInvalidNaN(area.pe));
        EXPECT_EQ(area.sw, 2000.0);
    }
}

// An area that no heart encloses is no area: the polygon ED (30, 10), (30, 110), ES (10, 110),
// I closed through an intersection I past end-diastole, or the work of a loop run the wrong way
// round. Twice each polygon's area by the shoelace formula, by hand.
TEST(PvaAreaTest, AnAreaBelowTheLoopsOwnWorkOrOfAWrongWayLoopIsLeftEmpty)
{
    const Rectangles r(1, Edge);
    struct Case {
        const char* name;
        double vi, pi;
        double sw;
        std::optional<double> pva;
    };
    const Case cases[] = {
        // 3000 + 2200 + (10·50 − 40·110) + (40·10 − 30·50) = 200: a positive area of 100 below
        // the loop's 2000, a PE of −1900.
        {"past end-diastole, below the work", 40.0, 50.0, 2000.0, std::nullopt},
        // 3000 + 2200 + (10·200 − 60·110) + (60·10 − 30·200) = −4800.
        {"past end-diastole, negative", 60.0, 200.0, 2000.0, std::nullopt},
        // 3000 + 2200 + (10·10 − 10·110) + (10·10 − 30·10) = 4000: the area is the loop's own
        // work, PE 0 and CE 1, the least a heart can give.
        {"at the loop's corner", 10.0, 10.0, 2000.0, 2000.0},
        {"a loop run the wrong way round", VIntersect, PIntersect, -2000.0, std::nullopt},
        {"a loop of no work", VIntersect, PIntersect, 0.0, std::nullopt},
        {"a loop whose work is missing", VIntersect, PIntersect, UnsetValue, std::nullopt},
        {"the intersection of the areas above", VIntersect, PIntersect, 2000.0, StraightPva},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TavrinEvent loop = RectangleLoop(r, 0);
        loop.sw = c.sw;
        PVAResult area{};
        const bool computed = area.ComputeForLoop(loop, LoopSamples(r.p, r, 0), LoopSamples(r.v, r, 0),
                                                  {loop.endSystolicTick, 10.0, 110.0}, {0, 0, c.pi, c.vi, {}, {}});
        ASSERT_EQ(computed, c.pva.has_value());
        if (c.pva) {
            // Sums of a few dozen products of numbers near 100: the rounding of doubles.
            EXPECT_NEAR(area.pva, *c.pva, 1e-9);
            EXPECT_NEAR(area.pe, *c.pva - c.sw, 1e-9);
        } else {
            EXPECT_TRUE(IsInvalidNaN(area.pva));
            EXPECT_TRUE(IsInvalidNaN(area.pe));
        }
    }
}

// The records of an event stream, `block` per Next, until it answers other than S_OK or
// `reads` calls have been made.
template <class Record>
std::vector<Record> AllRecords(IEnumEventEx& events, std::size_t block, int reads)
{
    std::vector<Record> all;
    std::vector<Record> buffer(block);
    for (int read = 0; read < reads; ++read) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr = events.Next(static_cast<ULONG>(buffer.size() * sizeof(Record)), CalcEndTick,
                                       buffer.data(), &count, &position);
        all.insert(all.end(), buffer.begin(), buffer.begin() + count);
        if (hr != S_OK)
            break;
    }
    return all;
}

// One PvaCalc over memory sources: loop records, pressure, volume.
class PvaCalc {
public:
    explicit PvaCalc(const std::wstring& settings)
    {
        EXPECT_EQ(PvaCalcClass().CreateEnum(0, calc_.ReleaseAndGetAddressOf()), S_OK);
        IVSKString* text = VSK::String(settings.c_str()).GetInterface();
        ULONG kind = 0;
        EXPECT_EQ(calc_->LoadSettings(text, &kind), S_OK);
        text->Release();
        calc_->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events_.ReleaseAndGetAddressOf()));
    }

    HRESULT Start(const std::vector<IUnknown*>& sources)
    {
        const HRESULT hr =
            calc_->Start(0, static_cast<ULONG>(sources.size()), sources.data(), nullptr, 0.001, 0);
        calc_->SetPosition(0);
        return hr;
    }

    std::vector<PVAEvent> All() { return AllRecords<PVAEvent>(*events_.Get(), 3, 100); }

    std::wstring Saved()
    {
        IVSKString* text = nullptr;
        calc_->SaveSettings(&text);
        const std::wstring saved = text->GetText();
        text->Release();
        return saved;
    }

private:
    ComPtr<ICalcEnum> calc_;
    ComPtr<IEnumEventEx> events_;
};

struct LoopSources {
    ComPtr<IUnknown> loops, pressure, volume;

    LoopSources(const std::vector<TavrinEvent>& records, const Rectangles& r)
    {
        loops.Attach(static_cast<IEnumEventEx*>(VectorEventSource::CreateOf(records)));
        pressure.Attach(static_cast<IEnumFloatEx*>(VectorFloatSource::Create(r.p)));
        volume.Attach(static_cast<IEnumFloatEx*>(VectorFloatSource::Create(r.v)));
    }
    std::vector<IUnknown*> All() const { return {loops.Get(), pressure.Get(), volume.Get()}; }
};

TEST(PvaCalcTest, OneRecordPerLoopWithItsArea_NoneForTheTerminalRecord)
{
    const Rectangles r(3, Edge);
    std::vector<TavrinEvent> records = {RectangleLoop(r, 0), RectangleLoop(r, 1), RectangleLoop(r, 2)};
    // A loop said to run past the samples cannot be computed: its record comes without values,
    // so that the area records keep the loops' indices.
    records[1].endTick = static_cast<std::int32_t>(r.p.size()) + 10;
    TavrinEvent terminal{};
    terminal.tick = terminal.beatStartTick = r.ed[3];
    terminal.state = LoopTerminal;
    records.push_back(terminal);
    LoopSources sources(records, r);

    PvaCalc calc(L"0\t0\t0\t4\t2\t0\t0\t0\t0\t0");
    ASSERT_EQ(calc.Start(sources.All()), S_OK);
    const auto areas = calc.All();
    ASSERT_EQ(areas.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(areas[k].tick, r.ed[k]);
        EXPECT_EQ(areas[k].sw, 2000.0);
    }
    EXPECT_NEAR(areas[0].pva, StraightPva, 1e-9);
    EXPECT_NEAR(areas[0].pe, StraightPe, 1e-9);
    EXPECT_TRUE(IsInvalidNaN(areas[1].pva));
    EXPECT_TRUE(IsInvalidNaN(areas[1].pe));
    EXPECT_NEAR(areas[2].pva, StraightPva, 1e-9);
}

TEST(PvaCalcTest, AnEspvrTypeOutsideZeroToThreeGivesNoEvents)
{
    const Rectangles r(2, Edge);
    LoopSources sources({RectangleLoop(r, 0), RectangleLoop(r, 1)}, r);
    for (const wchar_t* settings : {L"0\t-1\t0\t0\t0\t0\t0\t0\t0", L"0\t4\t0\t4\t2\t0\t0\t0\t0\t0"}) {
        PvaCalc calc(settings);
        ASSERT_EQ(calc.Start(sources.All()), S_OK);
        EXPECT_TRUE(calc.All().empty()) << std::wstring(settings).size();
    }
}

TEST(PvaCalcTest, EventsOfAnotherSizeThanALoopRecordAreRefused)
{
    const Rectangles r(1, Edge);
    ComPtr<IUnknown> points;
    points.Attach(static_cast<IEnumEventEx*>(VectorEventSource::Create({{r.ed[0], 0.0f, 1.0}})));
    LoopSources sources({RectangleLoop(r, 0)}, r);
    PvaCalc calc(L"0\t0\t0\t4\t2\t0\t0\t0\t0\t0");
    EXPECT_EQ(calc.Start({points.Get(), sources.pressure.Get(), sources.volume.Get()}), E_INVALIDARG);
    EXPECT_TRUE(calc.All().empty());
}

TEST(PvaCalcTest, TheSavedSettingsReadBackExactly)
{
    const std::wstring text = L"0\t1\t1\t0.30000000000000004\t123.456789012345\t-32.5\t19.25\t-0.5\t"
                              L"3.9685026299204984\t0.03272468098993563\t1\t250\t2\t1000";
    PvaCalc calc(text);
    const std::wstring saved = calc.Saved();
    EXPECT_EQ(saved, text);
    EXPECT_EQ(PvaCalc(saved).Saved(), saved);
    // The inert placeholder's short list of terms saves as nine numbers.
    EXPECT_EQ(PvaCalc(L"0\t-1\t0\t0\t0\t0\t0\t0\t0").Saved(),
              L"0\t-1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t2147483647\t2147483647");
}

// The engine runs the analyzer on the recording and the area calculation on its loops.
TEST(PvaCalcTest, ThroughTheEngineOnTheAnalyzersLoops)
{
    auto& registry = kymora::calc::CalcRegistry::instance();
    registry.register_class(TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&TavrinAnalyzerClass()));
    registry.register_class(PvaCalcGUID, static_cast<ICalcEnumClass2*>(&PvaCalcClass()));

    const Rectangles r(4, Edge);
    kymora::Document document = RectangleRecording(r);
    kymora::calc::CalcDocument engine(document);
    const auto plan = engine.bind(L"PVACalc(TavrinAnalyzer(ch1, ch2, ch3, 0, 1), ch1, ch2, 0, 0, 4, 2, 0, 0, 0, 0, 0)").plan;
    const auto stream = engine.open(*plan, 0);
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    std::vector<PVAEvent> areas(16);
    ULONG count = 0;
    LONG position = 0;
    events->Next(static_cast<ULONG>(areas.size() * sizeof(PVAEvent)), CalcEndTick, areas.data(), &count, &position);
    ASSERT_EQ(count, 4u);
    for (ULONG k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(areas[k].tick, r.ed[k]);
        EXPECT_NEAR(areas[k].pva, StraightPva, 1e-9);
        EXPECT_NEAR(areas[k].pe, StraightPe, 1e-3);
    }
}

// All the records of an event stream, read in blocks of 64.
template <class Record>
std::vector<Record> AllRecords(IUnknown* stream)
{
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    return AllRecords<Record>(*events.Get(), 64, 100000);
}

// The host builds the area's loop source as an analyzer of its own: that one fits no tau, which
// no area reads, and the areas stay, byte for byte, those of loops with their tau fitted.
TEST(PvaCalcTest, ItsOwnAnalyzerFitsNoTauAndTheAreasStayTheSame)
{
    auto& registry = kymora::calc::CalcRegistry::instance();
    registry.register_class(PVEdpDetGUID, &PVEdpDetClass());
    registry.register_class(TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&TavrinAnalyzerClass()));
    simulator::SimulationOptions options;
    options.duration = 3.0;
    options.pressure_noise = 0.2;
    kymora::Document document = simulator::recording_document(simulator::simulate(options));
    kymora::calc::CalcDocument engine(document);
    const wchar_t* analyzer =
        L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, 2147483647, 2147483647), 0, 0)";
    const auto open = [&](const std::wstring& text) { return engine.open(*engine.bind(text).plan, 0); };

    const auto fitted = AllRecords<TavrinEvent>(open(analyzer).Get());
    ASSERT_GE(fitted.size(), 20u);
    ASSERT_TRUE(std::any_of(fitted.begin(), fitted.end(), [](const TavrinEvent& loop) { return std::isfinite(loop.tau); }));
    ComPtr<IUnknown> records;
    records.Attach(static_cast<IEnumEventEx*>(VectorEventSource::CreateOf(fitted)));
    const wchar_t* relations = L"0\t0\t0\t4\t2\t0\t0\t0\t0\t0";
    PvaCalc reference(relations);
    ASSERT_EQ(reference.Start({records.Get(), open(L"ch1").Get(), open(L"ch2").Get()}), S_OK);
    const auto expected = reference.All();

    const ComPtr<IUnknown> own = open(analyzer);
    PvaCalc area(relations);
    ASSERT_EQ(area.Start({own.Get(), open(L"ch1").Get(), open(L"ch2").Get()}), S_OK);
    const auto areas = area.All();
    ASSERT_EQ(areas.size(), expected.size());
    EXPECT_EQ(std::memcmp(areas.data(), expected.data(), areas.size() * sizeof(PVAEvent)), 0);

    ComPtr<ICalcEnum> ownCalculation;
    own->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(ownCalculation.ReleaseAndGetAddressOf()));
    ownCalculation->SetPosition(0);
    const auto spared = AllRecords<TavrinEvent>(own.Get());
    ASSERT_EQ(spared.size(), fitted.size());
    for (const TavrinEvent& loop : spared)
        if (loop.state != LoopTerminal) {
            EXPECT_TRUE(IsInvalidNaN(loop.tau)) << loop.tick;
        }
}

}  // namespace
}  // namespace Tavrin
