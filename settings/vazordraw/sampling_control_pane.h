#pragma once

// The workflow's sampling tool bar: a start/stop button (and, when enabled, a recording/
// monitoring button) that run the host's own sampling commands and follow the host's sampling
// state through its messages. It samples nothing itself.

#include <functional>

#include "host/event_handler_base.h"
#include "host/proxy_event_handler.h"
#include "host/sampler_interfaces.h"
#include "platform/com/com_ptr.h"
#include "settings/vazordraw/control_bars.h"
#include "settings/vazordraw/preview_control_win.h"

class UxCustomButtonGadget;

namespace VazorDraw {

class SamplingControlPaneBase : public VSK::UIElement {
public:
    virtual void MoveWindow(const RECT& rect) = 0;
    // In the parent's coordinates.
    virtual void GetWindowRect(RECT* rect) const = 0;
    virtual void GetDesiredSize(SIZE* size) const = 0;
    virtual void SetSamplingButton(bool down) = 0;
};

}  // namespace VazorDraw

namespace DuvirEdo {

class SamplingControlPane : public MOX::MOXEventTableOwner<SamplingControlPane, MOXCppEventHandler>,
                            public VazorDraw::SamplingControlPaneBase {
public:
    // `host` gives the sampling commands and state (IHostSamplingControls) and, as a subject,
    // the host's sampling messages, as the application object does.
    explicit SamplingControlPane(IUnknown* host);
    ~SamplingControlPane() override;

    static MOX::MOXEventTable& GetEventTable();

    // The start/stop button's text and state, then StateChanged.
    virtual void SetSamplingState(bool sampling) = 0;
    // The start/stop button down when the host samples.
    void RefreshFromHost();
    bool IsClosing() const { return Closing != 0; }
    bool InNoMonitorMode() const { return NoMonitorMode != 0; }
    // Framework message 0x80000001: an object going; the pane closes when it is the host's.
    void ObjectGoing(IUnknown* first, IUnknown* second);
    void ObjectChanged(IUnknown* first, IUnknown* second);

    std::function<void(bool sampling)> StateChanged;
    std::function<void()> BeforeToggle;

protected:
    virtual void RefreshHook() {}
    void Toggle();

    ComPtr<IUnknown> Host;
    ComPtr<IHostCommand> StartStopCommand;
    ComPtr<IHostCommand> RecordMonitorCommand;
    ComPtr<IHostSampler> SamplerState;
    BYTE RecordMonitorEnabled = 0;
    BYTE NoMonitorMode = 1;
    BYTE Closing = 0;

private:
    void OnSamplingStarted(BOOL started);
    void OnSamplingReleased();
    void OnSamplingStopped();
    void OnSamplingButton(BOOL down);
    void OnRefresh();
    void OnRefreshAlways();
};

class SamplingControlPaneWin : public SamplingControlPane, public FixedGadgetWindow {
public:
    static constexpr int RecordMonitorId = 22030;
    static constexpr int StartStopId = 22032;

    SamplingControlPaneWin(OWL::TWindow* parent, IUnknown* host);

    void SetSamplingState(bool sampling) override;
    void SetSamplingButton(bool down) override;
    // Moves and repaints.
    void MoveWindow(const RECT& rect) override;
    void GetWindowRect(RECT* rect) const override;
    using FixedGadgetWindow::GetDesiredSize;
    void GetDesiredSize(SIZE* size) const override;

    UxCustomButtonGadget* StartStopButton() const { return m_startStop; }
    UxCustomButtonGadget* RecordMonitorButton() const { return m_recordMonitor; }

protected:
    // Each button keeps the size it has with the texts it starts with: the bar stays as it is
    // when "Start " becomes "Stop". The start/stop button also takes the room the bar has
    // beyond that size.
    void SetupWindow() override;

private:
    bool EvEraseBkgnd(HDC dc);
    void CmStartStop() { Toggle(); }
    void CmRecordMonitor();
    void CeStartStop(OWL::TCommandEnabler& enabler);
    void CeRecordMonitor(OWL::TCommandEnabler& enabler);

    UxCustomButtonGadget* m_recordMonitor = nullptr;
    UxCustomButtonGadget* m_startStop = nullptr;

    DECLARE_RESPONSE_TABLE(SamplingControlPaneWin);
};

}  // namespace DuvirEdo
