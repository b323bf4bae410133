/*
 * Tests the engine beneath the document interface: binding an expression to a plan, opening the
 * plan as a stream, and keeping virtual channels that read each other consistent. The probe
 * classes record what the engine hands them, so the tests can check settings, sources and the
 * order of starting as well as the results. Plans are cached for each virtual channel, and a
 * changed expression has to reach the channels that depend on it. The last test covers a stream
 * that fills in just part of its information.
 */
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/expression_error.h"
#include "kymora/document.h"

#include "fake_classes.h"
#include "probe_calculation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kymora::calc {
namespace {

// Matches the 16 bytes of an event in the stream (4 + 4 + 8, without padding), since Next writes
// straight into an array of these.
struct Event16 {
    std::int32_t tick;
    float fraction;
    double value;
};

template <class T>
ComPtr<T> query_interface(IUnknown* object, const IID& iid)
{
    ComPtr<T> result;
    // A null object gives a null result, so a failed open can be passed in directly.
    if (object) object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()));
    return result;
}

// Collects the events of a stream to its end and leaves the last answer in the second parameter,
// where S_FALSE means a normal end.
std::vector<Event16> all_events(IUnknown* stream, HRESULT& last)
{
    auto events = query_interface<IEnumEventEx>(stream, IID_IEnumEventEx);
    std::vector<Event16> out;
    // Room for just three events, so ten of them need several calls and the stream must carry on
    // where it stopped.
    Event16 buffer[3];
    for (int guard = 0; guard < 1000; ++guard) {
        ULONG count = 0;
        LONG position = 0;
        last = events->Next(sizeof buffer, CalcEndTick, buffer, &count, &position);
        // Appended before the answer is looked at, as the final call may still bring events.
        out.insert(out.end(), buffer, buffer + count);
        if (last != S_OK) break;
    }
    return out;
}

class Engine : public ::testing::Test {
protected:
    Engine()
    {
        document.add_channel(L"Pressure", L"mmHg");
        document.add_record(0.0, 0.001);
        std::vector<float> ramp(1000);
        // Each sample equals its tick, so the value expected at an event can be worked out from
        // its position.
        for (int i = 0; i < 1000; ++i) ramp[i] = static_cast<float>(i);
        document.append_samples(0, 0, ramp);
        registry.register_class(probe::EveryGuid, probe::every_class());
        registry.register_class(probe::ScaleAtGuid, probe::scale_at_class());
        // The record of observations is shared by the tests, so what an earlier one left must be
        // cleared.
        probe::observed() = {};
    }

    CalcRegistry registry;
    testing::FakeClasses fakes{registry};
    Document document;
    CalcDocument engine{document, registry};
};

// The probe classes know nothing of the engine: they see a sample source, an event source
// (another calculation) and their numbers only through the calculation interfaces.
TEST_F(Engine, RunsACalculationWrittenAgainstTheInterfacesWithNumericSampleAndEventArguments)
{
    // The events come at ticks 0, 100, up to 900. Scaled by 2.5, the sample at tick 300 gives 750.
    const auto plan = engine.bind(L"ScaleAt(ch1, Every(ch1, 100), 2.5)").plan;
    const ComPtr<IUnknown> stream = engine.open(*plan, 0);
    HRESULT last = S_OK;
    const auto events = all_events(stream.Get(), last);
    EXPECT_EQ(last, S_FALSE);
    ASSERT_EQ(events.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(events[k].tick, 100 * k);
        EXPECT_EQ(events[k].value, 2.5 * 100 * k);
    }
    // The outer calculation takes its settings, then its sources are made and started, then it.
    EXPECT_EQ(probe::observed().settings, (std::vector<std::wstring>{L"0\t2.5", L"0\t100"}));
    // The inner calculation, with one source, is seen before the outer one with two, while the
    // settings above arrive in the opposite order.
    EXPECT_EQ(probe::observed().source_counts, (std::vector<ULONG>{1, 2}));
    EXPECT_EQ(probe::observed().tick_periods, (std::vector<double>{0.001, 0.001}));
    EXPECT_EQ(probe::observed().records, (std::vector<LONG>{0, 0}));
}

TEST_F(Engine, GivesMissingSourcesAsNullEntries)
{
    const auto plan = engine.bind(L"ScaleAt(ch1)").plan;
    EXPECT_THROW(engine.open(*plan, 0), std::runtime_error);  // the probe refuses to start
    // Two sources are counted although the expression gives one: the absent one keeps its place.
    EXPECT_EQ(probe::observed().source_counts, (std::vector<ULONG>{2}));
}

