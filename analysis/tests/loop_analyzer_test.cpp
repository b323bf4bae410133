/*
 * Runs the loop analyzer over in-memory pressure, volume and end-diastolic event sources and
 * compares its records with values worked out from rectangular loops. A test builds Sources, gives
 * an Analyzer its settings text, calls Start and then drains it with Next or All; the online tests
 * raise the sources' available counts between reads. A synthetic recording at the end puts the
 * same class through the shared conformance suite, this time from a formula.
 */
#include "analysis/loop_analyzer.h"

#include "analysis/calc_descriptors.h"
#include "analysis/calc_enum_class.h"
#include "analysis/detector_class_objects.h"
#include "event_calc_conformance.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_registry.h"
#include "memory_sources.h"
#include "rectangle_loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Tavrin {
namespace {

using tavrin_test::VectorEventSource;
using tavrin_test::VectorFloatSource;
using tavrin_test::Rectangles;

constexpr double Dt = 0.001;

// Outside the module's registration list, as a test calculation is.
CalcEnums::CalcEnumNumericParamsClass<TavrinAnalyzerEnum>& TavrinAnalyzerClass()
{
    // Built on the first call and shared by every Analyzer and by the conformance case.
    static CalcEnums::CalcEnumNumericParamsClass<TavrinAnalyzerEnum> object(TavrinAnalyzerDescriptor);
    return object;
}

// One analyzer over memory sources; the sources a test leaves out are not given.
class Analyzer {
public:
    // The settings have to be loaded before Start. Events are read through a second interface of
    // the same object, so calc_ and events_ share one state.
    explicit Analyzer(const wchar_t* settings)
    {
        EXPECT_EQ(TavrinAnalyzerClass().CreateEnum(0, calc_.ReleaseAndGetAddressOf()), S_OK);
        IVSKString* text = VSK::String(settings).GetInterface();
        ULONG kind = 0;
        EXPECT_EQ(calc_->LoadSettings(text, &kind), S_OK);
        // The reference from GetInterface is given back here, once the settings have been loaded.
        text->Release();
        calc_->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events_.ReleaseAndGetAddressOf()));
    }

    // The position in the list tells the analyzer what a source is: pressure, volume, then events.
    // A shorter list leaves out the last ones, and a null leaves out one in the middle.
    void Start(const std::vector<IUnknown*>& sources, ULONG flags = 0)
    {
        EXPECT_EQ(calc_->Start(0, static_cast<ULONG>(sources.size()), sources.data(), nullptr, Dt, flags), S_OK);
        calc_->SetPosition(0);
    }

    // What one Next up to the end gives.
    std::vector<TavrinEvent> Next(HRESULT* result = nullptr)
    {
        std::vector<TavrinEvent> buffer(64);
        ULONG count = 0;
        LONG position = 0;
        // The capacity goes in as bytes but the count comes back in records, so the buffer is cut
        // to count without a division.
        const HRESULT hr = events_->Next(static_cast<ULONG>(buffer.size() * sizeof(TavrinEvent)), EEH3::EndTick,
                                         buffer.data(), &count, &position);
        if (result != nullptr)
            *result = hr;
        buffer.resize(count);
        return buffer;
    }

    std::vector<TavrinEvent> All()
    {
        std::vector<TavrinEvent> all;
        // The bound makes an analyzer that returns S_OK for ever fail a size check instead of
        // hanging the test run.
        for (int guard = 0; guard < 1000; ++guard) {
            HRESULT hr = S_OK;
            const auto got = Next(&hr);
            // Records are taken before the result is looked at, since the call that reports the
            // end may still deliver some.
            all.insert(all.end(), got.begin(), got.end());
            if (hr != S_OK)
                break;
        }
        return all;
    }

    LONG Position() const
    {
        LONG position = 0;
        events_->GetPosition(&position);
        return position;
    }
    ICalcEnum* calc() const { return calc_.Get(); }

private:
    ComPtr<ICalcEnum> calc_;
    ComPtr<IEnumEventEx> events_;
};

