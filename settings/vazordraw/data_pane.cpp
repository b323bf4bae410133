/*
 * Feeds the online data stream to a time scale and a stack of channel lanes, and moves the view,
 * whose exclusive right edge is RightEdge, along with the newest column. Each sampling notice goes
 * to the timeline first, so that the newest column is asked for only after the timeline has heard
 * of the change; the panes, the interactive objects and the callbacks follow. m_keptNewest links
 * the notices: SamplingStarted sets it, NewData repaints from it to the new end, and BlockEnded
 * catches up with a late growth. Changes to the lane list and to the settings are made under
 * m_lock.
 */
#include "settings/vazordraw/data_pane.h"

#include <algorithm>

#include "host/com_helpers.h"
#include "host/host_test_object.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "platform/win32/timers.h"

namespace VazorDraw {
namespace {

// The least time between two refreshes of the interactive objects while data streams in.
constexpr DWORD ObjectRefreshMilliseconds = 300;

// What a lane notification carries when no lane callback takes it.
struct LaneNotice {
    LONG channel;
    LONG first;
    LONG second;
};

// The object's identity: its IUnknown.
IUnknown* Identity(IUnknown* object)
{
    const auto unknown = MOX::Query<IUnknown>(object, IID_IUnknown);
    return unknown.Get();
}

}  // namespace

// The lock is initialised before the time scale and the data source come to know the pane. The
// time scale is made with no reference, and the ComPtr takes the first.
DataPane::DataPane(IUnknown* source, ULONG constructionValue) : m_lastWheelTick(GetTickCount())
{
    ConstructionValue = constructionValue;
    InitializeCriticalSectionEx(&m_lock, 4000, 0);
    EraseFlag = true;
    ShowLatest = (Options & OptionKeepShowLatest) == 0;
    m_timeScale = ComPtr<TimeScale>(new TimeScale(this));
    m_timeScale->EnsureLabelDrawer();
    if (source != nullptr) SetDataSource(0, source, 0);
}

// Everything that points back at the pane is cut loose first: the lanes detach, the source drops
// the pane as its sink and the objects lose the timeline. Only then are the lanes, bars, timeline
// and source let go, with the lock last.
DataPane::~DataPane()
{
    for (const auto& lane : m_lanes) lane->Detach();
    if (const auto source = MOX::Query<IVazorTimelineSource>(m_source.Get(), IID_IVazorTimelineSource))
        source->Unadvise(0, this);
    for (auto& [key, object] : m_objects) object->SetTimeline(nullptr);
    m_lanes.clear();
    m_timeScale.Reset();
    m_scrollBar.reset();
    m_zoomControl.reset();
    m_timeline.Reset();
    m_source.Reset();
    DeleteCriticalSection(&m_lock);
}

// One table for all data panes, made at the first call.
MOX::MOXEventTable& DataPane::GetEventTable()
{
    static MOX::MOXEventTable table{};
    return table;
}

// Pointers to the pane itself are handed out without counting a reference. The record positions
// branch returns at once, passing on the timeline's own result; without a timeline it gives null
// and E_NOINTERFACE.
HRESULT DataPane::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IOnlineDataSink)
        *object = static_cast<IOnlineDataSink*>(this);
    else if (iid == IID_ICommentsObserver)
        *object = static_cast<ICommentsObserver*>(this);
    else if (iid == IID_ISubject)
        *object = static_cast<ISubject*>(this);
    else if (iid == IID_IDrawerDataPane)
        *object = static_cast<IDrawerDataPane*>(this);
    else if (iid == IID_IVazorPaneDrawing)
        *object = static_cast<IVazorPaneDrawing*>(this);
    else if (iid == IID_IVazorRecordPositions)
        // The timeline answers as the drawers' second data interface, with a reference.
        return m_timeline ? m_timeline->QueryInterface(iid, object) : (*object = nullptr, E_NOINTERFACE);
    else
        *object = nullptr;
    return *object == nullptr ? E_NOINTERFACE : S_OK;
}