TEST_F(Engine, VirtualChannelsReadEachOtherAndRefuseCycles)
{
    const std::size_t peaks = engine.create_virtual_channel();
    const std::size_t scaled = engine.create_virtual_channel();
    EXPECT_EQ(engine.virtual_channel_name(peaks), L"vch1");
    EXPECT_EQ(engine.virtual_channel_name(scaled), L"vch2");
    // The same name in other letters finds the existing channel and makes no third one.
    EXPECT_EQ(engine.create_virtual_channel(L"VCH2"), scaled);

    engine.set_expression(peaks, L"Every(ch1, 250)");
    engine.set_expression(scaled, L"ScaleAt(ch1, vch1, 2)");
    // Recorded and virtual channels are reported apart, as the expression reads one of each.
    EXPECT_EQ(engine.channel_dependencies(scaled), std::vector<int>{0});
    EXPECT_EQ(engine.virtual_channel_dependencies(scaled), std::vector<std::size_t>{peaks});

    HRESULT last = S_OK;
    auto events = all_events(engine.open(*engine.virtual_channel_plan(scaled), 0).Get(), last);
    ASSERT_EQ(events.size(), 4u);
    // 1000 ticks at every 250 give 0, 250, 500 and 750; the sample at the last is 750, doubled.
    EXPECT_EQ(events[3].value, 2 * 750.0);

    // A new expression for vch1 reaches vch2 on its next use.
    engine.set_expression(peaks, L"Every(ch1, 500)");
    events = all_events(engine.open(*engine.virtual_channel_plan(scaled), 0).Get(), last);
    EXPECT_EQ(events.size(), 2u);

    // The first expression reads its own channel. The second closes a circle through vch2, which
    // already reads vch1.
    const struct {
        std::size_t channel;
        const wchar_t* text;
    } cycles[] = {{peaks, L"Every(vch1, 3)"}, {peaks, L"ScaleAt(ch1, vch2, 1)"}};
    for (const auto& c : cycles) {
        try {
            engine.set_expression(c.channel, c.text);
            ADD_FAILURE() << "accepted a cycle";
        } catch (const ExpressionError& error) {
            EXPECT_NE(error.message().find(L"cycle"), std::wstring::npos);
        }
        // The check comes before anything is replaced, so the old expression is still in force.
        EXPECT_EQ(engine.virtual_channel_expression(peaks), L"Every(ch1, 500)");
    }
}

TEST_F(Engine, DropsTheCachedPlansOfDependentsWhenAnExpressionChanges)
{
    const std::size_t source = engine.create_virtual_channel();
    const std::size_t sine = engine.create_virtual_channel();
    engine.set_expression(source, L"ch1");
    engine.set_expression(sine, L"sin(vch1)");
    const auto before = engine.virtual_channel_plan(sine);
    // Without a change in between, the second request returns the very same plan.
    EXPECT_EQ(engine.virtual_channel_plan(sine), before);

    engine.set_expression(source, L"ch1 * 2");
    const auto after = engine.virtual_channel_plan(sine);
    EXPECT_NE(after, before);
    // The plan of vch1 sits inside the plan of vch2 as its source, so the product must show up
    // there.
    EXPECT_EQ(after->sources[0]->name, L"multiply");

    // Now an event source: sin(vch1) no longer binds, and says why.
    engine.set_expression(source, L"Every(ch1, 10)");
    // The change itself is accepted; the error appears when the dependent channel is next asked
    // for its plan, and it names that channel.
    try {
        engine.virtual_channel_plan(sine);
        ADD_FAILURE() << "a stale plan was used";
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error.message(), L"vch2 no longer binds: sin: parameter 1 expects a sample source");
    }
}

TEST_F(Engine, RefusesAVirtualChannelNamedLikeARecordedOne)
{
    EXPECT_THROW(engine.create_virtual_channel(L"ch1"), std::invalid_argument);
    const std::size_t unnamed = engine.create_virtual_channel();
    // A channel without an expression has nothing to bind, so asking for its plan throws.
    EXPECT_THROW(engine.virtual_channel_plan(unnamed), ExpressionError);
}

// Stream information is 24 bytes, but some streams write only the first 16.
class HalfStreamInfo final : public IEnumFloatEx {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IEnumFloatEx || iid == IID_IUnknown ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Clone(IEnumFloatEx**) override { return E_NOTIMPL; }
    HRESULT Skip(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetPosition(LONG*) override { return E_NOTIMPL; }
    HRESULT GetStatus(WORD*) override { return E_NOTIMPL; }
    HRESULT GetStreamInfo(CalcStreamInfo* info) override
    {
        // Two 64-bit values make 16 bytes; the last field is deliberately left untouched.
        const std::int64_t pair[2] = {1, 1};
        std::memcpy(static_cast<void*>(info), pair, sizeof pair);
        return S_OK;
    }
    HRESULT Next(ULONG, float*, ULONG*) override { return E_NOTIMPL; }
};

TEST(StreamInfo, IsPresetSoThatAShortAnswerLeavesNoGarbage)
{
    HalfStreamInfo source;
    // The 0 can come from nowhere but the preset made before the stream was asked.
    EXPECT_EQ(stream_info(&source), (CalcStreamInfo{1, 1, 0}));
}

}  // namespace
}  // namespace kymora::calc