// Gives each event the pressure at its tick as its value. Ticks must be valid indices into the
// pressure; their order and any duplicates are kept, which the test of repeated events relies on.
std::vector<VSKEventBase> EdEvents(const std::vector<LONG>& ticks, const std::vector<float>& pressure)
{
    std::vector<VSKEventBase> events;
    for (LONG tick : ticks)
        events.push_back(VSKEventBase{tick, 0.0f, pressure[static_cast<std::size_t>(tick)]});
    return events;
}

// Holds one reference to each source until the test ends. The members stay open so that a test can
// change available and growing while an analyzer is reading.
struct Sources {
    VectorFloatSource* p;
    VectorFloatSource* v;
    VectorEventSource* e;

    Sources(const std::vector<float>& pressure, const std::vector<float>& volume, std::vector<VSKEventBase> events)
        : p(VectorFloatSource::Create(pressure)), v(VectorFloatSource::Create(volume)),
          e(VectorEventSource::Create(std::move(events)))
    {
    }
    ~Sources()
    {
        p->Release();
        v->Release();
        e->Release();
    }
    // The order is the analyzer's source order. The pointers are borrowed and add no reference.
    std::vector<IUnknown*> All() const { return {p, v, e}; }
};

TEST(LoopAnalyzerTest, EachCycleBetweenEndDiastolicEventsBecomesOneLoopThenOneTerminalRecord)
{
    // Three beats have four end-diastolic events, the last one only closing the third cycle. With
    // 20 samples an edge a beat is 80 samples, and contraction and ejection together end 40
    // samples in.
    const Rectangles r(3, 20);
    Sources sources(r.p, r.v, EdEvents(r.ed, r.p));
    // The second field is the tau type, where 3 fits no tau; the third is the stroke volume mode,
    // where 1 takes Vmax - Vmin; the next four are the limits.
    Analyzer analyzer(L"0\t3\t1\t-1\t-1\t-1\t-1");
    analyzer.Start(sources.All());
    const auto loops = analyzer.All();
    ASSERT_EQ(loops.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TavrinEvent& loop = loops[k];
        EXPECT_EQ(loop.tick, r.ed[k]);
        EXPECT_EQ(loop.beatStartTick, r.ed[k]);
        EXPECT_EQ(loop.state, LoopIncluded);
        EXPECT_EQ(loop.endTick, r.ed[k + 1]);
        // 80 samples of 1 ms: 750 per minute; the area is 100 mmHg x 20 uL.
        EXPECT_DOUBLE_EQ(loop.hr, 750.0);
        EXPECT_NEAR(loop.sw, 2000.0, 1e-3);
        EXPECT_DOUBLE_EQ(loop.sv, 20.0);
        EXPECT_DOUBLE_EQ(loop.ped, 10.0);
        EXPECT_DOUBLE_EQ(loop.value, loop.ped);
        // The largest P/V: the ejection's end, the corner at 10 uL, 110 mmHg.
        EXPECT_EQ(loop.endSystolicTick, r.ed[k] + 40);
        EXPECT_DOUBLE_EQ(loop.pes, 110.0);
        EXPECT_DOUBLE_EQ(loop.ves, 10.0);
        EXPECT_EQ(loop.edIndex, 0);
    }
    const TavrinEvent& terminal = loops.back();
    EXPECT_EQ(terminal.state, LoopTerminal);
    EXPECT_EQ(terminal.tick, r.ed.back());
    EXPECT_EQ(terminal.beatStartTick, r.ed.back());
    // The terminal record only marks the last event, so a measured parameter reads as NaN.
    EXPECT_TRUE(std::isnan(terminal.GetParameter(1, nullptr, nullptr, nullptr)));
    EXPECT_EQ(analyzer.Position(), EEH3::EndTick);
}