// Answers for IVazorDrawerPane itself and passes every other request to the pane. The pane does
// not know that interface, so drawers must be given the link, as AttachDrawer does.
HRESULT DataPane::DrawerPaneLink::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IVazorDrawerPane) {
        *object = static_cast<IVazorDrawerPane*>(this);
        return S_OK;
    }
    return m_pane.QueryInterface(iid, object);
}

// S_FALSE with a null pointer when there is no source; otherwise the caller gets a reference to
// release.
HRESULT DataPane::DrawerPaneLink::GetDataSource(IUnknown** source)
{
    if (source == nullptr) return E_POINTER;
    *source = m_pane.m_source.Get();
    if (*source == nullptr) return S_FALSE;
    (*source)->AddRef();
    return S_OK;
}

// The result is borrowed: it is good only as long as the pane keeps this source, and the caller
// must not release it. Null when the source lacks the interface.
IHostTestObject* DataPane::DrawerDataSource() const
{
    IHostTestObject* source = nullptr;
    if (m_source &&
        SUCCEEDED(m_source->QueryInterface(IID_IHostTestObject, reinterpret_cast<void**>(&source))))
        source->Release();  // the pane keeps the source
    return source;
}

// The time scale comes first, then the lanes from index 0 up. The time scale must exist, which
// holds from the constructor until the destructor resets it.
void DataPane::ForEachPane(const std::function<void(ChildPaneBase&)>& action)
{
    action(*m_timeScale.Get());
    for (const auto& lane : m_lanes) action(*lane.Get());
}

// Null for an index out of range, so callers can pass an unchecked lane number and test the
// result.
ChannelPane* DataPane::Lane(int index) const
{
    return index >= 0 && index < ChannelPaneCount() ? m_lanes[static_cast<std::size_t>(index)].Get()
                                                    : nullptr;
}

// The online data sink.

HRESULT DataPane::GetSinkInfo(ULONG* word, WORD* flag)
{
    if (word == nullptr || flag == nullptr) return E_POINTER;
    *word = 0;
    *flag = 0xFFFF;
    return S_OK;
}

HRESULT DataPane::SamplingStarted(ULONG argument)
{
    if (m_timeline) m_timeline->SamplingStarted(argument);
    if ((Flags & PaneIgnoresOnline) != 0) return S_OK;
    Online = true;
    // Makes the next NewData call FirstDataArrived, once per start.
    FirstDataPending = true;
    {
        const PaneLock lock(m_lock);
        Relayout();
    }
    // The old edge is read after the layout, just before the view moves, so the shift below covers
    // only the way to the newest column. Without data the newest column counts as 0.
    const LONGLONG before = RightEdge;
    const LONGLONG newest = NewestColumn().value_or(0);
    m_keptNewest = newest;
    ForEachPane([&](ChildPaneBase& pane) { pane.ForwardPreparePreTrigger(argument); });
    for (auto& [key, object] : m_objects) object->SamplingChanged(true);
    if ((Options & OptionKeepShowLatest) == 0) ShowLatest = true;
    if (m_zoomControl) m_zoomControl->SetShowLatestState(ShowLatest);
    // Either way the view is to end at the newest column: here by a shift from the old edge,
    // otherwise by setting the edge and marking everything dirty.
    if (KeepPositionOnStart && ShowLatest && DisplayMode != DisplayModeFixed) {
        ShiftView(newest - before);
        UpdateScrollBar();
    } else {
        RightEdge = newest;
        SetDirtyEverywhere();
    }
    ReestablishRange();
    if (Listener != nullptr) Listener->SamplingChanged(true);
    return S_OK;
}

HRESULT DataPane::BlockStarted(LONG record, LONG, LONGLONG time1, LONGLONG time2, LONGLONG time3,
                               LONG value2, LONG value3, LONG value4, WORD newRecord)
{
    if (m_timeline)
        m_timeline->BlockStarted(record, time1, time2, time3, value2, value3, value4, newRecord);
    if ((Flags & PaneIgnoresOnline) != 0) return S_OK;
    // The record and its flag are kept so that a drawer attached while the block is open can be
    // told of the highlight too (AttachDrawer).
    BlockOpen = true;
    KeptBlockFlag = newRecord != 0;
    KeptRecord = record;
    ForEachPane([&](ChildPaneBase& pane) {
        pane.ForwardStartHighlight(static_cast<ULONG>(record), KeptBlockFlag);
    });
    if (RecordStartedCallback)
        RecordStartedCallback(record, time1, time2, time3, value2, value3, value4, newRecord);
    // Restarts the refresh interval, so NewData leaves the objects alone for the first 300 ms of a
    // block.
    LastRefreshTick = GetTickCount();
    return S_OK;
}

