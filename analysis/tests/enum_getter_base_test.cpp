/*
 * Drives a getter through its run: create a calculation from an id and a text, add sources, open
 * them for a record and tick range, start, stop, release. The calculation writes what it was asked
 * into the global calcLog, while the source and document fakes keep lists of the requests they
 * received, and the tests compare these with fixed expectations. Because calcLog is shared by the
 * calculation's instances, the fixture clears it before a test and checks afterwards that none is
 * left alive. The last test reads a registered sample calculation through a host seam instead.
 */
#include "analysis/calc_enum_class.h"
#include "analysis/enum_getter_base.h"
#include "analysis/host_calc_classes.h"
#include "foundation/host_seams.h"
#include "foundation/numeric_utilities.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/prefixed_units.h"
#include "kymora/services/document_calc.h"
#include "kymora/services/source_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the calculation under test was asked to do.
struct CalcLog {
    std::wstring settings;
    LONG record = -1;
    std::vector<IUnknown*> sources;
    double period = 0;
    ULONG flags = 0;
    // Appended to by SetPosition on whichever instance is moved, so when a calculation is also a
    // source the entries show the order in which the two were positioned.
    std::vector<LONG> positions;
    // The unit text of each source that Start was given.
    std::vector<std::wstring> units;
    int detaches = 0;
    int alive = 0;
};
CalcLog calcLog;

// Implements just enough of both interfaces to be created, loaded, started, positioned and
// detached; the data-reading calls answer E_NOTIMPL, so a test that came to depend on them would
// see a failure.
class RecordingCalc : public SimpleUnknownImp2<ICalcEnum, IEnumEventEx, 1> {
public:
    RecordingCalc(ICalcEnumClass2*, ULONG) { ++calcLog.alive; }
    // Copies must count too, because the destructor lowers the count for a copied object as well;
    // otherwise the balance would go below zero.
    RecordingCalc(const RecordingCalc& other) : SimpleUnknownImp2(other) { ++calcLog.alive; }
    ~RecordingCalc() override { --calcLog.alive; }

