/*
 * Ties a start/stop button, and a second one when enabled, to commands obtained from the host. The
 * base constructor subscribes to the host and to the application object and fetches the commands
 * and the sampler; the window's constructor then builds its buttons from what it finds there. A
 * click goes through the response table to the command's Execute and does not itself change the
 * text: that follows from a sampling message or from the command enabler. Closing is shared by the
 * message handlers and, once set, silences those that test it.
 */
#include "settings/vazordraw/sampling_control_pane.h"

#include "controls/gdiplus_bitmap_resource.h"
#include "controls/ux_button_gadget.h"
#include "host/com_helpers.h"
#include "host/framework_interfaces.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/mox_command_enabler.h"
#include "views/module_text.h"

namespace DuvirEdo {
namespace {

template <ULONG N>
ULONG* Sampling(ULONG* id)
{
    return MsgIdClass<&HostMsgGUID_4EC14960, N>::GetMsgId(id);
}

// {A34A93C5-FFD3-4A10-9AB6-74A61B28C5EA}: the host's other messages the pane refreshes on.
inline constexpr GUID HostMsgGUID_A34A93C5 = {0xA34A93C5, 0xFFD3, 0x4A10,
                                              {0x9A, 0xB6, 0x74, 0xA6, 0x1B, 0x28, 0xC5, 0xEA}};
template <ULONG N>
ULONG* HostRefresh(ULONG* id)
{
    return MsgIdClass<&HostMsgGUID_A34A93C5, N>::GetMsgId(id);
}

// A framework message with two objects.
MOX::EventEntry OnObjectPair(MOX::IdGetter id, void (SamplingControlPane::*handler)(IUnknown*, IUnknown*))
{
    // The payload is read as an array of two interface pointers. No reference is taken here, so a
    // handler that keeps one must add its own.
    return {MOX::EventKind::ObserverEvent, 0, id, nullptr,
            [handler](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                if (call.payload == nullptr) return E_POINTER;
                const auto* pair = static_cast<IUnknown* const*>(call.payload);
                (MOX::detail::OwnerOf<SamplingControlPane>(object).*handler)(pair[0], pair[1]);
                return S_OK;
            }};
}

// Answers true whenever the setting cannot be read: no application object, no options, or any
// result but S_OK, S_FALSE included. Only a value read as VARIANT_FALSE gives false.
bool NoMonitorModeSetting()
{
    const auto application = MOX::Query<IMOXApplication>(MOX::GetApplicationObject(), IID_IMOXApplication);
    ComPtr<IMOXOptions> options;
    if (!application || FAILED(application->GetOptions(options.ReleaseAndGetAddressOf())) || !options) return true;
    VARIANT_BOOL value = VARIANT_TRUE;
    if (options->GetBoolOption(L"vsk\\application\\nomonitormode", &value) != S_OK) return true;
    return value != VARIANT_FALSE;
}

}  // namespace

// One table, built at the first call and shared by all panes of the class; the object is found
// again at dispatch. Several messages lead to OnRefresh, which Closing silences, while
// OnRefreshAlways ignores Closing.
MOX::MOXEventTable& SamplingControlPane::GetEventTable()
{
    using Pane = SamplingControlPane;
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(Sampling<0>, &Pane::OnSamplingStarted),
        MOX::OnObserverEvent(Sampling<16>, &Pane::OnSamplingReleased),
        MOX::OnObserverEvent(Sampling<1>, &Pane::OnSamplingStopped),
        MOX::OnObserverEvent(Sampling<2>, &Pane::OnSamplingButton),
        OnObjectPair(MOX::FixedId<0x80000001>, &Pane::ObjectGoing),
        OnObjectPair(MOX::FixedId<0x80000000>, &Pane::ObjectChanged),
        MOX::OnObserverEvent(Sampling<13>, &Pane::OnRefresh),
        MOX::OnObserverEvent(Sampling<12>, &Pane::OnRefresh),
        MOX::OnObserverEvent(MsgIdClass<&HostMsgGUID_3A7D80F0, 56>::GetMsgId, &Pane::OnRefreshAlways),
        MOX::OnObserverEvent(HostRefresh<3>, &Pane::OnRefresh),
        MOX::OnObserverEvent(HostRefresh<18>, &Pane::OnRefresh),
        MOX::OnObserverEvent(HostRefresh<19>, &Pane::OnRefresh),
        MOX::OnObserverEvent(HostRefresh<20>, &Pane::OnRefresh),
        MOX::OnObserverEvent(HostRefresh<22>, &Pane::OnRefresh),
        MOX::OnObserverEvent(HostRefresh<28>, &Pane::OnRefresh),
    };
    return table;
}

