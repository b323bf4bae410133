/*
 * Joins an OWL window to a data pane, so that one object receives the Windows messages and also
 * draws and scrolls the data. DataWinBase handles what needs no pane: the keys, the mouse tracking
 * and the cursor hook. DataWin adds the pane: setup attaches the window handle to it, a size
 * change lays out the pane and then its bars, and a paint applies the pending changes before
 * drawing. The last class keeps a list of trace drawers and attaches or removes them as the
 * show-all setting changes. The hook handle, the saved cursor and the mouse flag are shared by all
 * these windows.
 */
#include "settings/vazordraw/data_win.h"

#include <algorithm>

#include "foundation/module_instance.h"
#include "foundation/xvsk.h"
#include "graph/graph_services.h"
#include "platform/win32/accelerators.h"
#include "platform/win32/cursor.h"
#include "platform/win32/last_error.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_metrics.h"
#include "settings/vazordraw/preview_control_win.h"
#include "settings/vazordraw/scroll_bar_win.h"
#include "settings/vazordraw/zoom_control_win.h"

namespace VazorDraw {
namespace {

// The graph services' vertical strip, and the ids of the lanes' strips.
constexpr LONG VerticalValueStrip = 110032;
constexpr LONG LaneStripIdBase = 0x5A00;

// Process-wide, as the hook is: not locked.
HHOOK KeyboardHook = nullptr;
HCURSOR SavedCursor = nullptr;
bool MouseInsideVazor = false;

LRESULT ControlKeyCursor(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && MouseInsideVazor) {
        const HCURSOR sizeAll = LoadCursorW(nullptr, IDC_SIZEALL);
        if (GetAsyncKeyState(VK_CONTROL) < 0) {
            const HCURSOR before = SetCursor(sizeAll);
            // Key repeat runs this again while size-all is already showing; saving that one would
            // lose the cursor to go back to.
            if (before != sizeAll) SavedCursor = before;
        } else {
            // SetCursor returns the cursor it replaces, which is how the current one is learned.
            // If that was not size-all, there was nothing to restore and it is put straight back.
            const HCURSOR before = SetCursor(SavedCursor);
            if (before != sizeAll) SetCursor(before);
        }
    }
    return CallNextHookEx(KeyboardHook, code, wParam, lParam);
}

// The hook's procedure goes with the module: the hook must go first.
__attribute__((destructor)) void RemoveHookAtUnload() { RemoveKeyboardHook(); }

constexpr LONG TraceBarGap = 5;
constexpr LONG SamplingBarInset = 2;

}  // namespace

void RemoveKeyboardHook()
{
    if (KeyboardHook == nullptr) return;
    UnhookWindowsHookEx(KeyboardHook);
    // With the handle cleared a second call does nothing, and the next window constructed installs
    // the hook again.
    KeyboardHook = nullptr;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(DataWinBase, OWL::TWindow)
EV_WM_ERASEBKGND,
EV_WM_PAINT,
EV_WM_MOVE,
EV_WM_SIZE,
EV_WM_MOUSEWHEEL,
EV_WM_MOUSEMOVE,
EV_WM_MOUSELEAVE,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONDBLCLK,
EV_WM_LBUTTONUP,
EV_WM_RBUTTONDOWN,
EV_WM_RBUTTONUP,
EV_WM_TIMER,
EV_WM_SETCURSOR,
EV_WM_INITMENUPOPUP,
EV_WM_UNINITMENUPOPUP,
EV_WM_MENUSELECT,
END_RESPONSE_TABLE;
// clang-format on

DataWinBase::DataWinBase(OWL::TWindow* parent)
    : OWL::TWindow(parent, L""), m_accelerators(LoadAcceleratorsW(VSK::ModuleInstance(), L"CHARTDRAWACCELS"))
{
    if (KeyboardHook == nullptr)
        KeyboardHook = SetWindowsHookExW(WH_KEYBOARD, &ControlKeyCursor, nullptr, GetCurrentThreadId());
}

bool DataWinBase::MouseInside() { return MouseInsideVazor; }

bool DataWinBase::KeyboardHookInstalled() { return KeyboardHook != nullptr; }

void DataWinBase::ScrollClient(int dx, const RECT& rect)
{
    if (IsWindow()) ScrollWindowEx(GetHandle(), dx, 0, &rect, &rect, nullptr, nullptr, SW_INVALIDATE);
}

void DataWinBase::InvalidateClient(bool erase)
{
    if (IsWindow()) Invalidate(erase);
}

void DataWinBase::InvalidateClientRect(const RECT& rect, bool erase)
{
    if (IsWindow()) InvalidateRect(rect, erase);
}

// The host's loop offers its child windows no accelerators: the window translates its own keys.
LRESULT DataWinBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && m_accelerators != nullptr) {
        MSG key{GetHandle(), message, wParam, lParam, 0, {}};
        // The command is sent before TranslateAcceleratorW returns, so a nonzero result means the
        // key is used up and must not reach the default handling as well.
        if (TranslateAcceleratorW(GetHandle(), m_accelerators, &key) != 0) return 0;
    }
    return OWL::TWindow::WindowProc(message, wParam, lParam);
}