TEST(LoopAnalyzerTest, ASingleEndDiastolicEventGivesOnlyTheTerminalRecord)
{
    const Rectangles r(1, 20);
    // The second event of the beat is held back, so the one cycle that was opened is never closed.
    Sources sources(r.p, r.v, EdEvents({r.ed[0]}, r.p));
    Analyzer analyzer(L"0\t3\t1\t-1\t-1\t-1\t-1");
    analyzer.Start(sources.All());
    const auto loops = analyzer.All();
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].state, LoopTerminal);
    EXPECT_EQ(loops[0].tick, r.ed[0]);
    EXPECT_EQ(loops[0].beatStartTick, r.ed[0]);
}

// An end-diastolic event at or before the cycle's start would size the cycle at zero or less:
// it is passed over and the cycle runs to the next event after its start.
TEST(LoopAnalyzerTest, AnEndEventAtOrBeforeTheCycleStartIsPassedOver)
{
    const Rectangles r(2, 20);
    // The repeated first event would close a cycle of zero length. Passing over it leaves two
    // loops and the terminal record, three in all.
    auto events = EdEvents({r.ed[0], r.ed[0], r.ed[1], r.ed[2]}, r.p);
    Sources sources(r.p, r.v, events);
    Analyzer analyzer(L"0\t3\t1\t-1\t-1\t-1\t-1");
    analyzer.Start(sources.All());
    const auto loops = analyzer.All();
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(loops[0].tick, r.ed[0]);
    EXPECT_EQ(loops[0].endTick, r.ed[1]);
    EXPECT_NEAR(loops[0].sw, 2000.0, 1e-3);
    EXPECT_EQ(loops[1].tick, r.ed[1]);
    EXPECT_EQ(loops[2].state, LoopTerminal);
}

// Without its end-diastolic source the analyzer has no cycles to cut: it is finished, and does
// not take the pressure samples for events.
TEST(LoopAnalyzerTest, WithoutAnEventSourceItIsFinished)
{
    const Rectangles r(3, 20);
    Sources sources(r.p, r.v, {});
    Analyzer analyzer(L"0\t3\t1\t-1\t-1\t-1\t-1");
    // The list stops after the volume, so there is no third source and the first Next already
    // returns S_FALSE.
    analyzer.Start({sources.p, sources.v});
    HRESULT hr = S_OK;
    EXPECT_TRUE(analyzer.Next(&hr).empty());
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(analyzer.Position(), EEH3::EndTick);
}

TEST(LoopAnalyzerTest, WithoutAVolumeSourceThePressureStandsInForIt)
{
    const Rectangles r(2, 20);
    Sources sources(r.p, r.v, EdEvents(r.ed, r.p));
    Analyzer analyzer(L"0\t3\t1\t-1\t-1\t-1\t-1");
    // Pressure alone also lacks the events, so this analyzer gives nothing.
    analyzer.Start({sources.p});
    EXPECT_TRUE(analyzer.All().empty());

    Analyzer withNull(L"0\t3\t1\t-1\t-1\t-1\t-1");
    // The null keeps the events in third place. Vmax then reads 110, the pressure's peak, where
    // the real volume would give 30; Vmin is 10 in either signal.
    withNull.Start({sources.p, nullptr, sources.e});
    const auto loops = withNull.All();
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_DOUBLE_EQ(loops[0].vmax, 110.0);
    EXPECT_DOUBLE_EQ(loops[0].vmin, 10.0);
}

