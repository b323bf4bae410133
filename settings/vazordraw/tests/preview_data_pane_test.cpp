// The preview's data pane and its sampling states, with the host's sampler playing a recording
// into the source the pane opens for the run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host_seams_binding.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/observer_interfaces.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/sampler.h"
#include "platform/win32/messages.h"
#include "platform/win32/timers.h"
#include "settings/vazordraw/preview_data_pane.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::Recording;

// The sampler is built with this interval and Tick advances the clock by it, so one tick lets one
// block of the recording through.
constexpr unsigned Period = 40;

class FakePreviewControl : public PreviewControl {
public:
    void MoveWindow(const RECT&) override {}
    bool IsEnabled() const override { return enabled; }
    void Enable(bool enable) override { enabled = enable; }
    void GetDesiredSize(SIZE* size) const override { *size = {60, 20}; }
    void Reset() override { ++resets; }
    bool enabled = true;
    int resets = 0;
};

// Puts fake controls in place of the real ones and keeps a bare pointer to each bar. The pane owns
// the bars, so these pointers are good only while it keeps them.
class TestPreviewPane : public PreviewDataPane {
public:
    using PreviewDataPane::PreviewDataPane;
    std::unique_ptr<ScrollBar> CreateScrollBar() override { return std::make_unique<vazordraw_test::FakeScrollBar>(); }
    std::unique_ptr<ZoomControl> CreateZoomControl() override
    {
        return std::make_unique<vazordraw_test::FakeZoomControl>();
    }

protected:
    std::unique_ptr<PreviewControl> CreateSamplingControlBar() override
    {
        auto bar = std::make_unique<FakePreviewControl>();
        // Taken before the return, which moves the bar out to the pane and leaves nothing to ask
        // here.
        samplingBar = bar.get();
        return bar;
    }
    std::unique_ptr<PreviewControl> CreateTraceControlBar() override
    {
        auto bar = std::make_unique<FakePreviewControl>();
        traceBar = bar.get();
        return bar;
    }

public:
    // Null until the pane asks for the bar. That cannot happen in the base constructor, where a
    // virtual call does not reach these overrides yet.
    FakePreviewControl* samplingBar = nullptr;
    FakePreviewControl* traceBar = nullptr;
};

class PreviewSampling : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, so the registration is made once, before the host seams are connected, and lasts
        // until the program ends.
        static const kymora::hostobjects::HostObjectsRegistration registration;
        MOX::ConnectHostSeams();
    }

    PreviewSampling()
    {
        // Set before anything else is done with the pane, so that no opened source goes
        // unrecorded.
        pane.SourceOpenedCallback = [this](IUnknown* source) { opened.push_back(source); };
        pane.SetChannelPaneCount(1);
        pane.AttachWindow(nullptr, 0);
        pane.SetClientSize(42, 200);
        pane.SetCompressionAndPosition(VSK::Rational(10, 1), std::nullopt);
    }
    // The sampler is taken away while the members all still exist. Afterwards they are destroyed
    // from last to first, and the list the callback writes to would go before the pane.
    ~PreviewSampling() override { pane.SetSampler(nullptr); }

    // Moves on one period at a time and handles the messages in between, so that each block has
    // arrived before the next falls due.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            standin::advance_clock(Period);
            standin::pump_messages();
        }
    }
    std::size_t Boxes() const { return kymora::hostobjects::application_object()->shown().size(); }

    // The order of these members matters, as each is built from earlier ones: the host from the
    // document, the context and the sampler from the host, and the pane from the context.
    std::shared_ptr<kymora::Document> recorded = Recording({3000});
    ComPtr<kymora::hostobjects::HostDocument> host = kymora::hostobjects::HostDocument::create(recorded);
    ComPtr<kymora::hostobjects::VazorDataSource> context{new kymora::hostobjects::VazorDataSource(*host.Get())};
    // Cast through one named interface, so that the tests compare the same IUnknown address that
    // the pane was given.
    IUnknown* contextUnknown = static_cast<IVazorTimelineSource*>(context.Get());
    // 1200 and 800 ticks at 100 a block: 12 and 8 blocks.
    ComPtr<kymora::hostobjects::Sampler> sampler{
        new kymora::hostobjects::Sampler(*host.Get(), Recording({1200, 800}), 100, Period)};
    TestPreviewPane pane{contextUnknown, 0};
    std::vector<IUnknown*> opened;
};