HRESULT DataPane::NewData(ULONG argument)
{
    if (m_timeline) m_timeline->NewData(argument);
    if ((Flags & PaneIgnoresOnline) != 0) return S_OK;
    if (FirstDataPending) {
        FirstDataPending = false;
        FirstDataArrived();
    }
    if (Online) {
        const LONG width = DataWidth();
        const LONGLONG newest = NewestColumn().value_or(0);
        const LONGLONG previous = m_keptNewest;
        const bool following = Following();
        LONGLONG advance = 0;
        // The edge goes to the newest column when the view follows, or while all the data is still
        // narrower than the view. Otherwise advance stays 0 and a user looking at older data is
        // not moved.
        if (newest < width || following) {
            advance = newest - RightEdge;
            RightEdge = newest;
        }
        LONGLONG shift = advance;
        // ScrollRemainder runs round within 1 to the width: at a width of 500, 495 plus an advance
        // of 10 gives 505, hence 5. An advance beyond the width, say 800, leaves no old column in
        // view, so the remainder and the shift are both 500.
        if (advance <= width) {
            ScrollRemainder = static_cast<LONG>(ScrollRemainder + advance);
            if (ScrollRemainder > width) ScrollRemainder -= width;
            ScrollRemainder = std::max<LONG>(ScrollRemainder, 1);
        } else {
            ScrollRemainder = width;
            shift = width;
        }
        // The new columns, where they lay before the view moved.
        const auto before = [&](LONGLONG position) {
            // RightEdge has already moved, so adding the advance gives the pixel from before the
            // scroll. The clamp to one client width on the left and two on the right keeps a far
            // position within a LONG.
            return static_cast<LONG>(
                std::clamp<LONGLONG>(PixelOfPosition(position) + advance, -ClientWidth,
                                     2 * static_cast<LONGLONG>(ClientWidth)));
        };
        // The window's pixels scroll before the panes hear of the new columns; both get the same
        // negative shift, as the content moves left.
        if (shift != 0) ScrollWindow(static_cast<int>(-shift), 0, DataArea());
        ForEachPane([&](ChildPaneBase& pane) {
            pane.DataChanged(before(previous), before(newest), static_cast<LONG>(-shift));
        });
        m_keptNewest = newest;
        const DWORD now = GetTickCount();
        // With notices 50 ms apart the objects are refreshed at about every sixth one.
        if ((Flags & PaneNoObjectRefresh) == 0 && now - LastRefreshTick >= ObjectRefreshMilliseconds) {
            for (auto& [key, object] : m_objects) object->Refresh();
            LastRefreshTick = now;
        }
        UpdateScrollBar();
        // A view that was not following was still pulled to the newest column above, because the
        // data does not fill it yet, so all of it is redrawn.
        if (!following && newest < width) Invalidate(InvalidateAll);
    }
    if (NewDataCallback) NewDataCallback(argument);
    return S_OK;
}

HRESULT DataPane::BlockEnded(LONG record, LONG position)
{
    if (m_timeline) m_timeline->BlockEnded(record, position);
    if ((Flags & PaneIgnoresOnline) != 0) return S_OK;
    ForEachPane([&](ChildPaneBase& pane) { pane.ForwardStopHighlight(record, position); });
    BlockOpen = false;
    // A record that is not new may have grown at its end: a following view catches up.
    if (!KeptBlockFlag && Following()) {
        // With no newest column the kept one stands in and nothing moves. If the kept one is 1000
        // and the record now ends at 1004, the view shifts by 4.
        const LONGLONG newest = NewestColumn().value_or(m_keptNewest);
        if (newest > m_keptNewest) {
            ShiftView(newest - m_keptNewest);
            m_keptNewest = newest;
            UpdateScrollBar();
        }
    }
    return S_OK;
}

