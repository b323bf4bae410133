/*
 * Builds a lane, places it and connects it to its drag strips, its axis objects and the owning
 * DataPane. A strip handed to SetScaleStrip reports back to the lane; on a scaling change
 * StripsChanged reads the scaling of the strips again and SetSideRange passes it to the drawers
 * under the owner's lock. Auto-scaling runs the other way, from the drawers' values to the strip
 * or the kept range. Locking, repainting and messages go through the owner, which is held as a
 * bare pointer and so must outlive these calls. Detach withdraws the lane from its strips.
 */
#include "settings/vazordraw/channel_pane.h"

#include "foundation/xvsk.h"
#include "graph/graph_services.h"
#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "settings/vazordraw/data_pane.h"

namespace VazorDraw {
namespace {

constexpr HRESULT NewerRecord = static_cast<HRESULT>(0xA0048205);
constexpr ULONG SavedVersion = 3;
constexpr ULONG ChannelSettingsMessage = 0x800C008D;
// The option bits an axis drawn for a printer loses and gains.
constexpr ULONG ScreenOnlyOption = 0x10;
constexpr ULONG PrinterOption = 0x08;

// What the request for a channel's settings carries.
struct ChannelSettingsRequest {
    LONG channel;
    ULONG argument;
    ULONG value;
};

}  // namespace

ChannelPane::ChannelPane(DataPane* owner, LONG channel, ULONG mainFlags, ULONG optionFlags)
    : ChildPaneBase(channel, owner), m_pane(owner)
{
    // The flags are members of the ChannelPaneInit base, so they cannot be named in the
    // initialiser list and are set here.
    MainFlags = mainFlags;
    OptionFlags = optionFlags;
}

// The axis and drag-scale slots are not copied: a copy starts with them empty, and Attach or
// SetScaleStrip fills them.
ChannelPane::ChannelPane(const ChannelPane& other)
    : ChildPaneBase(other),
      ChannelPaneInit(other),
      m_pane(other.m_pane),
      m_leftStrip(other.m_leftStrip),
      m_rightStrip(other.m_rightStrip),
      m_keptRanges{other.m_keptRanges[0], other.m_keptRanges[1]}
{
}

ChannelPane::~ChannelPane() = default;

HRESULT ChannelPane::OnBeginDrag(LONG, LONG)
{
    m_pane->SetPressed(true);
    return S_OK;
}

HRESULT ChannelPane::OnEndDrag(LONG, LONG value)
{
    // The pressed state is cleared before the callback runs, so the callback already sees the drag
    // as ended.
    m_pane->SetPressed(false);
    if (m_pane->LaneCallback) m_pane->LaneCallback(Channel(), this, value, m_leftAxis.Get());
    return S_OK;
}

HRESULT ChannelPane::OnScalingChanged(LONG, LONG, LONG) { return StripsChanged(InvalidateAll); }

HRESULT ChannelPane::OnAutoScale(LONG, LONG)
{
    double minimum = 0, maximum = 0;
    // A first record of -1 makes ValueRange take the visible records. Any result but S_OK,
    // failures included, becomes S_FALSE, and the left side keeps its range.
    if (ValueRange(-1, -1, &minimum, &maximum, nullptr) != S_OK) return S_FALSE;
    return PushRange(1, minimum, maximum);
}

HRESULT ChannelPane::SetSideRange(LONG side, const VazorValueTransform& range)
{
    {
        // The lock lasts only to the end of this block, so TellObjects below runs after this call
        // has released it.
        const PaneLock lock(m_pane->Lock());
        ComPtr<IUnknown> strip;
        m_pane->GetChannelScaleStrip(Channel(), side, strip.ReleaseAndGetAddressOf());
        bool taken = false;
        // SetRange stands to the left of the `||` so that each drawer is called; the other way
        // round, the first drawer to take the range would keep the rest from getting it.
        for (int at = 0; at < DrawerCount(); ++at)
            taken = Drawer(at)->SetRange(static_cast<ULONG>(side), &range, strip.Get()) == S_OK ||
                    taken;
        if (taken) {
            Invalidate(DrawRect().left, DrawRect().right, 0, PaneLayerCount, true);
            m_pane->CommitLayers();
            m_pane->LaneRepaintHook(DrawRect(), false);
        }
    }
    // The objects are told even when no drawer took the range.
    m_pane->TellObjects(IVazorInteractiveObject::ScaleStripsSet, static_cast<ULONG>(Channel()));
    return S_OK;
}

HRESULT ChannelPane::QueryAxis(LONG side, ULONG* options)
{
    if (options == nullptr) return E_POINTER;
    AnnounceChannelChanged();
    IGraphAxisOptions* axis = side == 1 ? m_leftAxis.Get() : side == 2 ? m_rightAxis.Get() : nullptr;
    if (axis == nullptr) return E_FAIL;
    return axis->GetOptions(options);
}

void ChannelPane::AnnounceChannelChanged()
{
    // A callback replaces the notification; the two are not combined.
    if (m_pane->ChannelChangedCallback) {
        m_pane->ChannelChangedCallback(Channel());
        return;
    }
    ULONG id = 0;
    MsgIdClass<&HostMsgGUID_3A7D80F0, 47>::TryGetMsgId(id);
    const LONG channel = Channel();
    // Receivers get the address of a local variable, which is valid only until this call returns.
    m_pane->Notify(id, &channel);
}

HRESULT ChannelPane::SetRect(const RECT& rect, LONG axisWidth, LONG axisGap)
{
    RECT area = rect;
    // A lane from row 100 to 200 becomes 102 to 198; the drawers and the strips below use the
    // inset area too.
    if ((OptionFlags & LaneInset) != 0) {
        area.top += 2;
        area.bottom -= 2;
    }
    // This comes first because the drawers' bounds below use the flags it stores, and
    // ShowKeptRange reads the rectangle it stores.
    SetPaneRect(m_pane->GetPaneFlags(), {0, 0}, area);
    for (int at = 0; at < DrawerCount(); ++at) Drawer(at)->SetBounds(PaneFlags(), &area);
    const auto place = [](IDragScale* strip, const RECT& where) {
        if (const auto axis = MOX::Query<IGraphAxis>(strip, IID_IGraphAxis)) axis->SetRect(&where);
    };
    // With the area's left edge at 50, a gap of 4 and a width of 30, the left strip covers columns
    // 16 to 46. The flag leaves only the left strip alone; the right one is placed regardless.
    if ((MainFlags & LaneAxisPlacedElsewhere) == 0)
        place(m_leftStrip.Get(), {area.left - axisGap - axisWidth, area.top, area.left - axisGap,
                                  area.bottom});
    place(m_rightStrip.Get(),
          {area.right + axisGap, area.top, area.right + axisGap + axisWidth, area.bottom});
    // A kept range is turned into a scale per row, so a new height needs a new scale.
    for (LONG side = 1; side <= 2; ++side) ShowKeptRange(side);
    return S_OK;
}

HRESULT ChannelPane::StripsChanged(ULONG mask)
{
    IDragScale* strips[] = {m_leftStrip.Get(), m_rightStrip.Get()};
    for (LONG side = 1; side <= 2; ++side) {
        MGraph1::Transform scaling;
        if (IDragScale* strip = strips[side - 1]) strip->GetScaling(&scaling, 0);
        SetSideRange(side, {scaling.scale, scaling.offset});
    }
    // The drawers are invalidated after both sides have their ranges, with the mask the caller
    // chose.
    for (int at = 0; at < DrawerCount(); ++at) Drawer(at)->Invalidate(mask);
    return S_OK;
}

void ChannelPane::Load(IBinInStream* stream)
{
    ULONG version = 0;
    stream->ReadULong(&version);
    // Thrown before anything past the version is read, so the lane is unchanged.
    if (version > SavedVersion) throw XVSK(NewerRecord);
    // Only version 2 has more to read here; for the others the stream stays just behind the
    // version number.
    if (version != 2) return;
    // Version 2 kept the two sides' ranges; the strips now keep their own.
    for (int side = 0; side < 2; ++side) {
        BYTE present = 0;
        stream->ReadByte(&present);
        // The two doubles follow only a nonzero byte. Reading them for an absent side would put
        // whatever follows in the stream out of step.
        if (present == 0) continue;
        double ignored = 0;
        stream->ReadDouble(&ignored);
        stream->ReadDouble(&ignored);
    }
}

void ChannelPane::Save(IBinOutStream* stream) const { stream->WriteULong(SavedVersion); }

HRESULT ChannelPane::GetLeftScaleStrip(IDragScale** strip) const
{
    if (strip == nullptr) return E_POINTER;
    *strip = m_leftStrip.Get();
    // A side without a strip gives null and still S_OK, so callers must test the pointer too.
    if (*strip != nullptr) (*strip)->AddRef();
    return S_OK;
}

HRESULT ChannelPane::GetRightScaleStrip(IDragScale** strip) const
{
    if (strip == nullptr) return E_POINTER;
    *strip = m_rightStrip.Get();
    if (*strip != nullptr) (*strip)->AddRef();
    return S_OK;
}

HRESULT ChannelPane::Clone(ChannelPane** copy) const
{
    if (copy == nullptr) return E_POINTER;
    *copy = new ChannelPane(*this);
    (*copy)->AddRef();
    return S_OK;
}

ULONG ChannelPane::AxisOptions() const
{
    // Options 0x4010 become 0x4008 for a printer: bit 0x10 goes, bit 0x08 comes, and the other
    // bits pass through.
    return m_pane->Printing() ? (OptionFlags & ~ScreenOnlyOption) | PrinterOption : OptionFlags;
}

HRESULT ChannelPane::Attach(HWND window, LONG value)
{
    AttachWindow = window;
    AttachValue = value;
    // A printed lane draws no axis of its own.
    if ((MainFlags & LaneOwnAxis) != 0 && !m_pane->Printing() && !m_leftAxis)
        if (IGraphServices* services = MGraph1::GetGraphServices()) {
            const LONG inset = (OptionFlags & LaneInset) != 0 ? -2 : 0;
            // On failure the slot is emptied, so the tests of m_leftAxis elsewhere see that there
            // is no axis.
            if (FAILED(services->CreateChannelAxis(Channel(), inset, inset, AxisOptions(), 1,
                                                   m_leftAxis.ReleaseAndGetAddressOf())))
                m_leftAxis.Reset();
        }
    // This also reaches an axis that was there before, so that its options follow the current
    // printing state.
    if (m_leftAxis) m_leftAxis->SetOptions(AxisOptions());
    return S_OK;
}

HRESULT ChannelPane::Detach()
{
    m_leftAxis.Reset();
    m_rightAxis.Reset();
    m_dragScale.Reset();
    // Unadvise needs the strip pointer, so it comes before the slots are emptied; a strip shared
    // with another holder would otherwise go on calling this lane.
    if (m_leftStrip) m_leftStrip->Unadvise(this);
    if (m_rightStrip) m_rightStrip->Unadvise(this);
    m_leftStrip.Reset();
    m_rightStrip.Reset();
    return S_OK;
}

HRESULT ChannelPane::SetScaleStrip(LONG side, IDragScale* strip)
{
    if (side != 1 && side != 2) return E_INVALIDARG;
    ComPtr<IDragScale>& slot = side == 1 ? m_leftStrip : m_rightStrip;
    if (slot) slot->Unadvise(this);
    slot = ComPtr<IDragScale>(strip);
    // Null only empties the strip slot; axis and drag-scale slots filled earlier keep their
    // objects.
    if (strip == nullptr) return S_OK;
    strip->Advise(this);
    ComPtr<IGraphAxisOptions>& axis = side == 1 ? m_leftAxis : m_rightAxis;
    // An axis already in the slot, such as the one Attach created, wins over the strip's own.
    if (!axis) axis = MOX::Query<IGraphAxisOptions>(strip, IID_IGraphAxisOptions);
    if (side == 1 && !m_dragScale)
        m_dragScale = MOX::Query<IGraphAxisGeometry>(strip, IID_IGraphAxisGeometry);
    return S_OK;
}

HRESULT ChannelPane::RequestChannelSettings(ULONG argument)
{
    const MessageRecord<ChannelSettingsRequest> request{
        ChannelSettingsMessage, 0, {Channel(), argument, 0x22}};
    MOXMessageSender& sender = m_pane->Sender();
    return sender.SendMessage(sender.Target(), request, 0);
}

HRESULT ChannelPane::GetRecordInfo(LONG record, VazorRecordInfo* info) const
{
    if (info == nullptr) return E_POINTER;
    IVazorRecordTimeline* timeline = m_pane->Timeline();
    if (timeline == nullptr) return E_POINTER;
    return timeline->GetRecordInfo(record, info);
}

HRESULT ChannelPane::ResetDrawers(LONG index, IUnknown* pane)
{
    // Only the sign of `index` counts. From 0 up, the three arguments are the match-everything
    // values of RemoveDrawers and all drawers go; below 0 the drawers stay and get the new pane.
    if (index >= 0)
        RemoveDrawers(0, UnsetChannelIndex, HostChannelKind);
    else
        for (int at = 0; at < DrawerCount(); ++at) Drawer(at)->SetPane(pane);
    return S_OK;
}

HRESULT ChannelPane::Highlight(ULONG value, bool on)
{
    ForwardStartHighlight(value, on);
    InvalidateHighlight(DrawRect().left, DrawRect().right);
    return S_OK;
}

}  // namespace VazorDraw