TEST_F(PreviewSampling, NothingHappensWithoutASamplerAndTheBarFollowsIt)
{
    ASSERT_NE(pane.samplingBar, nullptr);
    EXPECT_EQ(pane.traceBar, nullptr) << "no trace bar without the control mask's bit";
    EXPECT_FALSE(pane.samplingBar->enabled);
    // Without a sampler a request to run is dropped: the state stays at the vazor view and no
    // source is opened.
    pane.SetSamplingState(SamplingRunState);
    EXPECT_EQ(pane.GetSamplingState(), VazorViewState);
    EXPECT_TRUE(opened.empty());

    pane.SetSampler(sampler.Get());
    EXPECT_TRUE(pane.samplingBar->enabled);
    pane.SetSamplingState(SamplingRunState);
    // Taking the sampler away in the middle of a run must end the run, reset the bar once and cut
    // the link from the run's source to the sampler.
    pane.SetSampler(nullptr);
    EXPECT_EQ(pane.samplingBar->resets, 1) << "a sampler gone while sampling returns to the vazor view";
    EXPECT_FALSE(pane.samplingBar->enabled);
    EXPECT_EQ(sampler->link_count(), 0u) << "the run's source left the old sampler";
}

TEST_F(PreviewSampling, StartsOnceFollowsTheNewDataAndReturnsToTheRecordedView)
{
    pane.SetSampler(sampler.Get());
    // Kept for the end of the test, where leaving the sampling must bring back exactly this edge.
    const LONGLONG recordedEdge = pane.GetRightEdge();
    ASSERT_EQ(recordedEdge, 300) << "3000 ticks at 10 a column";

    pane.SetSamplingState(SamplingRunState);
    pane.SetSamplingState(SamplingRunState);
    EXPECT_EQ(sampler->starts(), 1u) << "an equal request does nothing";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(pane.DataSource(), opened[0]);
    EXPECT_EQ(pane.GetSavedPosition(), recordedEdge);
    ASSERT_TRUE(sampler->position());
    EXPECT_EQ(sampler->position()->where, SamplerStateAny);
    EXPECT_EQ(sampler->position()->how, 1u);

    // Each block of 100 ticks is 10 columns: the right edge stays on the newest one, past the
    // data width of 40 columns.
    Tick(6);
    EXPECT_EQ(pane.GetRightEdge(), 60);
    pane.ScrollBy(SB_LINELEFT, 1.0);
    const LONGLONG scrolledBack = pane.GetRightEdge();
    EXPECT_LT(scrolledBack, 60);
    // Two more blocks bring the data to 80 columns, yet the view stays, because it follows new
    // data only while it stands at the newest column.
    Tick(2);
    EXPECT_EQ(pane.GetRightEdge(), scrolledBack) << "scrolled back, the view stays";

    pane.SetSamplingState(SamplingPausedState);
    EXPECT_FALSE(sampler->running());
    // Repeats the state last asked for, here the pause, so nothing may start.
    pane.SetSamplingState(ReapplySamplingState);
    EXPECT_FALSE(sampler->running()) << "103 re-applies the pause";

    pane.SetSamplingState(SamplingRunState);
    EXPECT_EQ(sampler->starts(), 2u);
    EXPECT_EQ(opened.size(), 1u) << "the run's source is kept";
    // The recording has 12 + 8 = 20 blocks, so 20 ticks are enough to reach its end wherever the
    // second start began.
    Tick(20);
    EXPECT_FALSE(sampler->running()) << "the recording played to its end";
    // The pane is still in the run state after the recording has ended, so an equal request would
    // do nothing; re-applying is what starts the sampler again.
    pane.SetSamplingState(ReapplySamplingState);
    EXPECT_EQ(sampler->starts(), 3u) << "103 after 101 starts again";
    EXPECT_TRUE(sampler->running());

    pane.SetSamplingState(VazorViewState);
    EXPECT_FALSE(sampler->running());
    EXPECT_EQ(pane.DataSource(), contextUnknown);
    EXPECT_EQ(pane.GetRightEdge(), recordedEdge);
    EXPECT_EQ(pane.GetSamplingSource(), nullptr);
    // The blocks went into the source opened for the run, so the document still has its single
    // record.
    EXPECT_EQ(host->document().record_count(), 1u) << "the recorded document kept its data";
}