SamplingControlPane::SamplingControlPane(IUnknown* host) : Host(host)
{
    if (const auto subject = MOX::Query<ISubject>(host, IID_ISubject)) AddEventSource(subject.Get());
    if (const auto subject = MOX::Query<ISubject>(MOX::GetApplicationObject(), IID_ISubject))
        AddEventSource(subject.Get());
    NoMonitorMode = NoMonitorModeSetting() ? 1 : 0;
    // Without this interface the commands and the sampler stay null and construction goes on,
    // which is why later uses test them first.
    if (const auto controls = MOX::Query<IHostSamplingControls>(host, IID_IHostSamplingControls)) {
        controls->GetCommand(StartStopSamplingCommand, StartStopCommand.ReleaseAndGetAddressOf());
        controls->GetSampler(SamplerState.ReleaseAndGetAddressOf());
        if (RecordMonitorEnabled != 0)
            controls->GetCommand(RecordMonitorSamplingCommand, RecordMonitorCommand.ReleaseAndGetAddressOf());
    }
}

SamplingControlPane::~SamplingControlPane()
{
    SamplerState.Reset();
    RecordMonitorCommand.Reset();
    StartStopCommand.Reset();
    StateChanged = nullptr;
    BeforeToggle = nullptr;
}

// Can press the button but not lift it: a state of 0, a failed call or a missing sampler leaves it
// as it is.
void SamplingControlPane::RefreshFromHost()
{
    LONG state = 0;
    if (SamplerState && SUCCEEDED(SamplerState->GetState(0, SamplerStateAny, &state)) && state != 0)
        SetSamplingButton(true);
}

// BeforeToggle runs ahead of the command, for a stop as well as a start, and even when there is no
// command to execute.
void SamplingControlPane::Toggle()
{
    if (BeforeToggle) BeforeToggle();
    if (StartStopCommand) StartStopCommand->Execute(0);
}

// A message with FALSE is ignored, not taken as a stop; stopping has messages of its own.
void SamplingControlPane::OnSamplingStarted(BOOL started)
{
    if (Closing == 0 && started != FALSE) SetSamplingState(true);
}

// Closing is not tested here, so the button goes back to its start text even while the host's
// object is going.
void SamplingControlPane::OnSamplingReleased() { SetSamplingState(false); }

void SamplingControlPane::OnSamplingStopped()
{
    if (Closing == 0) SetSamplingState(false);
}

void SamplingControlPane::OnSamplingButton(BOOL down) { SetSamplingButton(down != FALSE); }

// Closing is set only when the message names the same object twice and that object is the one the
// host's window service reports. No code here clears it again.
void SamplingControlPane::ObjectGoing(IUnknown* first, IUnknown* second)
{
    if (Closing != 0 || first != second) return;
    const auto service = MOX::Query<IMOXWindowService>(Host.Get(), IID_IMOXWindowService);
    ComPtr<IUnknown> current;
    if (service && SUCCEEDED(service->GetApplicationObject(current.ReleaseAndGetAddressOf())) &&
        current.Get() == first)
        Closing = 1;
}

void SamplingControlPane::ObjectChanged(IUnknown* first, IUnknown* second)
{
    if (Closing == 0 && first == second) RefreshHook();
}

void SamplingControlPane::OnRefresh()
{
    if (Closing == 0) RefreshHook();
}

void SamplingControlPane::OnRefreshAlways() { RefreshHook(); }

// clang-format off
DEFINE_RESPONSE_TABLE1(SamplingControlPaneWin, FixedGadgetWindow)
EV_WM_ERASEBKGND,
EV_COMMAND(22032, CmStartStop),
EV_COMMAND_ENABLE(22032, CeStartStop),
EV_COMMAND(22030, CmRecordMonitor),
EV_COMMAND_ENABLE(22030, CeRecordMonitor),
END_RESPONSE_TABLE;
// clang-format on

SamplingControlPaneWin::SamplingControlPaneWin(OWL::TWindow* parent, IUnknown* host)
    : SamplingControlPane(host), FixedGadgetWindow(parent, Horizontal)
{
    const auto button = [](int id, int glyph) {
        auto* made = new UxCustomButtonGadget(id, nullptr, UxSizableButtonGadget::ButtonThemeClass,
                                              OWL::TButtonTextGadget::sBitmapText, OWL::TButtonGadget::NonExclusive,
                                              true, OWL::TButtonGadget::Up, false, 0);
        Gdiplus::Bitmap* previous = nullptr;
        made->SetImage(previous, 0, LoadPngResourceCopy(glyph).release());
        return made;
    };
    if (RecordMonitorEnabled != 0 && RecordMonitorCommand) {
        m_recordMonitor = button(RecordMonitorId, 106);
        Insert(*m_recordMonitor);
    }
    m_startStop = button(StartStopId, 107);
    m_startStop->SetLayoutStyle(OWL::TButtonTextGadget::lTextRight);
    m_startStop->SetKeepsOwnText(true);
    Insert(*m_startStop);
    // Must follow the creation of m_startStop, which it dereferences. StateChanged cannot be set
    // yet, so nobody is told of this first state.
    SetSamplingState(false);
}

