// The host's sampler: it plays a recording block by block on the tick clock into the sampling
// links attached to it, and tells its observers when sampling starts and stops.

#include "host/data_document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/message_class_guids.h"
#include "host/observer_interfaces.h"
#include "host/sampler_interfaces.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/sampler.h"
#include "kymora/hostobjects/tests/module_fixture.h"
#include "kymora/hostobjects/vazor_data_source.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/messages.h"
#include "platform/win32/timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

// The sampler is built with this period and tick() moves the clock by the same amount, so one
// tick() plays one block. If the two differed, the block counts the tests expect would no longer
// hold.
constexpr unsigned Period = 50;

// Two channels, "P" of tick and "V" of 1000 + tick, in records of the given lengths at 1 kHz.
std::shared_ptr<kymora::Document> recording(const std::vector<int>& lengths)
{
    auto document = std::make_shared<kymora::Document>();
    document->add_channel(L"P", L"mmHg");
    document->add_channel(L"V", L"uL");
    for (std::size_t r = 0; r < lengths.size(); ++r) {
        // Record r starts at 10.0 * r with 0.001 per tick, so the second record of a recording
        // starts at 10.0, which tells its start time apart from the first one's.
        document->add_record(10.0 * static_cast<double>(r), 0.001);
        std::vector<float> p, v;
        for (int t = 0; t < lengths[r]; ++t) {
            p.push_back(static_cast<float>(t));
            v.push_back(static_cast<float>(1000 + t));
        }
        // The arguments are record, then channel. Channel 0 takes the tick numbers and channel 1
        // the same numbers plus 1000, so a value read back shows both its channel and its tick:
        // 1119 is tick 119 of "V".
        document->append_samples(r, 0, p);
        document->append_samples(r, 1, v);
    }
    return document;
}

// The class number in a message id is handed out at registration, so the id has to be put together
// at run time: class number in the high word, index in the low word. With a class number of 3,
// index 15 gives 0x0003000F.
ULONG message(ULONG index)
{
    ComPtr<IMsgIdRegistry> registry;
    CoGetClassObject(CLSID_MOXFrameWork, CLSCTX_INPROC_SERVER, nullptr, IID_IMsgIdRegistry,
                     reinterpret_cast<void**>(registry.ReleaseAndGetAddressOf()));
    WORD classId = 0;
    registry->RegisterGuid(&HostMsgGUID_4EC14960, &classId);
    return static_cast<ULONG>(classId) << 16 | index;
}

// Keeps the indexes of the sampling messages it hears, with the bool of message 0.
class Listener final : public IObserver {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IObserver ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // The count is constant because listeners live on the stack or inside another object. Nothing
    // is freed by Release, so a listener has to be detached before it goes out of scope.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnAttached(ISubject* subject) override
    {
        // The subscriptions are made from this callback, which is why a test needs no more than
        // Attach to hear the four messages.
        for (ULONG index : {0u, 1u, 15u, 16u}) subject->Subscribe(this, message(index), 0);
        return S_OK;
    }
    HRESULT OnEvent(ISubject*, ULONG id, ULONG, const void* payload) override
    {
        std::wstring text = std::to_wstring(id & 0xFFFF);
        // The payload is read for message 0 alone, where it must point to a BOOL. For the other
        // indexes it is left untouched. The class number is masked off, so the log does not depend
        // on what the registry gave out.
        if ((id & 0xFFFF) == 0) text += *static_cast<const BOOL*>(payload) != FALSE ? L"(true)" : L"(false)";
        heard.push_back(text);
        return S_OK;
    }
    std::vector<std::wstring> heard;
};