HRESULT DataPane::SamplingStopped(WORD argument)
{
    if (m_timeline) m_timeline->SamplingStopped(argument);
    if ((Flags & PaneIgnoresOnline) != 0) return S_OK;
    ScrollRemainder = DataWidth();
    // Done while Online is still set; the panes and objects hear of the stop only after it is
    // cleared.
    if (KeepPositionOnStart && Following()) Relayout();
    Online = false;
    ForEachPane([](ChildPaneBase& pane) { pane.ForwardSamplingChanged(false); });
    for (auto& [key, object] : m_objects) object->SamplingChanged(false);
    UpdateScrollBar();
    if (ViewMovedCallback) ViewMovedCallback();
    if (Listener != nullptr) Listener->SamplingChanged(false);
    return S_OK;
}

// Unlike the sampling and block notices, this one reaches the panes even with PaneIgnoresOnline.
HRESULT DataPane::Reserved9(ULONG first, ULONG second)
{
    if (m_timeline) m_timeline->SinkNotice(first, second);
    ForEachPane([&](ChildPaneBase& pane) {
        pane.ForwardSinkNotice(static_cast<LONG>(first), static_cast<LONG>(second));
    });
    return S_OK;
}

HRESULT DataPane::GetValue(ULONG* value)
{
    if (value == nullptr) return E_POINTER;
    *value = 100;
    return S_OK;
}

HRESULT DataPane::GetPosition(LONG, LONG, LONG, LONG, LONG* position)
{
    if (position == nullptr) return E_POINTER;
    *position = 100;
    return S_OK;
}

// Lanes, objects, printing and notifications.

void DataPane::AttachWindow(HWND window, LONG value)
{
    if (m_lanes.empty()) SetChannelPaneCount(1);
    Window = window;
    AttachValue = value;
    if ((Flags & (PaneForPrint | PaneNoControls)) == 0) {
        m_scrollBar = CreateScrollBar();
        m_zoomControl = CreateZoomControl();
    }
    SetShowLatestAndTellControls(ShowLatest);
    // The scale's font, and its height (none with PaneNoControls) in the layout.
    m_timeScale->SetupFont();
    // Lays out again with the size known so far, now that the scale's font is set; without a size
    // the layout waits.
    if (ClientSizeKnown) SetClientSize(ClientWidth, ClientHeight);
    for (int lane = 0; lane < ChannelPaneCount(); ++lane) {
        Lane(lane)->Attach(window, value);
        SetChannelScaleStrips(lane);
    }
    if (m_zoomControl) m_zoomControl->ShowRatio(Compression);
    for (auto& [key, object] : m_objects) {
        // An object has its timeline before it is attached to the window.
        object->SetTimeline(m_timeline.Get());
        object->Attach(window);
    }
}

void DataPane::DetachWindow()
{
    for (const auto& lane : m_lanes) lane->Detach();
}

// All lanes share one width on each side, the largest any strip asks for but not less than the
// minimum: with a minimum of 40 and strips wanting 55 and 48 it is 55. A missing strip, or one
// without IGraphAxis, counts as 0.
void DataPane::SetPaneRect(const RECT& rect)
{
    PaneRect = rect;
    LONG left = MinLeftAxisWidth, right = MinRightAxisWidth;
    for (const auto& lane : m_lanes) {
        const auto extent = [](IDragScale* strip) {
            LONG wanted = 0;
            if (const auto axis = MOX::Query<IGraphAxis>(strip, IID_IGraphAxis))
                axis->SetProperty(GraphAxisPropertyExtent, &wanted);
            return wanted;
        };
        ComPtr<IDragScale> strip;
        lane->GetLeftScaleStrip(strip.ReleaseAndGetAddressOf());
        left = std::max(left, extent(strip.Get()));
        lane->GetRightScaleStrip(strip.ReleaseAndGetAddressOf());
        right = std::max(right, extent(strip.Get()));
    }
    LeftAxisWidth = left;
    RightAxisWidth = right;
}

