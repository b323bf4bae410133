/*
 * Exercises the formula data adder on a host test object, with a SamplingSpy between the two that
 * keeps the calls made on it. The adder talks to the spy, while RecordEnd and Samples ask the
 * document directly, so the tests compare what was requested with what was stored. Failed checks
 * are compared by their report text through FailureOf. The last test covers EventEnumDataGetter by
 * itself.
 */
#include "host_process.h"

#include "host/channel_settings.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/services/document_calc.h"
#include "analysis/vsk_event_base.h"
#include "selftest/data_adder.h"
#include "selftest/event_enum_data_getter.h"
#include "selftest/host_test_object.h"
#include "selftest/unit_test_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using selftest_testing::SamplingSpy;

// A null object gives an empty pointer, and so does an interface the object refuses.
template <class I>
ComPtr<I> Query(IUnknown* object, REFIID iid)
{
    ComPtr<I> found;
    if (object != nullptr) object->QueryInterface(iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    return found;
}

// The report of the failed check that `work` throws; empty when it throws none.
std::wstring FailureOf(const std::function<void()>& work)
{
    // Only a failed check is turned into text; another kind of exception passes through and fails
    // the test in GoogleTest.
    try {
        work();
    } catch (const UnitTestException& failure) {
        return failure.text.CStr();
    }
    return L"";
}

class DataAdders : public ::testing::Test {
protected:
    DataAdders() : document(Tavrin::SelfTest::CreateHostTestObject()), spy(document.Get())
    {
        adder = ComPtr<FormulaDataAdder>(new FormulaDataAdder(&spy));
    }

    LONG RecordEnd(LONG record) const
    {
        // The end starts at 0x7FFFFFFF, so a record for which GetRecordEnd writes nothing is told
        // apart from an empty one.
        TickPosition end(0x7FFFFFFF, 0x7FFFFFFF);
        document->GetRecordEnd(record, &end);
        return end.mRecordOffset;
    }

    // The count is an upper limit. The result is cut to what Next delivered, so asking for 200
    // samples of a 100-tick record shows that there are exactly 100.
    std::vector<float> Samples(LONG channel, LONG record, ULONG count) const
    {
        ComPtr<IUnknown> stream;
        Query<IDocumentData>(document.Get(), IID_IDocumentData)
            ->OpenChannel(0, channel, CalcKindSampleSource, record, 0, CalcEndTick, stream.ReleaseAndGetAddressOf());
        std::vector<float> values(count);
        ULONG fetched = 0;
        Query<IEnumFloatEx>(stream.Get(), IID_IEnumFloatEx)->Next(count, values.data(), &fetched);
        values.resize(fetched);
        return values;
    }

    static ChannelSettingsRecord SettingsOf(const SamplingSpy::ChannelCall& call)
    {
        ChannelSettingsRecord record{};
        Query<IHostChannelSettings>(call.settings.Get(), IID_IHostChannelSettings)->GetRecord(&record);
        return record;
    }

    // The order matters: spy is built from document and adder from spy. Members are destroyed in
    // reverse, so the fixture gives up its adder while the other two still exist.
    ComPtr<IHostTestObject> document;
    SamplingSpy spy;
    ComPtr<FormulaDataAdder> adder;
};

TEST_F(DataAdders, WithoutFormulasRecordOneChannelOfConstantOneAtAThousandPerSecond)
{
    adder->AddRecord({}, 100, {}, 0.0);
    ASSERT_EQ(spy.channels.size(), 1u);
    const SamplingSpy::ChannelCall& call = spy.channels[0];
    EXPECT_EQ(call.channel, 0);
    EXPECT_EQ(call.enabled, 1);
    EXPECT_EQ(call.enabledFlag, VARIANT_TRUE);
    EXPECT_EQ(call.channelPeriod, SamplingPeriod(1, 1000));
    EXPECT_EQ(call.tickPeriod, SamplingPeriod(1, 1000));
    EXPECT_EQ(call.kind, 0x80020003u);
    // The cast picks the adder's IVazorDataSource base, whose address may differ from that of the
    // whole object.
    EXPECT_EQ(call.source, static_cast<IVazorDataSource*>(adder.Get()));
    const ChannelSettingsRecord settings = SettingsOf(call);
    EXPECT_EQ(settings.scale, 1.0);
    EXPECT_EQ(settings.offset, 0.0);
    EXPECT_EQ(settings.rangeHigh, std::numeric_limits<float>::infinity());
    EXPECT_EQ(settings.rangeLow, -std::numeric_limits<float>::infinity());
    ASSERT_EQ(spy.records.size(), 1u);
    EXPECT_EQ(spy.records[0].tickInterval, 0.001);
    // A start time of 0.0 is now on the host's clock.
    EXPECT_GT(spy.records[0].startTime, 1e9);
    EXPECT_EQ(RecordEnd(0), 100);
    EXPECT_EQ(Samples(0, 0, 200), std::vector<float>(100, 1.0f));
}

TEST_F(DataAdders, SampleEachChannelAtTheHighestRateAndBoundTheFlaggedOnes)
{
    // The first word has only its top bit set and the second has all the others, so the two
    // channels together show that the top bit alone brings the range of -10 to 10.
    adder->SetChannelFlags({0x80000000u, 0x7FFFFFFFu});
    adder->BeginRecord({L"t", L"2"}, 50, {1000.0, 100000.0}, 5.0);
    ASSERT_EQ(spy.records.size(), 1u);
    // The record ticks at the higher rate, 100000 per second. Channel 0 keeps its own period of
    // 1/1000, which is one sample every 100 ticks.
    EXPECT_EQ(spy.records[0].tickInterval, 1e-5);
    EXPECT_EQ(spy.records[0].startTime, 5.0);
    ASSERT_EQ(spy.channels.size(), 2u);
    EXPECT_EQ(spy.channels[0].channelPeriod, SamplingPeriod(1, 1000));
    EXPECT_EQ(spy.channels[0].tickPeriod, SamplingPeriod(1, 100000));
    EXPECT_EQ(spy.channels[1].channelPeriod, SamplingPeriod(1, 100000));
    const ChannelSettingsRecord bounded = SettingsOf(spy.channels[0]);
    EXPECT_EQ(bounded.rangeHigh, 10.0f);
    EXPECT_EQ(bounded.rangeLow, -10.0f);
    const ChannelSettingsRecord open = SettingsOf(spy.channels[1]);
    EXPECT_EQ(open.rangeHigh, std::numeric_limits<float>::infinity());
    // BeginRecord leaves the record open for AddTicks, so the test has to end the sampling itself.
    adder->StopSampling();
}

TEST_F(DataAdders, RefuseFormulasAndRatesThatDoNotPairBeforeTheDocumentHearsAnything)
{
    EXPECT_EQ(FailureOf([&] { adder->AddRecord({L"sin(t)"}, 100, {1000.0, 2000.0}, 0.0); }),
              L"TestDataAdder, Line 60 [mExpressions.size() == mSampleRates.size()]");
    // The sizes are compared before the first call on the document, so a refused record leaves it
    // unchanged.
    EXPECT_EQ(spy.calls, 0);
}

TEST_F(DataAdders, AddTicksUpToTheRecordsLengthAndNotAfterStopping)
{
    adder->BeginRecord({L"t * 1000"}, 150, {1000.0}, 0.0);
    // Three requests of 100 ticks meet a length of 150: the first adds 100, the second is cut to
    // 50 and the third adds nothing.
    for (LONG added : {100, 150, 150}) {
        adder->AddTicks(100);
        EXPECT_EQ(adder->TicksAdded(), added);
        EXPECT_EQ(RecordEnd(0), added);
    }
    // The third request still reaches the document, with 0 ticks.
    EXPECT_EQ(spy.ticks, (std::vector<LONG>{100, 50, 0}));
    // t counts the record's own ticks: sample i is i ms.
    const std::vector<float> samples = Samples(0, 0, 150);
    ASSERT_EQ(samples.size(), 150u);
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i], static_cast<float>(i), 1e-3) << i;
    // Stopping drops the sink, so the next AddTicks fails its check on mSink.
    adder->StopSampling();
    EXPECT_EQ(FailureOf([&] { adder->AddTicks(10); }), L"TestDataAdder, Line 487 [mSink]");
}