void SamplingControlPaneWin::SetupWindow()
{
    FixedGadgetWindow::SetupWindow();
    for (UxCustomButtonGadget* button : {m_recordMonitor, m_startStop}) {
        if (button == nullptr) continue;
        // Shrink wrapping is on just while measuring, so GetDesiredSize gives the size the present
        // text and glyph need. It goes off before SetBounds, or a later text would size the button
        // again.
        button->SetShrinkWrap(true, true);
        SIZE natural{};
        button->GetDesiredSize(natural);
        button->SetShrinkWrap(false, false);
        button->SetBounds({0, 0, natural.cx, natural.cy});
    }
    // The owner sizes the bar to a placeholder: the start/stop button's face covers the room
    // the other button leaves.
    m_startStop->WideAsPossible = true;
    LayoutSession();
}

void SamplingControlPaneWin::SetSamplingState(bool sampling)
{
    m_startStop->SetText(Tavrin::ModuleText(sampling ? 22028 : 22027).CStr());
    m_startStop->SetButtonState(sampling ? OWL::TButtonGadget::Down : OWL::TButtonGadget::Up);
    if (StateChanged) StateChanged(sampling);
}

void SamplingControlPaneWin::SetSamplingButton(bool down)
{
    m_startStop->SetButtonState(down ? OWL::TButtonGadget::Down : OWL::TButtonGadget::Up);
}

void SamplingControlPaneWin::MoveWindow(const RECT& rect)
{
    OWL::TWindow::MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, true);
}

// Turns screen into parent coordinates, the ones MoveWindow takes: a bar at screen (300, 200)
// under a parent whose client area starts at (280, 150) gives left 20, top 50. Without a parent
// window the screen coordinates stay.
void SamplingControlPaneWin::GetWindowRect(RECT* rect) const
{
    if (rect == nullptr) return;
    *rect = OWL::TWindow::GetWindowRect();
    if (OWL::TWindow* parent = GetParent(); parent != nullptr && parent->IsWindow()) {
        const POINT origin = parent->ClientToScreen({0, 0});
        OffsetRect(rect, -origin.x, -origin.y);
    }
}

void SamplingControlPaneWin::GetDesiredSize(SIZE* size) const
{
    if (size != nullptr) const_cast<SamplingControlPaneWin*>(this)->OWL::TGadgetWindow::GetDesiredSize(*size);
}

bool SamplingControlPaneWin::EvEraseBkgnd(HDC dc) { return FixedGadgetWindow::EvEraseBkgnd(dc); }

void SamplingControlPaneWin::CmRecordMonitor()
{
    if (RecordMonitorCommand) RecordMonitorCommand->Execute(0);
}

void SamplingControlPaneWin::CeStartStop(OWL::TCommandEnabler& enabler)
{
    // Only S_OK counts as yes: S_FALSE, a failure or a missing command all mean unavailable and
    // not running.
    const bool available = StartStopCommand && StartStopCommand->IsAvailable() == S_OK;
    const bool running = StartStopCommand && StartStopCommand->IsRunning() == S_OK;
    enabler.Enable(available);
    enabler.SetCheck(running ? OWL::TCommandEnabler::Checked : OWL::TCommandEnabler::Unchecked);
    // The text is set here too, so it follows the command even when no message came; StateChanged
    // is not called.
    m_startStop->SetText(Tavrin::ModuleText(running ? 22028 : 22027).CStr());
}

void SamplingControlPaneWin::CeRecordMonitor(OWL::TCommandEnabler& enabler)
{
    // The host command answers into this MOX enabler, whose result is then copied to the OWL one.
    // With no command, the defaults of a fresh enabler are copied.
    ComPtr<MOX::CommandEnabler> asked(new MOX::CommandEnabler(RecordMonitorId));
    if (RecordMonitorCommand) RecordMonitorCommand->QueryEnable(asked.Get());
    enabler.Enable(asked->Enabled());
    enabler.SetText(asked->Text().CStr());
}

}  // namespace DuvirEdo