void DataPane::ApplySettings(IUnknown* settings, IUnknown* host, LONG argument)
{
    {
        const PaneLock lock(m_lock);
        LONG record = -1;
        LONGLONG offset = 0;
        // Settings may change where records start, so the middle of the view is remembered as a
        // record and an offset in it. At a width of 500 and an edge of 1000 the middle is 750; in
        // a record starting at 600 the offset is 150. If that record then starts at 700, the edge
        // becomes 700 + 150 + 250 = 1100.
        const LONGLONG middle = RightEdge - (DataWidth() + 1) / 2;
        const bool located = m_timeline && m_timeline->Locate(middle, &record, &offset) == S_OK;
        ForEachPane([&](ChildPaneBase& pane) { pane.ForwardSettings(settings, host, argument); });
        TellObjects(IVazorInteractiveObject::SettingsApplied, static_cast<ULONG>(argument));
        VazorRecordInfo info;
        if (located && SUCCEEDED(m_timeline->GetRecordInfo(record, &info)))
            RightEdge = info.startColumn + offset + (DataWidth() + 1) / 2;
    }
    Relayout();
}

HRESULT DataPane::GetLaneChannel(int lane, LONG* channel) const
{
    if (channel == nullptr) return E_POINTER;
    const ChannelPane* pane = Lane(lane);
    if (pane == nullptr || pane->Channel() < 0) return E_INVALIDARG;
    *channel = pane->Channel();
    return S_OK;
}

// A lane without a channel is reported as channel -1. The lane callback, when set, takes the place
// of the general notification.
void DataPane::LaneNotification(int lane, LONG first, LONG second)
{
    LONG channel = -1;
    GetLaneChannel(lane, &channel);
    if (LaneCallback) {
        LaneCallback(channel, Lane(lane), first, nullptr);
        return;
    }
    ULONG id = 0;
    MsgIdClass<&HostMsgGUID_3A7D80F0, 46>::TryGetMsgId(id);
    // A local, so its address holds only until Notify returns.
    const LaneNotice notice{channel, first, second};
    Notify(id, &notice);
}

// An object under a key already in use replaces the old one. The draggable entry is replaced or
// erased with it, so both maps speak of the same object for a key.
HRESULT DataPane::AddObject(IUnknown* object, ULONG key)
{
    const auto interactive = MOX::Query<IVazorInteractiveObject>(object, IID_IVazorInteractiveObject);
    if (!interactive) return E_NOINTERFACE;
    m_objects[key] = interactive;
    if (const auto draggable = MOX::Query<IVazorDraggable>(object, IID_IVazorDraggable))
        m_draggables[key] = draggable;
    else
        m_draggables.erase(key);
    return S_OK;
}

HRESULT DataPane::RemoveObject(ULONG key)
{
    m_draggables.erase(key);
    return m_objects.erase(key) == 0 ? S_FALSE : S_OK;
}

void DataPane::TellObjects(ULONG change, ULONG argument)
{
    for (auto& [key, object] : m_objects) object->PaneChanged(change, argument);
}

bool DataPane::HitObjects(POINT point, ULONG flags)
{
    bool taken = false;
    // The call stands before `|| taken` so that every object is asked, even after one has taken
    // the point; turned round, the later ones would be skipped.
    for (auto& [key, object] : m_objects) taken = object->HitTest(point, flags) == S_OK || taken;
    return taken;
}

bool DataPane::KeyObjects(UINT key, ULONG flags)
{
    bool taken = false;
    for (auto& [objectKey, object] : m_objects) taken = object->Key(key, flags) == S_OK || taken;
    return taken;
}

// The view shows columns [RightEdge - width, RightEdge). With a width of 500 and an edge of 1000,
// column 480 shifts it by -20 and column 1000 by 1, just enough to show the column. An object that
// is not among the draggables changes nothing.
void DataPane::KeepDraggedInView(IUnknown* object)
{
    for (auto& [key, draggable] : m_draggables) {
        if (Identity(draggable.Get()) != Identity(object)) continue;
        LONGLONG column = 0;
        if (draggable->GetDragColumn(&column) != S_OK) return;
        if (column < RightEdge - DataWidth())
            ShiftView(column - (RightEdge - DataWidth()));
        else if (column >= RightEdge)
            ShiftView(column + 1 - RightEdge);
        UpdateScrollBar();
        return;
    }
}