// A check that fails in the source's stream call, which the document makes, reaches the caller
// as it was thrown.
TEST_F(DataAdders, AFailedCheckInsideTheDocumentsCallPassesThroughIt)
{
    // Two channels are set up first. The later record has a single rate, so a request for the
    // second channel, number 1 counted from zero, is out of range.
    adder->AddRecord({L"1", L"2"}, 10, {1000.0, 1000.0}, 0.0);
    IUnknown* stream = nullptr;
    EXPECT_EQ(FailureOf([&] { adder->CreateChannelCalculation(0, 2, &stream); }),
              L"TestDataAdder, Line 109 [chan < (TChanIndex)(mSampleRates.size())]");
    // The document still samples channel 2 (ch2) from its earlier set-up.
    EXPECT_EQ(FailureOf([&] { adder->AddRecord({L"1"}, 10, {1000.0}, 0.0); }),
              L"TestDataAdder, Line 109 [chan < (TChanIndex)(mSampleRates.size())]");
    EXPECT_EQ(RecordEnd(1), 0x7FFFFFFF) << "no record was added";
}

TEST(EventEnumDataGetter, LivesOnItsOwnersStack)
{
    const ComPtr<IHostTestObject> document = Tavrin::SelfTest::CreateHostTestObject();
    ExtLib::EventEnumDataGetter getter(document.Get(), 1);
    // The count stays at 1 through AddRef and Release, because the getter belongs to the stack and
    // must not delete itself.
    EXPECT_EQ(getter.AddRef(), 1u);
    EXPECT_EQ(getter.Release(), 1u);
    EXPECT_EQ(getter.Release(), 1u);
    void* sink = nullptr;
    EXPECT_EQ(getter.QueryInterface(IID_IOnlineDataSink, &sink), S_OK);
    EXPECT_EQ(sink, static_cast<IOnlineDataSink*>(&getter));
    // CreateEnum has not been called, and the read then returns false instead of throwing.
    std::vector<VSKEventBase> none;
    EXPECT_FALSE(getter.GetRecordData<VSKEventBase>(0, none)) << "no calculation";
}

}  // namespace