class SamplerTest : public HostProcess {
protected:
    void tick()
    {
        // The clock moves first so that the timer is due when the messages are pumped; in the
        // other order the block would arrive one tick() late.
        standin::advance_clock(Period);
        standin::pump_messages();
    }
    // The tests expect 0xFFFF while the sampler plays and 0 once it has stopped.
    WORD busy()
    {
        WORD state = 0;
        host->GetBusyState(0, &state);
        return state;
    }
    // The factory's new source, attached to the sampler.
    ComPtr<IUnknown> attached_source()
    {
        ComPtr<IUnknown> source;
        EXPECT_EQ(factory->CreateSource(0, source.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<ISamplingLink> link;
        EXPECT_EQ(source->QueryInterface(IID_ISamplingLink, reinterpret_cast<void**>(link.ReleaseAndGetAddressOf())), S_OK);
        EXPECT_EQ(sampler->Attach(link.Get()), S_OK);
        // Attaching the same link twice is answered with S_FALSE. That is a success code too, so
        // the check compares the exact value.
        EXPECT_EQ(sampler->Attach(link.Get()), S_FALSE);
        return source;
    }
    // Runs the whole start sequence: Start may set its flag to ask for a second call, and then
    // StartAgain gives the final result. The error text, if wanted, is empty when no text was
    // given.
    HRESULT start(std::wstring* error = nullptr)
    {
        VARIANT_BOOL again = VARIANT_FALSE;
        BSTR text = nullptr;
        HRESULT result = sampler->Start(0, &again, &text);
        if (SUCCEEDED(result) && again != VARIANT_FALSE) {
            // The text of the first call is freed and cleared before its variable is handed out
            // again, or that string would leak.
            SysFreeString(text);
            text = nullptr;
            result = sampler->StartAgain(0, 0.0, &text);
        }
        // The text is copied before it is freed, and a null BSTR becomes an empty string because
        // std::wstring cannot be built from null.
        if (error != nullptr) *error = text != nullptr ? text : L"";
        SysFreeString(text);
        return result;
    }

    // The members are built in this order and destroyed in reverse: the sampler refers to the host
    // and the recording, and the context to the host, so both must come after them. With blocks of
    // 100, the two records take 3 and 2 ticks.
    std::shared_ptr<kymora::Document> played = recording({250, 120});
    ComPtr<HostDocument> host = HostDocument::create(recording({5}));
    ComPtr<VazorDataSource> context{new VazorDataSource(*host.Get())};
    // A borrowed pointer, valid as long as the context above it lives.
    ISamplingSourceFactory* factory = context.Get();
    ComPtr<Sampler> sampler{new Sampler(*host.Get(), played, 100, Period)};
};

TEST_F(SamplerTest, PlaysTheRecordingABlockATickIntoTheNewSourceAndStopsAtItsEnd)
{
    Listener listener;
    // The cast picks the Attach that takes an observer; the sampler also has one that takes
    // sampling links.
    ASSERT_EQ(static_cast<ISubject*>(sampler.Get())->Attach(&listener), S_OK);
    const ComPtr<IUnknown> source = attached_source();
    // The way back from IUnknown goes through the interface whose IUnknown the factory handed out.
    // The static casts check nothing at run time, so this line has to change if the factory
    // returns another base.
    HostDocument& sampled = static_cast<VazorDataSource*>(static_cast<IVazorTimelineSource*>(source.Get()))->host();
    ASSERT_EQ(sampled.document().channel_count(), 2u) << "the context document's channels";
    EXPECT_EQ(sampled.document().channel(1).title(), L"V");

    ASSERT_EQ(start(), S_OK);
    // Both start messages come out of the start itself, before the first block is played.
    EXPECT_EQ(listener.heard, (std::vector<std::wstring>{L"0(true)", L"15"}));
    EXPECT_EQ(busy(), 0xFFFF);
    LONG state = 0;
    sampler->GetState(0, SamplerStateAny, &state);
    EXPECT_NE(state, 0);
    EXPECT_EQ(start(), SamplingAlreadyRunning) << "a second start while it plays";
    // The refused second start is not counted.
    EXPECT_EQ(sampler->starts(), 1u);

    // 250 ticks: blocks of 100, 100, 50; then 100 and 20 of the second record.
    const std::vector<std::int64_t> lengths{100, 200, 250};
    // The lengths are running totals, not block sizes: 100, then 100 + 100, then 200 + 50.
    for (std::int64_t length : lengths) {
        tick();
        ASSERT_EQ(sampled.document().record_count(), 1u);
        EXPECT_EQ(sampled.document().record(0).length(), length);
    }
    EXPECT_FALSE(sampled.document().record(0).growing()) << "its last block ended it";
    tick();
    tick();
    ASSERT_EQ(sampled.document().record_count(), 2u);
    EXPECT_EQ(sampled.document().record(1).length(), 120);
    EXPECT_EQ(sampled.document().record(1).start_time(), 10.0);
    EXPECT_FALSE(sampler->running());
    EXPECT_EQ(busy(), 0);
    // The two end messages come with the last block; no further tick is needed for the sampler to
    // notice the end.
    EXPECT_EQ(listener.heard, (std::vector<std::wstring>{L"0(true)", L"15", L"1", L"16"}));
    std::vector<float> values(120);
    sampled.document().record(1).channel(1).samples.read(0, values);
    EXPECT_EQ(values[0], 1000.0f);
    EXPECT_EQ(values[119], 1119.0f);
    EXPECT_TRUE(host->document().record_count() == 1) << "the recorded document keeps its data";
    // The sampler belongs to the fixture and outlives this local listener, so the listener has to
    // be taken off here.
    static_cast<ISubject*>(sampler.Get())->Detach(&listener);
}

TEST_F(SamplerTest, StopsWhenAskedAndAFailedStartGivesItsText)
{
    const ComPtr<IUnknown> source = attached_source();
    EXPECT_EQ(sampler->Stop(0), S_FALSE) << "not running";
    ASSERT_EQ(start(), S_OK);
    tick();
    EXPECT_EQ(sampler->Stop(0), S_OK);
    EXPECT_EQ(busy(), 0);
    HostDocument& sampled = static_cast<VazorDataSource*>(static_cast<IVazorTimelineSource*>(source.Get()))->host();
    EXPECT_FALSE(sampled.document().record(0).growing());
    tick();
    // A block played after the stop would have made the length 200.
    EXPECT_EQ(sampled.document().record(0).length(), 100) << "no block after the stop";

    sampler->set_failure(L"The hardware is not connected");
    std::wstring error;
    EXPECT_EQ(start(&error), E_FAIL);
    EXPECT_EQ(error, L"The hardware is not connected");
    EXPECT_FALSE(sampler->running());

    EXPECT_EQ(sampler->SetPosition(0, SamplerStateAny, 1), S_OK);
    ASSERT_TRUE(sampler->position());
    EXPECT_EQ(sampler->position()->where, SamplerStateAny);
}

TEST_F(SamplerTest, TheSourceKeepsItsStorageAndALinkDetachedWhilePlayingHearsTheEnd)
{
    const ComPtr<IUnknown> source = attached_source();
    ComPtr<ISamplingSourceFactory> own;
    ASSERT_EQ(source->QueryInterface(IID_ISamplingSourceFactory, reinterpret_cast<void**>(own.ReleaseAndGetAddressOf())), S_OK);
    // A null storage is accepted, and the source still records afterwards, as record 0 below
    // shows.
    EXPECT_EQ(own->SetStorage(0, nullptr), S_OK);

    ComPtr<ISamplingLink> link;
    source->QueryInterface(IID_ISamplingLink, reinterpret_cast<void**>(link.ReleaseAndGetAddressOf()));
    ASSERT_EQ(start(), S_OK);
    tick();
    // Detaching after one tick catches the source with record 0 still open, so the checks below
    // show that the detach itself ended the record and the sampling.
    EXPECT_EQ(sampler->Detach(link.Get()), S_OK);
    EXPECT_EQ(sampler->Detach(link.Get()), S_FALSE);
    LONG sampling = 0;
    HostDocument& sampled = static_cast<VazorDataSource*>(static_cast<IVazorTimelineSource*>(source.Get()))->host();
    sampled.GetSamplingState(0, 0, &sampling);
    EXPECT_EQ(sampling, 0) << "the detached source samples no more";
    EXPECT_FALSE(sampled.document().record(0).growing());
    sampler->Stop(0);
}

// A module document as the host keeps it by type: it hears host events (IObserver) and tells
// its views through its subject, whose notifications it keeps.
class ModuleDocumentProbe final : public ISubject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // The observer side is a separate object, so host events land in heard while notifications
        // to the views land in told. The two logs can then be compared.
        if (iid == IID_IObserver) {
            *object = &heard;
            return S_OK;
        }
        *object = iid == IID_IUnknown || iid == IID_ISubject ? static_cast<ISubject*>(this) : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Notify(ULONG id, const void*) override
    {
        told.push_back(id & 0xFFFF);
        return S_OK;
    }
    HRESULT Attach(IObserver*) override { return E_NOTIMPL; }
    HRESULT Detach(IObserver*) override { return E_NOTIMPL; }
    HRESULT Subscribe(IObserver*, ULONG, ULONG) override { return E_NOTIMPL; }

    Listener heard;
    std::vector<ULONG> told;
};

// The sampler a host document offers is its sampling controls' sampler, and what it tells of a
// run reaches the module documents of the host document and, through them, their views; a
// document that offers none answers no sampling controls.
TEST_F(SamplerTest, TheDocumentOffersItsSamplerAndHandsItsMessagesToItsModuleDocuments)
{
    ComPtr<IHostSamplingControls> controls;
    // The answer changes with set_sampler: the same query fails here and succeeds once a sampler
    // is set.
    EXPECT_EQ(host->QueryInterface(IID_IHostSamplingControls, reinterpret_cast<void**>(controls.ReleaseAndGetAddressOf())),
              E_NOINTERFACE);
    ModuleDocumentProbe module;
    host->set_document_of_type(7, &module);
    host->set_sampler(sampler.Get());
    ASSERT_EQ(host->QueryInterface(IID_IHostSamplingControls, reinterpret_cast<void**>(controls.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IHostSampler> offered;
    ASSERT_EQ(controls->GetSampler(offered.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(offered.Get(), static_cast<IHostSampler*>(sampler.Get()));

    const ComPtr<IUnknown> source = attached_source();
    ASSERT_EQ(start(), S_OK);
    // Five blocks play the recording out: 100, 100 and 50 of the first record, 100 and 20 of the
    // second.
    for (int block = 0; block < 5; ++block) tick();
    EXPECT_FALSE(sampler->running());
    EXPECT_EQ(module.heard.heard, (std::vector<std::wstring>{L"0(true)", L"15", L"1", L"16"}));
    EXPECT_EQ(module.told, (std::vector<ULONG>{0, 15, 1, 16}));

    host->set_sampler(nullptr);
    ASSERT_EQ(start(), S_OK);
    sampler->Stop(0);
    // The four entries are those of the first run; the second run started and stopped without
    // adding to them.
    EXPECT_EQ(module.told.size(), 4u) << "a sampler no longer offered tells no one";
    // The module is a local that ignores reference counts while the host lives on in the fixture,
    // so its entry is cleared before the scope ends.
    host->set_document_of_type(7, nullptr);
}

}  // namespace
}  // namespace kymora::hostobjects::testing
