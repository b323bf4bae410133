// The host's test document as the self-tests meet it: made by the test-document class, recorded
// into through its sampling link, asked for record ends and its own position numbering, and the
// channel-calculation class's formulas evaluated with its engine.

#include "host/channel_settings.h"
#include "host/data_document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/host_test_object.h"
#include "host/sampling_link.h"
#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/document_data.h"
#include "kymora/document.h"
#include "kymora/hostobjects/calculated_channel.h"
#include "kymora/hostobjects/channel_settings_object.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/test_document_class.h"
#include "kymora/hostobjects/value_pair_message.h"
#include "kymora/services/online_data.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

// The leading fields of an event record as the engine writes it. The order and sizes must match
// the engine's, because the bytes are copied straight in; a record may be longer than this head.
struct EventHead {
    LONG tick;
    float fraction;
    double value;
};

// Gives an empty pointer when the object is null or lacks the interface, so a test can use the
// result as a yes or no.
template <class I>
ComPtr<I> Query(IUnknown* object, REFIID iid)
{
    ComPtr<I> found;
    if (object != nullptr) object->QueryInterface(iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    return found;
}

// Samples channel * 1000 + tick, without end.
class CountingStream final : public IEnumFloatEx {
public:
    explicit CountingStream(LONG channel) : channel_(channel) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IEnumFloatEx ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The count starts at 0, so whoever creates a stream has to add the first reference before
    // handing it out. A Release without one would wrap the unsigned count instead of deleting the
    // stream.
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Clone(IEnumFloatEx**) override { return E_NOTIMPL; }
    HRESULT Skip(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetPosition(LONG* position) override
    {
        *position = position_;
        return S_OK;
    }
    HRESULT GetStatus(WORD*) override { return E_NOTIMPL; }
    HRESULT GetStreamInfo(CalcStreamInfo*) override { return E_NOTIMPL; }
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override
    {
        // The position is kept between calls, so the values do not depend on how the reads are
        // split: channel 2 read as 7, 0 and 5 samples gives 2000 to 2006, nothing, then 2007 to
        // 2011.
        for (ULONG i = 0; i < count; ++i) buffer[i] = static_cast<float>(channel_ * 1000 + position_++);
        *fetched = count;
        return S_OK;
    }

private:
    LONG channel_;
    LONG position_ = 0;
    ULONG references_ = 0;
};

// A data source whose channels count; the channels it refuses answer E_FAIL.
class CountingSource final : public IVazorDataSource {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IVazorDataSource ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    // The source is a member of the fixture, so its count is constant and Release frees nothing.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Reserved3(ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT CreateChannelCalculation(ULONG, LONG channel, IUnknown** samples) override
    {
        // The request is noted before the refusal is decided, so a refused channel shows up in the
        // log as well.
        asked.push_back(channel);
        if (channel == refused) return E_FAIL;
        *samples = new CountingStream(channel);
        (*samples)->AddRef();
        return S_OK;
    }
    HRESULT Reserved5(ULONG, ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT Reserved6(LONGLONG*) override { return E_NOTIMPL; }
    HRESULT GetRecordTicks(LONGLONG*) override { return E_NOTIMPL; }

    std::vector<LONG> asked;
    // No channel has the number -1, so nothing is refused until a test sets this.
    LONG refused = -1;
};

// Notes what sampling tells the document's sinks.
class SinkLog final : public IOnlineDataSink {
public:
    // Every query is refused, even for IUnknown: the log is added to the document directly as a
    // sink and is not looked up by interface.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Answers success without filling in the outputs, so a caller sees whatever it had put there.
    HRESULT GetSinkInfo(ULONG*, WORD*) override { return S_OK; }
    HRESULT SamplingStarted(ULONG) override { return Note(L"started"); }
    HRESULT BlockStarted(LONG record, LONG, LONGLONG, LONGLONG, LONGLONG, LONG, LONG, LONG, WORD) override
    {
        return Note(L"record " + std::to_wstring(record));
    }
    HRESULT NewData(ULONG) override { return Note(L"data"); }
    HRESULT BlockEnded(LONG record, LONG position) override
    {
        // Both numbers go into the text: a first record of 12 ticks is logged as "ended 0 at 12".
        return Note(L"ended " + std::to_wstring(record) + L" at " + std::to_wstring(position));
    }
    HRESULT SamplingStopped(WORD) override { return Note(L"stopped"); }
    HRESULT Reserved9(ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved10(ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved11(ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved12(ULONG) override { return S_OK; }
    HRESULT GetValue(ULONG*) override { return S_OK; }
    HRESULT GetPosition(LONG, LONG, LONG, LONG, LONG*) override { return S_OK; }

    std::vector<std::wstring> heard;

private:
    // Returns S_OK so that each callback can log and answer in one statement.
    HRESULT Note(std::wstring what)
    {
        heard.push_back(std::move(what));
        return S_OK;
    }
};

class TestDocument : public ::testing::Test {
protected:
    TestDocument()
    {
        IUnknown* made = nullptr;
        EXPECT_EQ(test_document_class().CreateInstance(nullptr, IID_IHostTestObject, reinterpret_cast<void**>(&made)),
                  S_OK);
        // Takes over the reference CreateInstance gave without adding another, so made must not be
        // released as well. The plain cast holds because made was asked for as IHostTestObject.
        object.Attach(static_cast<IHostTestObject*>(made));
        // The reference Query returns is gone at the end of this statement. The raw pointer stays
        // valid because object holds the document.
        host = dynamic_cast<HostDocument*>(Query<IDataDocument>(made, IID_IDataDocument).Get());
        // The link is asked for from the document's sampling part, not from the test object
        // itself.
        link = Query<ISamplingLink>(Query<IUnknown>(made, IID_IDocumentSampling).Get(), IID_ISamplingLink);
        host->online().AddSink(&sinks);
    }
    // The sink log is destroyed before the document is let go, so it has to be taken off here,
    // while both still exist.
    ~TestDocument() override { host->online().RemoveSink(&sinks); }

    // Channel settings of the unit, as the object factory makes them.
    static ComPtr<IUnknown> Settings(const wchar_t* unit)
    {
        // The tests vary the unit alone; the other settings are the same for every channel.
        ComPtr<IUnknown> settings;
        make_channel_settings(ChannelSettingsRecord{1.0, 0.0, 10.0f, -10.0f, 2, 1, 0}, unit,
                              settings.ReleaseAndGetAddressOf());
        return settings;
    }
    // By default the channel's period equals the document tick of 1/1000, which the link requires.
    // A test passes another period to see it refused. The temporary settings object lives until
    // the call returns.
    HRESULT SetChannel(LONG channel, bool sampled, const wchar_t* unit = L"V", SamplingPeriod period = {1, 1000})
    {
        const SamplingPeriod tick(1, 1000);
        return link->SetChannel(channel, sampled ? 1 : 0, sampled ? VARIANT_TRUE : VARIANT_FALSE,
                                Settings(unit).Get(), period, &tick, SamplingChannelKind, &source);
    }
    LONG RecordEnd(LONG record)
    {
        // Starts from a value no test record reaches, so a call that fails without writing cannot
        // pass for a record length.
        TickPosition end(0x7FFFFFFF, 0x7FFFFFFF);
        object->GetRecordEnd(record, &end);
        return end.mRecordOffset;
    }

    ComPtr<IHostTestObject> object;
    HostDocument* host = nullptr;
    ComPtr<ISamplingLink> link;
    CountingSource source;
    SinkLog sinks;
};

TEST_F(TestDocument, EachInstanceIsANewEmptyDocument)
{
    EXPECT_EQ(host->document().channel_count(), 0u);
    EXPECT_EQ(host->document().record_count(), 0u);
    // A new document's engine starts from seed 0, so one test's random numbers do not hang on
    // another's.
    EXPECT_EQ(host->engine().seed(), 0u);
    IUnknown* second = nullptr;
    ASSERT_EQ(test_document_class().CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&second)), S_OK);
    // Two COM objects are told apart by their IUnknown pointers, so both sides are asked for that
    // interface before they are compared.
    EXPECT_NE(Query<IUnknown>(object.Get(), IID_IUnknown).Get(), second);
    second->Release();
    IUnknown* aggregated = nullptr;
    // A non-null outer object asks for aggregation, which the class refuses; the result pointer
    // stays null.
    EXPECT_EQ(test_document_class().CreateInstance(object.Get(), IID_IUnknown, reinterpret_cast<void**>(&aggregated)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aggregated, nullptr);
    // Its parts answer as the document.
    EXPECT_EQ(Query<IUnknown>(link.Get(), IID_IUnknown).Get(), Query<IUnknown>(object.Get(), IID_IUnknown).Get());
    EXPECT_TRUE(Query<IHostTestObject>(link.Get(), IID_IHostTestObject));
}

TEST_F(TestDocument, RecordsWhatItsSourceGivesTickByTick)
{
    ASSERT_EQ(SetChannel(0, true, L"mmHg"), S_OK);
    // Channel 2 is set before channel 1, so the channels need not be set in order. Channel 1 is
    // set but not sampled, to show below that it gets no data.
    ASSERT_EQ(SetChannel(2, true), S_OK);
    ASSERT_EQ(SetChannel(1, false), S_OK);
    ASSERT_EQ(host->document().channel_count(), 3u);
    // The default names count from 1, so channel 0 is "ch1". The formulas in the later tests rely
    // on this.
    EXPECT_EQ(host->document().channel(0).name(), L"ch1");
    EXPECT_EQ(host->document().channel(0).unit(), L"mmHg");
    EXPECT_EQ(SetChannel(0, true, L"V", {1, 500}), E_INVALIDARG) << "every channel at the tick rate";

    BSTR reason = nullptr;
    VARIANT_BOOL can = VARIANT_FALSE;
    ASSERT_EQ(link->CanSample(&reason, &can), S_OK);
    EXPECT_EQ(can, VARIANT_TRUE);
    ASSERT_EQ(link->BeginSampling(0), S_OK);
    ASSERT_EQ(link->StartRecord(0, &source, 0.001, 20.0, 0.0, 0, 0, 0, VARIANT_TRUE), S_OK);
    // The source is asked for the sampled channels alone, so channel 1 is missing.
    EXPECT_EQ(source.asked, (std::vector<LONG>{0, 2}));
    EXPECT_TRUE(host->document().record(0).growing());
    // A second record cannot open while one is growing. The sink log at the end shows a single
    // record start.
    EXPECT_EQ(link->StartRecord(0, &source, 0.001, 20.0, 0.0, 0, 0, 0, VARIANT_TRUE), E_UNEXPECTED);
    ASSERT_EQ(link->CanSample(&reason, &can), S_OK);
    EXPECT_EQ(can, VARIANT_FALSE);
    // A refusal comes with a text that the caller owns and frees.
    EXPECT_NE(reason, nullptr);
    SysFreeString(reason);
    EXPECT_EQ(SetChannel(3, true), E_UNEXPECTED) << "channels are set up between records";

    // The counts are new ticks, not totals: 7 + 0 + 5 makes the record end at 12. The empty batch
    // is accepted and still reaches the sinks, hence three "data" entries.
    for (LONG count : {7, 0, 5}) EXPECT_EQ(link->TicksAvailable(count), S_OK);
    EXPECT_EQ(RecordEnd(0), 12);
    std::vector<float> samples(12);
    host->document().record(0).channel(2).samples.read(0, samples);
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(samples[i], 2000.0f + static_cast<float>(i));
    // The channel that is not sampled has no ticks, though the record is 12 long.
    EXPECT_EQ(host->document().record(0).tick_count(1), 0);
    // Starts at 7 so that the 0 checked below must have been written by EndRecord.
    ULONG word = 7;
    ASSERT_EQ(link->EndRecord(0, &word), S_OK);
    EXPECT_EQ(word, 0u);
    EXPECT_FALSE(host->document().record(0).growing());
    EXPECT_EQ(host->document().record(0).start_time(), 20.0);
    // Ticks are refused once the record has ended, even though sampling itself goes on until
    // EndSampling.
    EXPECT_EQ(link->TicksAvailable(1), E_UNEXPECTED);
    ASSERT_EQ(link->EndSampling(VARIANT_TRUE), S_OK);
    EXPECT_EQ(sinks.heard, (std::vector<std::wstring>{L"started", L"record 0", L"data", L"data", L"data",
                                                       L"ended 0 at 12", L"stopped"}));
}

TEST_F(TestDocument, ASourceThatCannotGiveAChannelOpensNoRecord)
{
    ASSERT_EQ(SetChannel(0, true), S_OK);
    ASSERT_EQ(SetChannel(1, true), S_OK);
    // Channel 0 is granted and channel 1 refused, so the start fails halfway. No record may be
    // left behind and no sink may have heard of one.
    source.refused = 1;
    EXPECT_EQ(link->StartRecord(0, &source, 0.001, 0.0, 0.0, 0, 0, 0, VARIANT_TRUE), E_FAIL);
    EXPECT_EQ(host->document().record_count(), 0u);
    EXPECT_EQ(link->StartRecord(0, nullptr, 0.001, 0.0, 0.0, 0, 0, 0, VARIANT_TRUE), E_POINTER);
    // The third argument is the length of a tick, and 0 is refused.
    EXPECT_EQ(link->StartRecord(0, &source, 0.0, 0.0, 0.0, 0, 0, 0, VARIANT_TRUE), E_INVALIDARG);
    EXPECT_TRUE(sinks.heard.empty());
}

// The self-tests name a channel in a virtual channel before any data: the document takes the
// expression once sampling gives it the channel.
TEST_F(TestDocument, AVirtualChannelNamingAChannelToComeTakesItsExpressionOnceItComes)
{
    auto data = Query<IDocumentData>(object.Get(), IID_IDocumentData);
    CalcChannelRef channel;
    // The reference returned carries the channel's index and kind, and GetItem needs both to find
    // the same channel again.
    ASSERT_EQ(data->CreateChannel(0, 0, nullptr, nullptr, &channel), S_OK);
    ComPtr<IUnknown> item;
    ASSERT_EQ(host->GetItem(static_cast<LONG>(channel.index), channel.kind, item.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IValuePairMessage> message;
    create_value_pair_message(0x00420001, IID_IValuePairMessage, reinterpret_cast<void**>(message.ReleaseAndGetAddressOf()));
    ComPtr<IVSKString> first, second;
    // make_string returns a string that already carries a reference, so it is attached rather than
    // assigned, which would add a second one.
    first.Attach(calc::make_string(L"ch1 * 2"));
    second.Attach(calc::make_string(L""));
    message->SetStrings(first.Get(), second.Get());
    // The text is refused because no channel is called "ch1" yet, but it is not forgotten: the
    // expression reads as empty until the channel exists.
    EXPECT_EQ(Query<IDataSource>(item.Get(), IID_IDataSource)->SetObject(message.Get()), E_INVALIDARG);
    EXPECT_EQ(host->engine().virtual_channel_expression(0), L"");
    // Making channel 0 creates "ch1", and the waiting text is taken up without a second SetObject.
    // The refusal noted earlier is cleared with it.
    ASSERT_EQ(SetChannel(0, true), S_OK);
    EXPECT_EQ(host->engine().virtual_channel_expression(0), L"ch1 * 2");
    EXPECT_EQ(host->refusal(0), nullptr);
}

TEST_F(TestDocument, NumbersPositionsAcrossItsRecords)
{
    ASSERT_EQ(SetChannel(0, true), S_OK);
    // The empty middle record shows how the numbering treats a record without ticks. Records can
    // be started here without BeginSampling.
    for (LONG ticks : {100, 0, 50}) {
        ASSERT_EQ(link->StartRecord(0, &source, 0.001, 0.0, 0.0, 0, 0, 0, VARIANT_TRUE), S_OK);
        link->TicksAvailable(ticks);
        link->EndRecord(0, nullptr);
    }
    EXPECT_EQ(RecordEnd(0), 100);
    EXPECT_EQ(RecordEnd(1), 0);
    EXPECT_EQ(RecordEnd(2), 50);
    // Holds record 5 and offset 6; the failed call must leave them as they are.
    TickPosition untouched(5, 6);
    EXPECT_EQ(object->GetRecordEnd(3, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched.mRecordOffset, 6);

    // An index is the lengths of the earlier records plus the tick: record 2, tick 49 is 100 + 0 +
    // 49 = 149. The end of record 0 has the same index as the start of record 2, so 100 comes back
    // as {2, 0}, past the empty record 1. A tick beyond the last record is not cut off: 160 comes
    // back as {2, 60}.
    const struct {
        LONG record, tick;
        LONG index;
        TickPosition back;
    } cases[] = {
        {0, 0, 0, {0, 0}},       {0, 99, 99, {0, 99}},   {0, 100, 100, {2, 0}},
        {2, 0, 100, {2, 0}},     {2, 49, 149, {2, 49}},  {2, 60, 160, {2, 60}},
    };
    for (const auto& c : cases) {
        LONG index[2] = {-1, -1};
        // The tick comes before the record here, whereas TickPosition holds the record first.
        ASSERT_EQ(object->PositionToIndex(c.tick, c.record, index), S_OK);
        EXPECT_EQ(index[0], c.index);
        // The call fills two values, and the second has to be written as 0; it was set to -1
        // before.
        EXPECT_EQ(index[1], 0);
        TickPosition position(-1, -1);
        ASSERT_EQ(object->IndexToPosition(index[0], &position), S_OK);
        EXPECT_EQ(position.mRecord, c.back.mRecord) << c.index;
        EXPECT_EQ(position.mRecordOffset, c.back.mRecordOffset) << c.index;
    }
    LONG index[2] = {7, 7};
    EXPECT_EQ(object->PositionToIndex(0, 3, index), E_INVALIDARG);
    TickPosition position(8, 9);
    // A negative index is refused, and the position keeps the 8 and 9 it was given.
    EXPECT_EQ(object->IndexToPosition(-1, &position), E_INVALIDARG);
    EXPECT_EQ(position.mRecordOffset, 9);
}

// The channel-calculation class's calculation: the expression its settings give.
class ChannelFormulas : public ::testing::Test {
protected:
    ChannelFormulas() : data(std::make_shared<Document>())
    {
        data->add_channel(L"Pressure", L"mmHg");
        data->add_record(0.0, 0.001);
        std::vector<float> samples(1000);
        // One sample of 10 in every hundred, at ticks 50, 150 and so on up to 950, over a flat 0.
        // The ten peaks stand at known ticks for the event test.
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i % 100 == 50 ? 10.0f : 0.0f;
        data->append_samples(0, 0, samples);
        host = HostDocument::create(data);
    }

    // The formula is returned even when its text was refused; a test that cares passes loaded to
    // get the answer of LoadSettings.
    ComPtr<ICalcEnum> Formula(const wchar_t* text, ULONG context, HRESULT* loaded = nullptr)
    {
        ComPtr<ICalcEnum> formula;
        EXPECT_EQ(calculated_channel_class().CreateEnum(context, formula.ReleaseAndGetAddressOf()), S_OK);
        IVSKString* settings = calc::make_string(text);
        ULONG kind = 0;
        const HRESULT answer = formula->LoadSettings(settings, &kind);
        // This drops the reference from make_string. The formula is used after this point, so it
        // must not depend on the caller keeping the string.
        settings->Release();
        if (loaded != nullptr) *loaded = answer;
        return formula;
    }

    std::shared_ptr<Document> data;
    ComPtr<HostDocument> host;
};

TEST_F(ChannelFormulas, GenerateSamplesAtTheirOwnIntervalWithoutEnd)
{
    // No text is the constant 0, whatever the context.
    for (const auto& [text, context, value] : {std::tuple{L"", ULONG{0}, std::function<double(int)>([](int) { return 0.0; })},
                                               std::tuple{L"sin(30*t)", host->engine().context(),
                                                          std::function<double(int)>([](int i) {
                                                              // The time is rounded to float before the sine is
                                                              // taken, as the engine does; a time kept in double
                                                              // could differ by more than the tolerance.
                                                              return std::sin(30 * static_cast<float>(i * 0.01));
                                                          })}}) {
        const ComPtr<ICalcEnum> formula = Formula(text, context);
        // A formula offers either samples or events, and the interface it lacks shows which kind
        // it is.
        EXPECT_FALSE(Query<IEnumEventEx>(formula.Get(), IID_IEnumEventEx));
        // Record 0 lasts a second; at 10 ms a tick the formula goes on past it.
        ASSERT_EQ(formula->Start(0, 0, nullptr, nullptr, 0.01, 0), S_OK);
        // Tick 150 at 0.01 is 1.5 s, half a second past the end of record 0. The hundred values
        // read run from there to 2.49 s.
        ASSERT_EQ(formula->SetPosition(150), S_OK);
        const auto samples = Query<IEnumFloatEx>(formula.Get(), IID_IEnumFloatEx);
        std::vector<float> values(100);
        ULONG fetched = 0;
        ASSERT_EQ(samples->Next(100, values.data(), &fetched), S_OK);
        ASSERT_EQ(fetched, 100u);
        // The engine reckons in floats: 30 t is within 1e-5 of its value for t below 2.5 s.
        for (int i = 0; i < 100; ++i) EXPECT_NEAR(values[i], value(150 + i), 1e-5) << i;
    }
}

TEST_F(ChannelFormulas, ReadEventsOverTheRecordStartNames)
{
    const ComPtr<ICalcEnum> formula = Formula(L"cmpeakdet(ch1, 5, 0)", host->engine().context());
    ASSERT_FALSE(Query<IEnumFloatEx>(formula.Get(), IID_IEnumFloatEx));
    ASSERT_EQ(formula->Start(0, 0, nullptr, nullptr, 0.001, 0), S_OK);
    // Starting at tick 120 leaves out the peak at 50, so the first event expected is the one at
    // 150.
    ASSERT_EQ(formula->SetPosition(120), S_OK);
    const auto events = Query<IEnumEventEx>(formula.Get(), IID_IEnumEventEx);
    ULONG size = 0;
    ASSERT_EQ(events->GetRecordSize(&size), S_OK);
    // Room for 20 records, more than the nine expected. Next is given the size in bytes, not in
    // records.
    std::vector<std::byte> buffer(20 * size);
    std::vector<LONG> ticks;
    // The count starts at 1 to enter the loop, and a read that returns no events ends it, so the
    // events may come in one batch or several.
    for (ULONG count = 1; count > 0;) {
        LONG position = 0;
        events->Next(static_cast<ULONG>(buffer.size()), CalcEndTick, buffer.data(), &count, &position);
        for (ULONG i = 0; i < count; ++i) {
            EventHead head;
            // Records lie size bytes apart, and the head is copied out because a byte buffer
            // promises no alignment for its double.
            std::memcpy(&head, buffer.data() + i * size, sizeof head);
            ticks.push_back(head.tick);
        }
    }
    EXPECT_EQ(ticks, (std::vector<LONG>{150, 250, 350, 450, 550, 650, 750, 850, 950}));
}

TEST_F(ChannelFormulas, RefuseATextTheEngineRefusesOrThatHasNoDocument)
{
    HRESULT loaded = S_OK;
    const ComPtr<ICalcEnum> formula = Formula(L"sin(30*t)", host->engine().context());
    IVSKString* refused = calc::make_string(L"nothing(ch1)");
    ULONG kind = 0;
    // A refused text leaves the earlier one in place, which SaveSettings shows below.
    EXPECT_EQ(formula->LoadSettings(refused, &kind), E_INVALIDARG);
    refused->Release();
    IVSKString* kept = nullptr;
    ASSERT_EQ(formula->SaveSettings(&kept), S_OK);
    EXPECT_EQ(std::wstring(kept->GetText()), L"sin(30*t)");
    kept->Release();
    // The same text that loaded above fails with context 0, which names no document. The empty
    // text in the test further up does load without one.
    Formula(L"sin(30*t)", 0, &loaded);
    EXPECT_EQ(loaded, E_FAIL);
    // The formula has its text but Start was never called, and a position has no meaning before
    // that.
    EXPECT_EQ(formula->SetPosition(0), E_UNEXPECTED) << "not started";
}

}  // namespace
}  // namespace kymora::hostobjects::testing