HRESULT DataPane::BeginPrint(HDC dc)
{
    DrawPrintableBase::BeginPrint(dc);
    // The base call comes first, so the scale's font is set up for the printing state it has
    // entered; EndPrint does the same on the way back.
    m_timeScale->SetupFont();
    return S_OK;
}

HRESULT DataPane::EndPrint()
{
    DrawPrintableBase::EndPrint();
    m_timeScale->SetupFont();
    return S_OK;
}

int DataPane::GetLaneCount() { return m_laneOverride != nullptr ? m_laneOverride->GetLaneCount() : ChannelPaneCount(); }

HRESULT DataPane::SetLaneCount(int count)
{
    // A lane override gets the count as it is, before the range check.
    if (m_laneOverride != nullptr) return m_laneOverride->SetLaneCount(count);
    if (count < 0) return E_INVALIDARG;
    SetChannelPaneCount(count);
    return S_OK;
}

void DataPane::SetChannelPaneCount(int count)
{
    const PaneLock lock(m_lock);
    // Lanes go and come at the end, so the others keep their index and channel: from 2 to 4 adds
    // channels 2 and 3. A lane is detached before its reference is dropped.
    while (ChannelPaneCount() > count) {
        m_lanes.back()->Detach();
        m_lanes.pop_back();
    }
    while (ChannelPaneCount() < count) m_lanes.push_back(CreateChannelPane(ChannelPaneCount()));
}

ComPtr<ChannelPane> DataPane::CreateChannelPane(LONG channel)
{
    ComPtr<ChannelPane> lane(new ChannelPane(this, channel, 0, 0));
    lane->FixedTransform = SecondaryFlags;
    return lane;
}

HRESULT DataPane::ChannelScaleStrip(LONG channel, LONG, LONG kind, IUnknown** strip)
{
    if (strip == nullptr) return E_POINTER;
    *strip = nullptr;
    // Without an override only kinds 1 and 2 are accepted, the two sides SetChannelScaleStrips
    // asks for. The result is already null on this failure.
    if (m_stripOverride == nullptr && kind != 1 && kind != 2) return E_INVALIDARG;
    return GetChannelScaleStrip(channel, kind, strip);
}

void DataPane::SetChannelScaleStrips(int channel)
{
    ChannelPane* lane = Lane(channel);
    if (lane == nullptr) return;
    TellObjects(IVazorInteractiveObject::ScaleStripsSet, static_cast<ULONG>(channel));
    for (const LONG side : {1L, 2L}) {
        ComPtr<IUnknown> strip;
        ChannelScaleStrip(channel, 0, side, strip.ReleaseAndGetAddressOf());
        const auto scale = MOX::Query<IDragScale>(strip.Get(), IID_IDragScale);
        // A side that yields no IDragScale is skipped, and the lane keeps what it had there.
        if (scale) lane->SetScaleStrip(side, scale.Get());
    }
}

// Channel -1 means the time scale, 0 and up a lane; other channels are ignored.
void DataPane::AttachDrawer(LONG channel, IVazorRecordDrawer* drawer, ULONG layerFlags)
{
    if (drawer == nullptr || channel < -1 || channel >= ChannelPaneCount()) return;
    // Holds the drawer through the calls below, in case it arrives with no reference of its own.
    const ComPtr<IVazorRecordDrawer> kept(drawer);
    drawer->SetPane(&m_drawerLink);
    ChildPaneBase& pane = channel < 0 ? static_cast<ChildPaneBase&>(*m_timeScale.Get())
                                      : static_cast<ChildPaneBase&>(*Lane(channel));
    pane.AddDrawer(layerFlags, drawer, 255);
    PendingChanges |= InvalidateAll;
    // A drawer that joins in the middle of a block missed BlockStarted, so it is told here, after
    // the pane has taken it in.
    if (BlockOpen) drawer->StartHighlight(static_cast<ULONG>(KeptRecord), KeptBlockFlag ? 0xFFFF : 0);
}

}  // namespace VazorDraw