TEST_F(PreviewSampling, AFailedStartShowsItsTextAndStaysInTheRequestedState)
{
    pane.SetSampler(sampler.Get());
    const struct {
        const wchar_t* failure;
        const wchar_t* shown;
    } cases[] = {{L"The hardware is switched off", L"Kymora: The hardware is switched off"},
                 {L"", L"Kymora: Cannot start sampling"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        sampler->set_failure(c.failure);
        // Boxes add up over the rows, so the count is compared with the one before the start.
        const std::size_t before = Boxes();
        pane.SetSamplingState(SamplingRunState);
        EXPECT_EQ(pane.GetSamplingState(), SamplingRunState);
        EXPECT_FALSE(sampler->running());
        ASSERT_EQ(Boxes(), before + 1);
        EXPECT_EQ(kymora::hostobjects::application_object()->shown().back(), c.shown);
        // Leaves the run state between the rows; otherwise the next request would equal the
        // current state and start nothing, and no second box would appear.
        pane.SetSamplingState(SamplingPausedState);
    }
}

// Keeps what each vazor message 0 it hears carries.
class VazorMessageListener final : public IObserver {
public:
    explicit VazorMessageListener(ULONG id) : m_id(id) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IObserver ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // The listener subscribes itself once it is attached, so a test needs to call only Attach.
    HRESULT OnAttached(ISubject* subject) override { return subject->Subscribe(this, m_id, 0); }
    HRESULT OnEvent(ISubject*, ULONG id, ULONG, const void* payload) override
    {
        // The payload is kept as a bare address, to be compared and not read.
        if (id == m_id) heard.push_back(payload);
        return S_OK;
    }
    std::vector<const void*> heard;

private:
    ULONG m_id;
};

TEST_F(PreviewSampling, EachSamplingCommandTellsItsObserversWithTheContext)
{
    pane.SetSampler(sampler.Get());
    ULONG id = 0;
    // The message number is looked up at run time, so the listener can only be made after this has
    // succeeded.
    ASSERT_TRUE((MsgIdClass<&VazorDrawMsgGUID, 0>::TryGetMsgId(id)));
    VazorMessageListener listener(id);
    ASSERT_EQ(pane.Attach(&listener), S_OK);
    const LONG commands[] = {SamplingRunState, SamplingPausedState, SamplingPausedState, VazorViewState};
    for (const LONG command : commands) pane.SamplingCommand(command);
    // Four commands give four messages, though the second pause changes nothing: it is the command
    // that is told, not the change of state. Each carries the recorded context, even while the run
    // shows another source.
    EXPECT_EQ(listener.heard, std::vector<const void*>(4, contextUnknown)) << "an equal request too";
    EXPECT_EQ(pane.GetSamplingState(), VazorViewState);
    // The listener is on the stack and dies before the pane, so it has to be taken off here.
    pane.Detach(&listener);
}

// With a count of 2, index 1 maps to itself and index 2 is already outside. MapChannel passes the
// second number through for a channel inside, as 7 here, and replaces both for one outside.
TEST(SimpleDataPane, ChannelsMapToThemselvesBelowTheCount)
{
    SimpleDataPane pane;
    pane.SetChannelPaneCount(2);
    EXPECT_EQ(pane.ChannelOfIndex(1), std::make_pair(1u, 0xC0000000u));
    EXPECT_EQ(pane.ChannelOfIndex(2), std::make_pair(0x80000000u, 0xC0000000u));
    EXPECT_EQ(pane.MapIndex(0), 0u);
    EXPECT_EQ(pane.MapIndex(5), 0x80000000u);
    EXPECT_EQ(pane.MapChannel(1, 7), std::make_pair(1u, 7u));
    EXPECT_EQ(pane.MapChannel(2, 7), std::make_pair(0x80000000u, 0xC0000000u));
}

}  // namespace
