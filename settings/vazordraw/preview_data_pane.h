#pragma once

// The data pane of the settings preview: the recorded data of its context, or, while the host
// samples, the data of a source made for the run, with a sampling bar (vazor view, start,
// pause) and, when its control mask asks, a trace-layout bar.

#include <functional>
#include <memory>

#include "host/sampler_interfaces.h"
#include "platform/com/com_ptr.h"
#include "settings/vazordraw/control_bars.h"
#include "settings/vazordraw/data_pane.h"

namespace VazorDraw {

// The sampling states, which are also the sampling bar's command ids; ReapplySamplingState
// asks for the current state again.
inline constexpr LONG VazorViewState = 100;
inline constexpr LONG SamplingRunState = 101;
inline constexpr LONG SamplingPausedState = 102;
inline constexpr LONG ReapplySamplingState = 103;
// ControlMask: a trace-layout bar.
inline constexpr ULONG TraceControlBit = 1;
// Trace layouts; with SourceTraceOnly, flag bit 0 shows the source trace alone and bit 1 every
// trace again.
inline constexpr LONG StackTraces = 2;
inline constexpr LONG OverlayTraces = 4;
inline constexpr LONG SourceTraceOnly = 8;

// The channels of a simple pane are numbered from 0 and map to themselves.
class SimpleDataPane : public DataPane {
public:
    static constexpr ULONG ChannelKind = 0xC0000000;
    static constexpr ULONG NoChannel = 0x80000000;

    using DataPane::DataPane;

    std::pair<ULONG, ULONG> ChannelOfIndex(ULONG index) const override;
    ULONG MapIndex(ULONG index) const override;
    std::pair<ULONG, ULONG> MapChannel(ULONG index, ULONG kind) const override;
};

class PreviewDataPane : public SimpleDataPane {
public:
    // `context` is the recorded data, and the pane's first source.
    PreviewDataPane(IUnknown* context, ULONG constructionValue);
    ~PreviewDataPane() override;

    // The sampling bar is enabled exactly while a sampler is set; a data source of a run moves
    // from the old sampler to the new one.
    void SetSampler(IHostSampler* sampler);
    // Nothing without a sampler; an equal request does nothing.
    void SetSamplingState(LONG state);
    void SetContext(IUnknown* context);
    // Stacked and overlaid traces are scaled to their data again.
    void SetTraceLayout(LONG mode, ULONG flags);
    void ShowAllTraces(bool show);
    void SetControlCallback(ULONG mask, std::function<void(bool)> showAllTraces);

    void AttachWindow(HWND window, LONG value) override;
    // With construction value bit 30: the sampling bar's height and 5 pixels.
    LONG TopStripHeight() const override;
    void DetachWindow() override;

    // The sampling bar's commands: the state, then vazor message 0 to the observers.
    void SamplingCommand(LONG id);

    LONG GetSamplingState() const { return SamplingState; }
    IHostSampler* GetSampler() const { return Sampler.Get(); }
    IUnknown* GetSamplingSource() const { return SamplingSource.Get(); }
    LONGLONG GetSavedPosition() const { return SavedPosition; }
    PreviewControl* GetPreviewControl() const { return m_previewControl.get(); }
    PreviewControl* GetTraceControl() const { return m_traceControl.get(); }

    std::function<void(IUnknown* source)> SourceOpenedCallback;

protected:
    virtual std::unique_ptr<PreviewControl> CreateSamplingControlBar() { return nullptr; }
    virtual std::unique_ptr<PreviewControl> CreateTraceControlBar() { return nullptr; }

private:
    void ShowRecordedData();
    void StartSampling();
    bool OpenSamplingSource();
    void AttachSource(IHostSampler* sampler, bool attach);

    LONGLONG SavedPosition = 0;
    ComPtr<IUnknown> Context;
    ComPtr<IUnknown> SamplingSource;
    ComPtr<IHostSampler> Sampler;
    LONG SamplingState = VazorViewState;
    ULONG ControlMask = 0;
    std::function<void(bool)> ShowAllTracesCallback;
    std::unique_ptr<PreviewControl> m_previewControl;
    std::unique_ptr<PreviewControl> m_traceControl;
};

}  // namespace VazorDraw