LRESULT DataWinBase::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    // An accelerator's command comes with a null control. The ids are consecutive and Codes
    // follows their order: 16804 - 16802 = 2 picks SB_PAGELEFT. Without a scroll bar the command
    // is still taken, with no effect.
    if (control == nullptr && id >= LineLeftCommand && id <= PageRightCommand) {
        static constexpr WORD Codes[] = {SB_LINELEFT, SB_LINERIGHT, SB_PAGELEFT, SB_PAGERIGHT};
        if (const HWND bar = ScrollBarWindow(); bar != nullptr)
            ::SendMessageW(bar, WM_HSCROLL, MAKEWPARAM(Codes[id - LineLeftCommand], 0), reinterpret_cast<LPARAM>(bar));
        return 0;
    }
    return OWL::TWindow::EvCommand(id, control, notifyCode);
}

// Reports the background as erased without drawing, so the old pixels stay until Paint covers
// them, which avoids flicker.
bool DataWinBase::EvEraseBkgnd(HDC) { return true; }

void DataWinBase::EvMove(const POINT&) {}

void DataWinBase::EvLButtonDown(UINT, const POINT&) { DefaultProcessing(); }

void DataWinBase::EvLButtonDblClk(UINT, const POINT&) { DefaultProcessing(); }

void DataWinBase::EvLButtonUp(UINT, const POINT&)
{
    SetFocus();
    DefaultProcessing();
}

void DataWinBase::EvRButtonDown(UINT, const POINT&) { DefaultProcessing(); }

void DataWinBase::EvRButtonUp(UINT, const POINT&) { DefaultProcessing(); }

void DataWinBase::EvTimer(UINT) { DefaultProcessing(); }

void DataWinBase::EvMouseWheel(UINT, int, const POINT&) { DefaultProcessing(); }

void DataWinBase::EvMouseMove(UINT, const POINT&)
{
    // Windows drops a leave request once it has delivered WM_MOUSELEAVE, so EvMouseLeave clears
    // the flag and the next move asks again. A request that failed leaves the flag false and is
    // retried on the next move.
    if (!TrackingLeave) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), 0};
        TrackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    MouseInsideVazor = true;
}

void DataWinBase::EvMouseLeave()
{
    TrackingLeave = false;
    MouseInsideVazor = false;
}

bool DataWinBase::EvSetCursor(HWND window, UINT, UINT)
{
    // For a child window the message comes up from the child; true ends the processing there, so
    // this window's cursor does not replace the child's.
    if (window != GetHandle()) return true;
    return DefaultProcessing() != 0;
}

template <class Pane>
DataWin<Pane>::DataWin(OWL::TWindow* parent, IUnknown* context, ULONG constructionValue)
    : DataWinBase(parent), Pane(context, constructionValue)
{
}

template <class Pane>
DataWin<Pane>::~DataWin() = default;

template <class Pane>
void DataWin<Pane>::SetupWindow()
{
    DataWinBase::SetupWindow();
    SetFocus();
    // Attached last, because the handle exists only once the base class has set up the window.
    Pane::AttachWindow(GetHandle(), 0);
}

template <class Pane>
void DataWin<Pane>::CleanupWindow()
{
    // The pane lets go of the window while its handle is still valid, in the reverse order of
    // SetupWindow.
    Pane::DetachWindow();
    DataWinBase::CleanupWindow();
}

template <class Pane>
void DataWin<Pane>::ScrollWindow(int dx, int, const RECT& rect)
{
    ScrollClient(dx, rect);
}

template <class Pane>
std::unique_ptr<ScrollBar> DataWin<Pane>::CreateScrollBar()
{
    auto bar = std::make_unique<ScrollBarWin>(this, *this);
    // The control needs a parent handle, so before the window exists only the object is made.
    if (IsWindow()) bar->Create();
    return bar;
}