TEST(LoopAnalyzerTest, SettingsCarryTheMethodsAndLimitsAndMissingMethodsReadZero)
{
    // Nearly all limits and methods differ from their defaults, so a field dropped or moved on the
    // way would show in the saved text.
    Analyzer analyzer(L"7\t2\t1\t0\t5\t0\t400\t1\t0");
    ComPtr<IVSKString> saved;
    ASSERT_EQ(analyzer.calc()->SaveSettings(saved.ReleaseAndGetAddressOf()), S_OK);
    const VSK::String text = VSK::String::FromValue(saved.Get());
    EXPECT_EQ(std::wstring(text.CStr()), L"7\t2\t1\t0\t5\t0\t400\t1\t0");

    // Only TauType given: the rest of the methods are 0, the limits none.
    Analyzer shorter(L"0\t2");
    // Missing start limits are saved as 0 and missing end limits as 2147483647, the largest LONG.
    ASSERT_EQ(shorter.calc()->SaveSettings(saved.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(std::wstring(VSK::String::FromValue(saved.Get()).CStr()),
              L"0\t2\t0\t0\t0\t2147483647\t2147483647\t0\t0");
}

TEST(LoopAnalyzerTest, TheMethodsReachThePerLoopComputation)
{
    const Rectangles r(2, 20);
    Sources sources(r.p, r.v, EdEvents(r.ed, r.p));
    // Stroke volume mode 0 with ejection fraction by the end-diastolic volume.
    Analyzer analyzer(L"0\t3\t0\t-1\t-1\t-1\t-1\t0\t1");
    analyzer.Start(sources.All());
    const auto loops = analyzer.All();
    ASSERT_EQ(loops.size(), 3u);
    // Around dP/dt max (the contraction side at 30 uL) and over relaxation (at 10 uL).
    EXPECT_DOUBLE_EQ(loops[0].edvAvg, 30.0);
    EXPECT_DOUBLE_EQ(loops[0].esvAvg, 10.0);
    EXPECT_DOUBLE_EQ(loops[0].ef, 20.0 / 30.0 * 100.0);
    EXPECT_TRUE(std::isnan(loops[0].tau));
}

// While sampling, a cycle is emitted only once both signals have reached its end.
TEST(LoopAnalyzerTest, OnlineACycleWaitsForBothSignalsToReachItsEnd)
{
    const Rectangles r(3, 20);
    Sources sources(r.p, r.v, EdEvents(r.ed, r.p));
    sources.p->growing = sources.v->growing = true;
    Analyzer analyzer(L"0\t3\t1\t-1\t-1\t-1\t-1");
    analyzer.Start(sources.All(), CalcStartOnline);

    // Available counts the samples delivered so far; here both signals stop short of the first
    // cycle's end.
    sources.p->available = sources.v->available = r.ed[1] - 1;
    EXPECT_TRUE(analyzer.Next().empty());
    // Pressure now reaches the end, but volume is still one sample behind, so the cycle is held
    // back.
    sources.p->available = r.ed[1];
    EXPECT_TRUE(analyzer.Next().empty());
    // Both signals pass the end of the second cycle, and one Next gives the two waiting loops. The
    // third cycle is still incomplete.
    sources.v->available = r.ed[2] + 3;
    sources.p->available = r.ed[2] + 3;
    const auto first = analyzer.Next();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].tick, r.ed[0]);
    EXPECT_EQ(first[1].tick, r.ed[1]);

    sources.p->available = sources.v->available = static_cast<LONG>(r.p.size());
    // Once the sources stop growing, the last loop and the terminal record can follow.
    sources.p->growing = sources.v->growing = false;
    const auto rest = analyzer.All();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].tick, r.ed[2]);
    EXPECT_NEAR(rest[0].sw, 2000.0, 1e-3);
    EXPECT_EQ(rest[1].state, LoopTerminal);
}