    HRESULT GetClassId(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetClass(ICalcEnumClass2**) override { return E_NOTIMPL; }
    HRESULT LoadSettings(IVSKString* text, ULONG*) override
    {
        calcLog.settings = kymora::calc::string_text(text);
        return S_OK;
    }
    HRESULT SaveSettings(IVSKString**) override { return E_NOTIMPL; }
    HRESULT Clone(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT Start(LONG record, ULONG count, IUnknown* const* sources, IUnknown* extra, double period,
                  ULONG flags) override
    {
        // Cleared first so that a second Start does not append to the names of the run before.
        // With a null extra, or one without the unit list interface, the list stays empty.
        calcLog.units.clear();
        ComPtr<IUnitNameList> names;
        if (extra != nullptr &&
            SUCCEEDED(extra->QueryInterface(IID_IUnitNameList, reinterpret_cast<void**>(names.ReleaseAndGetAddressOf())))) {
            ULONG named = 0;
            names->GetCount(&named);
            for (ULONG at = 0; at < named; ++at) {
                ComPtr<IUnitName> name;
                IVSKString* text = nullptr;
                if (SUCCEEDED(names->GetAt(at, name.ReleaseAndGetAddressOf())) && name &&
                    SUCCEEDED(name->GetText(&text))) {
                    // The string is copied into the log before the reference is released, so the
                    // log does not depend on the text object's lifetime.
                    calcLog.units.emplace_back(text->GetText());
                    text->Release();
                } else {
                    // A placeholder keeps the entries in step with the source indexes and makes a
                    // missing name show up in the comparison.
                    calcLog.units.emplace_back(L"(none)");
                }
            }
            // The index equal to the count is the first invalid one. It has to answer E_INVALIDARG
            // and leave the pointer null, or an extra "(past)" entry spoils the expected list.
            IUnitName* past = nullptr;
            if (names->GetAt(named, &past) != E_INVALIDARG || past != nullptr) calcLog.units.emplace_back(L"(past)");
        }
        calcLog.record = record;
        // The pointers are kept without AddRef and serve only for identity comparison, so they
        // must not be called through after the run.
        calcLog.sources.assign(sources, sources + count);
        calcLog.period = period;
        calcLog.flags = flags;
        return S_OK;
    }
    HRESULT SetPosition(LONG tick) override
    {
        calcLog.positions.push_back(tick);
        return S_OK;
    }
    HRESULT DetachSources() override
    {
        ++calcLog.detaches;
        return S_OK;
    }
    HRESULT GetInputKindMask(ULONG, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return 0; }
    HRESULT GetTickInfo(double*, IUnitName**) override { return E_NOTIMPL; }
    HRESULT GetBlockLimit(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetDataKind(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetTimeBase(CalcStreamInfo*) override { return E_NOTIMPL; }

    HRESULT Next(ULONG, LONG, void*, ULONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT Find(ULONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetPosition(LONG*) override { return E_NOTIMPL; }
    HRESULT Reserved1(ULONG, void**) override { return E_NOTIMPL; }
    HRESULT Clone(IEnumEventEx**) override { return E_NOTIMPL; }
    HRESULT GetRecordSize(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetEventTypeId(ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved2(void**) override { return E_NOTIMPL; }
};

// {9E1D4C2A-7B35-4F60-8C1E-2A5D6F7B8C90}
constexpr GUID RecordingCalcGUID = {0x9E1D4C2A, 0x7B35, 0x4F60,
                                    {0x8C, 0x1E, 0x2A, 0x5D, 0x6F, 0x7B, 0x8C, 0x90}};
CalcEnums::CalcDescriptorHeader recordingHeader = {L"GetterProbe", L"", 0, &RecordingCalcGUID, 0, 0};
const CalcEnums::CalcDescriptor recordingDescriptor = {
    &recordingHeader, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, CalcOutputEvents, 0, 0};
CalcEnums::CalcEnumNumericParamsClass<RecordingCalc> recordingClass(recordingDescriptor);
// Comes after the header, descriptor and class it depends on: globals in one source file are
// constructed in order of declaration and destroyed in reverse, so the class outlives its
// registration.
const kymora::calc::CalcRegistration registration(RecordingCalcGUID,
                                                  static_cast<ICalcEnumClass2*>(&recordingClass));

// The message id the host registers the class under.
ULONG RecordingCalcId() { return ULONG{Tavrin::HostCalcClassId(RecordingCalcGUID)} << 16; }

// A source object that opens a marker object per request (or refuses).
struct FakeSource final : ISourceObject {
    struct Opened {
        ULONG kind;
        LONG record, start, end;
    };
    std::vector<Opened> opened;
    bool refuses = false;
    // The count starts at 1 for the source's own hold and each successful open adds one for the
    // caller. A test therefore reads 2 while the getter holds the stream and 1 once it has let go.
    // Release never deletes, as the stream is a member of the source.
    struct Stream final : IUnknown {
        ULONG count = 1;
        HRESULT QueryInterface(REFIID, void** object) override
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return ++count; }
        ULONG Release() override { return --count; }
    } stream;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_ISourceObject ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // A fixed answer, because the tests keep sources on the stack; they must be declared so that
    // they outlive the getter's use of them.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OpenEnumerator(ULONG kind, LONG record, LONG start, LONG end, IUnknown** out) override
    {
        // Logged ahead of the refusal check, so a refused request leaves an entry too.
        opened.push_back({kind, record, start, end});
        if (refuses)
            return E_INVALIDARG;
        stream.AddRef();
        *out = &stream;
        return S_OK;
    }
};

struct FakeDocument final : IDocumentCalc {
    kymora::services::OnlineDataService online;
    struct Described {
        ULONG kind;
        LONG record;
        IUnknown* source;
    };
    std::vector<Described> described;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // The online service is a separate member object with its own QueryInterface, so this
        // request is passed on to it instead of being answered with the document.
        if (iid == IID_IOnlineDataService)
            return online.QueryInterface(iid, object);
        *object = iid == IID_IUnknown || iid == IID_IDocumentCalc ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetCalcContext(ULONG* context) override
    {
        *context = 77;
        return S_OK;
    }
    // The length varies with the record so that a result shows which record was asked about:
    // record 5 gives 1005 ticks.
    HRESULT GetRecordLength(LONG record, LONG* ticks) override
    {
        *ticks = 1000 + record;
        return S_OK;
    }
    HRESULT GetRecordTiming(LONG, double* period) override
    {
        *period = 0.004;
        return S_OK;
    }
    // Kind 0 yields 99 and other kinds 0.001, both different from the 0.004 of GetRecordTiming, so
    // the period that reaches Start tells where it was taken from.
    HRESULT DescribeSource(ULONG kind, LONG record, IUnknown* source, double* period) override
    {
        described.push_back({kind, record, source});
        *period = kind == 0 ? 99 : 0.001;
        return S_OK;
    }
    HRESULT GetChildDataContainer(IChildDataContainer** container) override
    {
        *container = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetChannelContainer(IChannelContainer**) override { return E_NOTIMPL; }
    HRESULT GetDataEnd(LONG*, LONG*) override { return E_NOTIMPL; }
};

class EnumGetterBaseTest : public ::testing::Test {
protected:
    void SetUp() override { calcLog = CalcLog{}; }
    // Runs after the test body, so a test must have released its getter and any calculation of its
    // own by then.
    void TearDown() override { EXPECT_EQ(calcLog.alive, 0); }

    FakeDocument document;
};

TEST_F(EnumGetterBaseTest, OnlyModeZeroRegistersAndItsDestructionUnregisters)
{
    for (ULONG mode : {0u, 1u, 2u}) {
        auto* getter = new ExtLib::EnumGetterBase(&document, mode);
        EXPECT_EQ(getter->IsRegistered(), mode == 0);
        EXPECT_EQ(document.online.sink_count(), mode == 0 ? 1u : 0u);
        // Drops the only reference, which destroys the getter; for mode 0 the sink count has to
        // fall from 1 to 0.
        getter->Release();
        EXPECT_EQ(document.online.sink_count(), 0u);
    }
}

TEST_F(EnumGetterBaseTest, TheTextReachesTheCalculationLowerCased)
{
    auto* getter = new ExtLib::EnumGetterBase(&document, 1);
    ASSERT_TRUE(getter->CreateEnum(RecordingCalcId(), false, L"PVEdpDet(CH1, 0.5)"));
    EXPECT_EQ(calcLog.settings, L"pvedpdet(ch1, 0.5)");
    IEnumEventEx* events = getter->GetEnumInterface();
    ASSERT_NE(events, nullptr);
    events->Release();
    // A second calculation replaces the first; an unknown class leaves none.
    ASSERT_TRUE(getter->CreateEnum(RecordingCalcId(), true, L"X"));
    EXPECT_EQ(calcLog.alive, 1);
    // The id is shifted left by 16, so its low word is zero and this changes only that word. The
    // failed creation still drops the previous calculation, which is why the count goes to 0.
    EXPECT_FALSE(getter->CreateEnum(RecordingCalcId() | 0xFFFF, false, L"x"));
    EXPECT_EQ(calcLog.alive, 0);
    EXPECT_EQ(getter->GetEnumInterface(), nullptr);
    EXPECT_FALSE(getter->GetRecordData(0, 0, -1));
    getter->Release();
}

TEST_F(EnumGetterBaseTest, InputsAreOpenedDescribedBoundAndStarted)
{
    // Set before the inputs are bound, as the unit names checked below are expected to reach
    // Start.
    VSK::HostSeams::SetObjectFactoryGetter(kymora::calc::prefixed_unit_factory);
    FakeSource pressure, volume, events;
    auto* getter = new ExtLib::EnumGetterBase(&document, 2);
    // The two flags select the kind of stream requested: true and false give 0x1001, true and true
    // 0x1004, false and false 0x40001000.
    getter->AddSource(&pressure, true, false);
    getter->AddSource(&volume, true, true);
    getter->AddSource(&events, false, false);
    ASSERT_TRUE(getter->CreateEnum(RecordingCalcId(), false, L"probe"));
    ASSERT_TRUE(getter->GetRecordData(3, 250, -1));

    ASSERT_EQ(pressure.opened.size(), 1u);
    EXPECT_EQ(pressure.opened[0].kind, 0x1001u);
    EXPECT_EQ(volume.opened[0].kind, 0x1004u);
    EXPECT_EQ(events.opened[0].kind, 0x40001000u);
    EXPECT_EQ(pressure.opened[0].record, 3);
    EXPECT_EQ(pressure.opened[0].start, 250);
    // The end was passed as -1, and the source receives CalcEndTick in its place.
    EXPECT_EQ(pressure.opened[0].end, CalcEndTick);

    ASSERT_EQ(document.described.size(), 3u);
    // Only the first source is described with a kind other than 0, and its answer of 0.001 is the
    // period checked below; the 99 returned for the others must not get through.
    EXPECT_EQ(document.described[0].kind, 1u);
    EXPECT_EQ(document.described[0].source, &pressure);
    EXPECT_EQ(document.described[1].kind, 0u);
    EXPECT_EQ(document.described[2].kind, 0u);

    EXPECT_EQ(calcLog.record, 3);
    EXPECT_EQ(calcLog.sources, (std::vector<IUnknown*>{&pressure.stream, &volume.stream, &events.stream}));
    EXPECT_EQ(calcLog.units, (std::vector<std::wstring>{L"V", L"V", L"V"})) << "a unit name per source";
    EXPECT_EQ(calcLog.period, 0.001);  // the first source's timing
    EXPECT_EQ(calcLog.flags, 0xC0000000u);
    EXPECT_EQ(calcLog.positions, (std::vector<LONG>{250}));
    EXPECT_EQ(pressure.stream.count, 2u);  // held while running

    // The refusal lasts until Stop, which detaches the calculation and gives back the opened
    // streams; the sources stay listed, so the same getter can run again.
    EXPECT_FALSE(getter->GetRecordData(3, 0, -1));  // one enumeration at a time
    getter->Stop();
    EXPECT_EQ(calcLog.detaches, 1);
    EXPECT_EQ(pressure.stream.count, 1u);
    EXPECT_TRUE(getter->GetRecordData(3, 0, -1));
    getter->Release();
    // Released while running, so destruction has to do the work of Stop: a second detach, and the
    // stream count back at 1.
    EXPECT_EQ(calcLog.detaches, 2);
    EXPECT_EQ(pressure.stream.count, 1u);
}

TEST_F(EnumGetterBaseTest, ACalculationSourceIsStartedAtTheTickAndAFailedSourceStopsAll)
{
    // A second RecordingCalc used as an input. It writes to the same calcLog as the getter's own
    // calculation.
    ICalcEnum* inner = nullptr;
    ASSERT_EQ(recordingClass.CreateEnum(0, &inner), S_OK);
    FakeSource good;
    auto* getter = new ExtLib::EnumGetterBase(&document, 1);
    getter->AddSource(&good, true, false);
    getter->AddSource(inner, false, false);
    ASSERT_TRUE(getter->CreateEnum(RecordingCalcId(), true, L"probe"));
    ASSERT_TRUE(getter->GetRecordData(0, 40, 500));
    EXPECT_EQ(calcLog.positions, (std::vector<LONG>{40, 40}));  // the source, then the calculation
    // The calculation is passed to Start as it is, whereas an ISourceObject is represented by the
    // stream it opened.
    EXPECT_EQ(calcLog.sources.back(), static_cast<IUnknown*>(inner));
    EXPECT_EQ(calcLog.flags, 0u);
    getter->Stop();

    FakeSource refusing;
    refusing.refuses = true;
    // Added third, behind the two sources kept from the first run, so the failure comes after one
    // stream was opened and the inner calculation was moved.
    getter->AddSource(&refusing, false, false);
    calcLog.positions.clear();
    EXPECT_FALSE(getter->GetRecordData(0, 40, 500));
    EXPECT_FALSE(getter->IsRunning());
    EXPECT_TRUE(calcLog.positions.size() == 1);  // only the calculation source was moved
    EXPECT_EQ(good.stream.count, 1u);           // what was opened is released again
    getter->Release();
    // Gives up the test's own reference from CreateEnum, so the alive count can reach zero before
    // TearDown.
    inner->Release();
}

TEST_F(EnumGetterBaseTest, AnEmptySourceListDescribesNothingAndStartsOnTheRecordsTiming)
{
    // Mended: the first source was described even when there was none.
    auto* getter = new ExtLib::EnumGetterBase(&document, 1);
    ASSERT_TRUE(getter->CreateEnum(RecordingCalcId(), false, L"f(ch1)"));
    ASSERT_TRUE(getter->SetSources(TickPosition(2, 0)));
    EXPECT_TRUE(document.described.empty());
    EXPECT_TRUE(calcLog.sources.empty());
    // With no source to describe, the period comes from GetRecordTiming, which answers 0.004.
    EXPECT_EQ(calcLog.period, 0.004);
    EXPECT_EQ(calcLog.record, 2);
    EXPECT_TRUE(getter->IsRunning());
    getter->Release();
}

// Offline the default end is the record's length as it is now; online (modes 0 and 2) the
// inputs follow the record until it ends, however long it was when they were bound.
TEST_F(EnumGetterBaseTest, SetSourcesReadsToTheRecordsEndOrFollowsItOnline)
{
    // Mode 1 turns -1 into the length of record 5, 1000 + 5 = 1005, and takes 700 as given. Modes
    // 2 and 0 open to CalcEndTick, even where 700 was passed.
    const struct {
        ULONG mode;
        double end;
        LONG opened;
    } cases[] = {{1, -1.0, 1005}, {1, 700.0, 700}, {2, -1.0, CalcEndTick}, {0, 700.0, CalcEndTick}};
    for (const auto& c : cases) {
        FakeSource source;
        auto* getter = new ExtLib::EnumGetterBase(&document, c.mode);
        getter->AddSource(&source, true, false);
        ASSERT_TRUE(getter->CreateEnum(RecordingCalcId(), false, L"probe"));
        ASSERT_TRUE(getter->SetSources(TickPosition(5, 10), c.end));
        ASSERT_EQ(source.opened.size(), 1u);
        EXPECT_EQ(source.opened[0].record, 5);
        EXPECT_EQ(source.opened[0].start, 10);
        EXPECT_EQ(source.opened[0].end, c.opened) << c.mode << " " << c.end;
        // The calculation is kept while it runs, and goes with the sources once it is stopped.
        getter->ReleaseCalculation();
        EXPECT_EQ(calcLog.alive, 1);
        getter->Stop();
        getter->ReleaseCalculation();
        EXPECT_EQ(calcLog.alive, 0);
        // The sources are still listed, but without a calculation there is nothing to start, so
        // binding fails.
        EXPECT_FALSE(getter->SetSources(TickPosition(5, 10)));
        getter->Release();
    }
}

TEST_F(EnumGetterBaseTest, ARecordsEndCallsTheCallbackAndStops)
{
    FakeSource source;
    int completions = 0;
    // Mode 0 is needed here, since it is the one that registers the getter as a sink and lets it
    // hear of the block's end.
    auto* getter = new ExtLib::EnumGetterBase(&document, [&] { ++completions; }, 0);
    getter->AddSource(&source, true, false);
    ASSERT_TRUE(getter->CreateEnum(RecordingCalcId(), false, L"probe"));
    ASSERT_TRUE(getter->GetRecordData(0, 0, -1));
    // The callback, the stop and the release of the stream are checked straight afterwards, so
    // they have to happen within this call.
    document.online.tell([](IOnlineDataSink& sink) { sink.BlockEnded(0, 1000); });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(getter->IsRunning());
    EXPECT_EQ(calcLog.detaches, 1);
    EXPECT_EQ(source.stream.count, 1u);
    getter->Release();
    EXPECT_EQ(document.online.sink_count(), 0u);
}

TEST(StartEnumAtTest, TheChannelMeanReadsASampleCalculationThroughTheSeam)
{
    const ComPtr<ICalcEnumClass2> constantClass =
        kymora::calc::CalcRegistry::instance().find(std::wstring_view(L"constant"));
    ASSERT_TRUE(constantClass);
    ComPtr<ICalcEnum> constant;
    ASSERT_EQ(constantClass->CreateEnum(0, constant.ReleaseAndGetAddressOf()), S_OK);
    IVSKString* text = VSK::String(L"2.5").GetInterface();
    ULONG kind = 0;
    ASSERT_EQ(constant->LoadSettings(text, &kind), S_OK);
    text->Release();
    // Started without sources before any samples are read from it.
    ASSERT_EQ(constant->Start(0, 0, nullptr, nullptr, 0.001, 0), S_OK);

    ExtLib::InstallStartEnumAt();
    // Each sample is 2.5, so the mean is 2.5 however the bounds 100 and 400 are counted; what is
    // tested is the path through the installed function.
    EXPECT_DOUBLE_EQ(VSK::MeanOfChannelSamples(constant.Get(), 100, 400, true), 2.5);
    IEnumFloatEx* samples = nullptr;
    ASSERT_TRUE(VSK::HostSeams::StartEnumAt(constant.Get(), 0xC0001000, 7, &samples));
    LONG position = -1;
    samples->GetPosition(&position);
    EXPECT_EQ(position, 7);
    // The stream handed out by StartEnumAt carries a reference that the caller must release.
    samples->Release();
    // The variable still holds the pointer released above, so the null check shows that a failed
    // call clears it.
    EXPECT_FALSE(ExtLib::EnumGetterBase::StartEnumAt(nullptr, 0xC0001000, 0, &samples));
    EXPECT_EQ(samples, nullptr);
    // The seam outlives the test, so it is reset to keep later tests from reaching the installed
    // function.
    VSK::HostSeams::SetStartEnumAt(nullptr);
}

}  // namespace