template <class Pane>
void DataWin<Pane>::SetChannelScaleStrips(int channel)
{
    ChannelPane* lane = Pane::Lane(channel);
    ComPtr<IDragScale> left;
    if (lane != nullptr) lane->GetLeftScaleStrip(left.ReleaseAndGetAddressOf());
    // A strip the lane already has is kept. Otherwise one is made under an id of its own, 0x5A02
    // for channel 2; this needs the window's handle, so before the window exists the lane goes
    // without.
    if (lane != nullptr && !left && IsWindow()) {
        ComPtr<IDragScale> made;
        if (IGraphServices* services = MGraph1::GetGraphServices())
            if (SUCCEEDED(services->CreateDragScale(GetHandle(), 0, 0, VerticalValueStrip, LaneStripIdBase + channel,
                                                    made.ReleaseAndGetAddressOf())))
                lane->SetScaleStrip(1, made.Get());
    }
    // Runs after the new strip is in the lane, and also when there is no lane or no strip could be
    // made.
    Pane::SetChannelScaleStrips(channel);
}

template <class Pane>
std::unique_ptr<ZoomControl> DataWin<Pane>::CreateZoomControl()
{
    auto bar = std::make_unique<ZoomControlWin>(this, *this, ZoomControlWin::WithShowLatest | ZoomControlWin::WithFitTraces);
    if (IsWindow()) bar->Create();
    return bar;
}

template <class Pane>
std::unique_ptr<PreviewControl> DataWin<Pane>::CreateSamplingControlBar()
{
    auto bar = std::make_unique<PreviewControlWin>(this, this);
    if (IsWindow()) bar->Create();
    return bar;
}

template <class Pane>
HWND DataWin<Pane>::ScrollBarWindow() const
{
    // The cast gives null both for a missing bar and for one that is not a ScrollBarWin.
    const auto* bar = dynamic_cast<const ScrollBarWin*>(Pane::GetScrollBar());
    return bar != nullptr ? bar->GetHandle() : nullptr;
}

template <class Pane>
bool DataWin<Pane>::Layout(LONG width, LONG height)
{
    try {
        // The pane takes the new size first, since PlaceBars reads the strip measures from it. If
        // PlaceBars then throws, the pane has already been given the size.
        Pane::SetClientSize(width, height);
        PlaceBars();
        return true;
    } catch (const XVSK&) {
        // A size the bars cannot take leaves them where they were.
        return false;
    }
}

template <class Pane>
void DataWin<Pane>::EvSize(UINT, const SIZE& size)
{
    // A minimized window reports 0 by 0 and is skipped, so the last layout stays; a zero width
    // with some height is still laid out.
    if (size.cx >= 0 && size.cy >= 1) Layout(size.cx, size.cy);
}

template <class Pane>
void DataWin<Pane>::PlaceBars()
{
    PreviewControl* sampling = Pane::GetPreviewControl();
    PreviewControl* traces = Pane::GetTraceControl();
    SIZE samplingSize{0, 0}, tracesSize{0, 0};
    if (sampling != nullptr) sampling->GetDesiredSize(&samplingSize);
    if (traces != nullptr) traces->GetDesiredSize(&tracesSize);
    const LONG strip = this->TopStripHeight();
    // The left value-axis strip: left of the data.
    const LONG axisLeft = 0;
    const LONG axisWidth = this->MarginWidth();
    // Checked before either bar moves. The margin is 1 until SetLeftStripWidth is called, so a
    // trace bar 18 wide needs a margin of at least 18.
    if (traces != nullptr && axisWidth < tracesSize.cx) throw XVSK(HRESULT_FROM_WIN32(GetLastError()));
    if (sampling != nullptr) {
        // With a top strip of 20, a trace bar of 18 by 60 goes to {0, 20, 18, 80} and a sampling
        // bar of 40 by 16 to {5, 0, 45, 20}. Without a trace bar the sampling bar starts at 2.
        const LONG left = traces != nullptr ? axisLeft + TraceBarGap : axisLeft + SamplingBarInset;
        sampling->MoveWindow({left, 0, left + samplingSize.cx, std::max<LONG>(strip, samplingSize.cy)});
    }
    if (traces != nullptr) traces->MoveWindow({axisLeft, strip, axisLeft + tracesSize.cx, strip + tracesSize.cy});
}

