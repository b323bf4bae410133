/*
 * Switches the preview between the recorded data of its context and a source that a sampler feeds.
 * A command from the sampling bar enters at SamplingCommand, changes the state through
 * SetSamplingState and is then announced to the observers. The first start creates the source and
 * links it to the sampler; a pause keeps it for the next start, and the return to the vazor view
 * drops it and restores the saved position. Sampling states have no effect until SetSampler has
 * supplied a sampler.
 */
#include "settings/vazordraw/preview_data_pane.h"

#include "foundation/storage/compound_file.h"
#include "host/com_helpers.h"
#include "host/host_calls.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "views/module_text.h"

#include <algorithm>

namespace VazorDraw {
namespace {

constexpr ULONG NewTimeline = 0x80000000;
constexpr UINT CaptionString = 26012;
constexpr UINT CannotStartString = 26013;
constexpr ULONG SamplingStripBit = 0x40000000;
constexpr LONG SamplingStripGap = 5;

// Success codes other than S_OK and the already-running one count as failures too, S_FALSE among
// them.
bool StartFailed(HRESULT result) { return result != S_OK && result != SamplingAlreadyRunning; }

}  // namespace

std::pair<ULONG, ULONG> SimpleDataPane::ChannelOfIndex(ULONG index) const
{
    return {MapIndex(index), ChannelKind};
}

ULONG SimpleDataPane::MapIndex(ULONG index) const
{
    return index < static_cast<ULONG>(ChannelPaneCount()) ? index : NoChannel;
}

std::pair<ULONG, ULONG> SimpleDataPane::MapChannel(ULONG index, ULONG kind) const
{
    // With two channel panes, index 1 keeps the caller's kind, while index 2 gives NoChannel with
    // ChannelKind.
    if (index < static_cast<ULONG>(ChannelPaneCount())) return {index, kind};
    return {NoChannel, ChannelKind};
}

PreviewDataPane::PreviewDataPane(IUnknown* context, ULONG constructionValue)
    : SimpleDataPane(context, constructionValue), Context(context)
{
}

PreviewDataPane::~PreviewDataPane()
{
    // Unlinks the source, since the sampler is reference counted and can outlive the pane.
    if (Sampler) AttachSource(Sampler.Get(), false);
}

void PreviewDataPane::AttachSource(IHostSampler* sampler, bool attach)
{
    // Callers rely on this test and pass a null sampler or call without a source.
    if (sampler == nullptr || !SamplingSource) return;
    if (const auto link = MOX::Query<ISamplingLink>(SamplingSource.Get(), IID_ISamplingLink))
        attach ? sampler->Attach(link.Get()) : sampler->Detach(link.Get());
}

void PreviewDataPane::SetSampler(IHostSampler* sampler)
{
    // Must run while the old sampler is still set: the reset comes back through SamplingCommand,
    // and SetSamplingState ignores requests without a sampler.
    if (sampler == nullptr && SamplingState != VazorViewState && m_previewControl) m_previewControl->Reset();
    if (SamplingSource) {
        AttachSource(Sampler.Get(), false);
        AttachSource(sampler, true);
    }
    Sampler = ComPtr<IHostSampler>(sampler);
    if (m_previewControl) m_previewControl->Enable(Sampler != nullptr);
}

void PreviewDataPane::SetContext(IUnknown* context)
{
    Context = ComPtr<IUnknown>(context);
    SetDataSource(NewTimeline, context);
    if (SamplingSource && Sampler) {
        // The source was made from the old context, so it goes and the next start makes a new one.
        // Detaching comes first because AttachSource reads SamplingSource. The sampling state
        // itself stays as it is.
        AttachSource(Sampler.Get(), false);
        SamplingSource.Reset();
    }
}

void PreviewDataPane::SetSamplingState(LONG state)
{
    if (!Sampler) return;
    if (state == ReapplySamplingState) {
        state = SamplingState;
        // Makes the comparison below fail so that the current action runs again: in state 101, a
        // request for 103 starts sampling once more and ends with 101 stored.
        SamplingState = ReapplySamplingState;
    }
    if (state == SamplingState) return;
    switch (state) {
    case VazorViewState:
        ShowRecordedData();
        break;
    case SamplingRunState:
        StartSampling();
        break;
    case SamplingPausedState:
        Sampler->Stop(0);
        break;
    default:
        break;
    }
    SamplingState = state;
}

void PreviewDataPane::ShowRecordedData()
{
    // Relies on SetSamplingState having checked that there is a sampler.
    Sampler->Stop(0);
    SamplingSource.Reset();
    SetDataSource(NewTimeline, Context.Get(), SavedPosition);
}

bool PreviewDataPane::OpenSamplingSource()
{
    const auto factory = MOX::Query<ISamplingSourceFactory>(Context.Get(), IID_ISamplingSourceFactory);
    // A context that offers no factory, or a factory that gives no source, ends the start before
    // the sampler is touched.
    if (!factory || FAILED(factory->CreateSource(0, SamplingSource.ReleaseAndGetAddressOf())) || !SamplingSource)
        return false;
    if (SourceOpenedCallback) SourceOpenedCallback(SamplingSource.Get());
    ComPtr<IStorage> storage;
    // The storage is optional: if it can't be opened, or the source doesn't take one, sampling
    // goes on without it.
    if (SUCCEEDED(VSK::OpenCompoundFile(L"", storage.ReleaseAndGetAddressOf())))
        if (const auto own = MOX::Query<ISamplingSourceFactory>(SamplingSource.Get(), IID_ISamplingSourceFactory))
            own->SetStorage(0, storage.Get());
    AttachSource(Sampler.Get(), true);
    // Read while the recorded data is still shown; after the next line the edge would be that of
    // the new source.
    SavedPosition = GetRightEdge();
    SetDataSource(NewTimeline, SamplingSource.Get());
    return true;
}

void PreviewDataPane::StartSampling()
{
    // After a pause the source still exists and is used again.
    if (!SamplingSource && !OpenSamplingSource()) return;
    Sampler->SetPosition(0, SamplerStateAny, 1);
    VARIANT_BOOL startAgain = VARIANT_FALSE;
    BSTR error = nullptr;
    HRESULT result = Sampler->Start(0, &startAgain, &error);
    if (startAgain != VARIANT_FALSE) {
        // The first call's error text is freed here because StartAgain writes to the same pointer.
        // SysFreeString accepts null, so neither this call nor the one at the end needs a test.
        SysFreeString(error);
        error = nullptr;
        result = Sampler->StartAgain(0, 0.0, &error);
    }
    if (StartFailed(result)) {
        VSK::String text(error != nullptr ? error : L"");
        if (text.IsEmpty()) text = Tavrin::ModuleText(CannotStartString);
        MOX::ShowErrorMessageBox(text, Tavrin::ModuleText(CaptionString), Window);
    }
    SysFreeString(error);
}

void PreviewDataPane::SetTraceLayout(LONG mode, ULONG flags)
{
    switch (mode) {
    case StackTraces:
    case OverlayTraces:
        SetPressed(false);
        // At most the first two lanes are scaled: one for a single channel, two for four channels.
        for (int lane = 0; lane < std::min(ChannelPaneCount(), 2); ++lane) Lane(lane)->OnAutoScale(0, 0);
        break;
    case SourceTraceOnly:
        // Bit 0 wins when both flag bits are set.
        if ((flags & 1) != 0) {
            SetPressed(false);
            ShowAllTraces(false);
            RelayoutLanes();
        } else if ((flags & 2) != 0) {
            ShowAllTraces(true);
            RelayoutLanes();
        }
        break;
    default:
        break;
    }
}

void PreviewDataPane::ShowAllTraces(bool show)
{
    if (ShowAllTracesCallback) ShowAllTracesCallback(show);
}

void PreviewDataPane::SetControlCallback(ULONG mask, std::function<void(bool)> showAllTraces)
{
    // Read only in AttachWindow, so a change shows in the trace bar at the next attach.
    ControlMask = mask;
    ShowAllTracesCallback = std::move(showAllTraces);
}

void PreviewDataPane::AttachWindow(HWND window, LONG value)
{
    m_previewControl = CreateSamplingControlBar();
    m_traceControl.reset();
    if ((ControlMask & TraceControlBit) != 0) m_traceControl = CreateTraceControlBar();
    // SetSampler may have run before this bar existed, so the enabled state is set again here.
    if (m_previewControl) m_previewControl->Enable(Sampler != nullptr);
    SimpleDataPane::AttachWindow(window, value);
}

LONG PreviewDataPane::TopStripHeight() const
{
    if ((ConstructionValue & SamplingStripBit) == 0 || !m_previewControl) return 0;
    SIZE size{0, 0};
    m_previewControl->GetDesiredSize(&size);
    // A bar 24 pixels high gives a strip of 29.
    return size.cy + SamplingStripGap;
}

void PreviewDataPane::DetachWindow()
{
    // Stops the run before the window goes; the sampler, the source and the state are kept.
    if (Sampler) Sampler->Stop(0);
    SimpleDataPane::DetachWindow();
}

void PreviewDataPane::SamplingCommand(LONG id)
{
    SetSamplingState(id);
    ULONG message = 0;
    // Sent after the state change, so observers that ask for the state get the new one, and sent
    // even when the request changed nothing.
    if (MsgIdClass<&VazorDrawMsgGUID, 0>::TryGetMsgId(message)) Notify(message, Context.Get());
}

}  // namespace VazorDraw