// Cycles cut from sources read in blocks that straddle the cycles and arrive at different
// paces for pressure and volume, so that the two cursors' buffers end at different ticks:
// every loop has the rectangle's values.
TEST(LoopAnalyzerTest, CyclesAcrossReadBlocksOfPressureAndVolumeThatDoNotLineUp)
{
    const Rectangles r(40, 20);
    Sources sources(r.p, r.v, EdEvents(r.ed, r.p));
    sources.p->growing = sources.v->growing = true;
    Analyzer analyzer(L"0\t3\t1\t-1\t-1\t-1\t-1");
    analyzer.Start(sources.All(), CalcStartOnline);
    const auto size = static_cast<LONG>(r.p.size());
    std::vector<TavrinEvent> loops;
    for (LONG p = 0, v = 0; p < size || v < size;) {
        // Neither step is a multiple of the 80-sample beat, so the block ends wander through the
        // cycles. The clamp to size lets volume finish first while pressure catches up.
        p = std::min(p + 333, size);
        v = std::min(v + 517, size);
        sources.p->available = p;
        sources.v->available = v;
        const auto got = analyzer.Next();
        loops.insert(loops.end(), got.begin(), got.end());
    }
    // Loops already given out are not repeated: this last read adds only what was pending, and 40
    // loops and one terminal record make 41.
    sources.p->growing = sources.v->growing = false;
    const auto rest = analyzer.All();
    loops.insert(loops.end(), rest.begin(), rest.end());
    ASSERT_EQ(loops.size(), 41u);
    for (std::size_t k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(loops[k].tick, r.ed[k]);
        EXPECT_EQ(loops[k].endTick, r.ed[k + 1]);
        EXPECT_NEAR(loops[k].sw, 2000.0, 1e-3);
        EXPECT_DOUBLE_EQ(loops[k].sv, 20.0);
        EXPECT_EQ(loops[k].endSystolicTick, r.ed[k] + 40);
        EXPECT_DOUBLE_EQ(loops[k].pes, 110.0);
        EXPECT_DOUBLE_EQ(loops[k].ves, 10.0);
    }
    EXPECT_EQ(loops.back().state, LoopTerminal);
}

// Beats of 250 ms over three and a half chunks of the state cache, with a clear upstroke for
// the end-diastole detector.
void BeatRecording(kymora::Document& document)
{
    // The conformance formula names PVEdpDet, so its class must be in the registry by the time
    // that text is bound.
    kymora::calc::CalcRegistry::instance().register_class(PVEdpDetGUID, &PVEdpDetClass());
    document.add_channel(L"Pressure", L"mmHg");
    document.add_channel(L"Volume", L"uL");
    document.add_record(0.0, Dt);
    const std::size_t length = 350000;
    std::vector<float> p(length), v(length);
    const double pi = std::acos(-1.0);
    for (std::size_t i = 0; i < length; ++i) {
        // The shift by 100 starts the recording in filling, so the first upstroke begins at sample
        // 150, where k wraps to 0, and not at the recording's edge.
        const std::size_t k = (i + 100) % 250;
        const double kd = static_cast<double>(k);
        // Pressure rises from 9 to 100 at k = 50 and falls back, then drops to 6 and climbs slowly
        // to 9 for the next beat.
        p[i] = static_cast<float>(k < 100 ? 9.0 + 91.0 * std::pow(std::sin(pi * kd / 100.0), 2.0)
                                          : 6.0 + 3.0 * (kd - 100.0) / 150.0);
        // Volume falls from 35 to 15 during the pressure wave and refills in a straight line, with
        // no jump at k = 100 or at the wrap.
        v[i] = static_cast<float>(k < 100 ? 35.0 - 20.0 * std::sin(pi * static_cast<double>(k) / 200.0)
                                          : 15.0 + 20.0 * static_cast<double>(k - 100) / 150.0);
    }
    // Channels count from 0 here and from 1 in the formula, where these two are ch1 and ch2.
    document.append_samples(0, 0, p);
    document.append_samples(0, 1, v);
}

// The case below takes this function's address, so listing the case does not itself build the
// class object.
IUnknown* AnalyzerObject() { return &TavrinAnalyzerClass(); }

}  // namespace
}  // namespace Tavrin

namespace tavrin_test {
namespace {

// The nested PVEdpDet call fills the third source place, so the end-diastolic events are detected
// from ch1 here and not supplied by hand.
INSTANTIATE_TEST_SUITE_P(TavrinAnalyzer, EventCalcConformance,
                         ::testing::Values(EventCalcCase{
                             "TavrinAnalyzer", Tavrin::TavrinAnalyzerGUID, Tavrin::AnalyzerObject,
                             L"TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20), 3, 1, -1, -1, -1, -1)",
                             Tavrin::BeatRecording}));

}  // namespace
}  // namespace tavrin_test