template <class Pane>
void DataWin<Pane>::Paint(OWL::TDC& dc, bool erase, RECT& rect)
{
    if (!Pane::PaintingEnabled) return;
    try {
        // The lock is held over both steps, so what is drawn is the state the pending changes
        // produced; it is released on a throw too.
        const PaneLock lock(Pane::Lock());
        Pane::ProcessPendingChanges();
        Pane::Paint(dc.GetHDC(), rect, erase);
    } catch (const XVSK&) {
        // A compose that failed leaves this paint unfinished; the next one draws again.
    }
}

template <class Pane>
void DataWin<Pane>::EvLButtonDown(UINT modifiers, const POINT& point)
{
    DataWinBase::EvLButtonDown(modifiers, point);
    // Hit testing comes after the default processing, with the same client point.
    Pane::HitObjects(point, modifiers);
}

template <class Pane>
void DataWin<Pane>::EvLButtonUp(UINT modifiers, const POINT& point)
{
    DataWinBase::EvLButtonUp(modifiers, point);
}

template <class Pane>
void DataWin<Pane>::EvMouseWheel(UINT modifiers, int delta, const POINT& point)
{
    DataWinBase::EvMouseWheel(modifiers, delta, point);
    Pane::Wheel(modifiers, delta, point);
}

template class DataWin<PreviewDataPane>;

PreviewDataWinWButtons::PreviewDataWinWButtons(OWL::TWindow* parent, IUnknown* context, ULONG constructionValue)
    : PreviewDataWin(parent, context, constructionValue)
{
    SetControlCallback(0, [this](bool show) { OnShowAllTraces(show); });
}

void PreviewDataWinWButtons::EnableTraceBar()
{
    SetControlCallback(TraceControlBit, [this](bool show) { OnShowAllTraces(show); });
}

std::unique_ptr<PreviewControl> PreviewDataWinWButtons::CreateTraceControlBar()
{
    auto bar = std::make_unique<TraceControlWin>(this, this, 0);
    if (IsWindow()) bar->Create();
    return bar;
}

int PreviewDataWinWButtons::AddTraceDrawer(IVazorRecordDrawer* drawer)
{
    // Stays 0 when there is no drawer; only kind 2 counts as derived.
    ULONG kind = 0;
    if (drawer != nullptr) drawer->GetChannelSetId(&kind);
    auto item = std::make_unique<TraceDrawerItem>();
    item->Drawer = ComPtr<IVazorRecordDrawer>(drawer);
    item->IsDerived = kind == 2;
    // The new item's Channel is 0, matching the lane attached to here, so OnShowAllTraces later
    // looks for the drawer in the right lane. A hidden drawer is still listed and is attached once
    // all traces are shown.
    if (ShowsItem(*item)) AttachDrawer(0, drawer, 0);
    m_traces.push_back(std::move(item));
    // The new item is already in the list, so the first derived trace enables the buttons at once.
    const bool anyDerived =
        std::any_of(m_traces.begin(), m_traces.end(), [](const auto& trace) { return trace->IsDerived; });
    if (anyDerived && GetTraceControl() != nullptr) GetTraceControl()->EnableButtons(0xF);
    PreviewDataPane::Invalidate(InvalidateAll);
    return static_cast<int>(m_traces.size()) - 1;
}

void PreviewDataWinWButtons::ClearTraceDrawers()
{
    // The lanes are emptied before the list lets go of its references to the drawers.
    for (int lane = 0; lane < ChannelPaneCount(); ++lane) Lane(lane)->RemoveDrawers(0, UnsetChannelIndex, HostChannelKind);
    m_traces.clear();
    PreviewDataPane::Invalidate(InvalidateAll);
}

void PreviewDataWinWButtons::OnShowAllTraces(bool show)
{
    ShowAllTraces = show;
    std::vector<ULONG> channels;
    // Each channel is collected once, so a lane shared by several traces is cleared a single time.
    for (const auto& item : m_traces)
        if (std::find(channels.begin(), channels.end(), item->Channel) == channels.end()) channels.push_back(item->Channel);
    // Every listed lane is cleared before the shown drawers go back in list order, so a drawer
    // that was already showing is not attached twice. A channel without a lane is passed over.
    for (ULONG channel : channels)
        if (ChannelPane* lane = Lane(static_cast<int>(channel))) lane->RemoveDrawers(0, UnsetChannelIndex, HostChannelKind);
    PreviewDataPane::Invalidate(InvalidateAll);
    for (const auto& item : m_traces)
        if (ShowsItem(*item)) AttachDrawer(static_cast<LONG>(item->Channel), item->Drawer.Get(), 0);
}

}  // namespace VazorDraw
