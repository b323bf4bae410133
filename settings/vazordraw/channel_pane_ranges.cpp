// The value ranges and units a lane learns from its drawers and hands to its strips.

#include <algorithm>

#include "host/host_test_object.h"
#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "settings/vazordraw/channel_pane.h"
#include "settings/vazordraw/data_pane.h"

namespace VazorDraw {
namespace {

// Value kinds whose ranges are shown as they are, without the side's display scale.
bool Unscaled(ULONG valueKind) { return valueKind == 0 || valueKind == 1 || valueKind == 8; }

ULONG ChannelSetOf(IVazorRecordDrawer* drawer)
{
    ULONG setId = 0;
    // Set again because a failing call may have written something; such a drawer is then asked for
    // set 0.
    if (FAILED(drawer->GetChannelSetId(&setId))) setId = 0;
    return setId;
}

bool IsIdentity(const VazorValueTransform& transform)
{
    // The comparison is exact on purpose of the test: a transform that changes values even
    // slightly does not count as identity.
    return transform.scale == 1.0 && transform.offset == 0.0;
}

}  // namespace

HRESULT ChannelPane::ValueRange(LONG firstRecord, LONG lastRecord, double* minimum,
                                double* maximum, SHORT* raw)
{
    if (minimum == nullptr || maximum == nullptr) return E_POINTER;
    LONG visibleFirst = 0, visibleLast = 0;
    const HRESULT visible = m_pane->GetVisibleRecords(&visibleFirst, &visibleLast);
    if (FAILED(visible)) return visible;
    // A negative first record replaces both ends, so the caller's last record is ignored in that
    // case.
    if (firstRecord < 0) {
        firstRecord = visibleFirst;
        lastRecord = visibleLast;
    }
    // With a fixed transform `raw` becomes 0 whatever the drawers hold, so they are not asked for
    // their transforms.
    bool untransformed = FixedTransform == 0;
    bool reported = false;
    for (int at = 0; at < DrawerCount(); ++at) {
        IVazorRecordDrawer* drawer = Drawer(at);
        const ULONG setId = ChannelSetOf(drawer);
        if (FixedTransform == 0 && raw != nullptr) {
            VazorValueRead transform;
            transform.firstRecord = firstRecord;
            transform.lastRecord = lastRecord;
            if (drawer->ReadValues(ReadTransform, setId, &transform) == S_OK &&
                !IsIdentity(transform.transform))
                untransformed = false;
        }
        VazorValueRead range;
        range.firstRecord = firstRecord;
        range.lastRecord = lastRecord;
        // A drawer without a range is passed over. The first report overwrites the caller's values
        // and later ones widen it: 5 to 8 and then 3 to 6 give 3 to 8, while the zeros OnAutoScale
        // starts with play no part.
        if (drawer->ReadValues(ReadRange, setId, &range) != S_OK) continue;
        *minimum = reported ? std::min(*minimum, range.minimum) : range.minimum;
        *maximum = reported ? std::max(*maximum, range.maximum) : range.maximum;
        reported = true;
    }
    if (raw != nullptr) *raw = untransformed ? -1 : 0;
    return reported ? S_OK : S_FALSE;
}

HRESULT ChannelPane::ChannelInformation(LONG firstRecord, LONG lastRecord, ULONG requestFlags,
                                        VazorChannelInformation* information)
{
    if (information == nullptr) return E_POINTER;
    information->requestFlags = requestFlags;
    information->transform = {};
    for (int at = 0; at < DrawerCount(); ++at) {
        IVazorRecordDrawer* drawer = Drawer(at);
        VazorValueRead read;
        read.firstRecord = firstRecord;
        read.lastRecord = lastRecord;
        if (drawer->ReadValues(requestFlags | ReadUnit | ReadTransform | ReadRange,
                               ChannelSetOf(drawer), &read) != S_OK)
            continue;
        // The unit is stored before the report is known to be complete, so it can be filled in
        // even when S_FALSE is returned.
        information->unit = read.unit;
        // A derived trace tells only its unit: the next drawer may complete the report.
        if (read.derived) continue;
        information->transform = read.transform;
        information->minimum = read.minimum;
        information->maximum = read.maximum;
        information->hasRange = true;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT ChannelPane::PushRange(LONG side, double minimum, double maximum)
{
    if (side != 1 && side != 2) return E_INVALIDARG;
    // An empty range has no scale: ShowKeptRange would divide by its width of zero.
    if (minimum == maximum) return S_FALSE;
    const LaneScale& scale = Scales[side - 1];
    // With a display scale of 0.5 and a value kind other than 0, 1 or 8, the range 10 to 20
    // becomes 5 to 10.
    if (!Unscaled(scale.valueKind)) {
        minimum *= scale.displayScale;
        maximum *= scale.displayScale;
    }
    IDragScale* strip = side == 1 ? m_leftStrip.Get() : m_rightStrip.Get();
    if (strip == nullptr) {
        // The kept range is stored already scaled, so ShowKeptRange must not apply the display
        // scale again.
        m_keptRanges[side - 1] = KeptRange{minimum, maximum};
        ShowKeptRange(side);
        return S_OK;
    }
    // The left strip now has its range, so DisplayRange stops pushing one.
    if (side == 1) State &= ~1u;
    const auto axis = MOX::Query<IGraphAxis>(strip, IID_IGraphAxis);
    // The view takes the upper bound first.
    return axis ? axis->SetView(maximum, minimum) : E_FAIL;
}

void ChannelPane::ShowKeptRange(LONG side)
{
    const std::optional<KeptRange>& kept = m_keptRanges[side - 1];
    // This is the distance between the first and last row, one less than the height. With 101 rows
    // and a range of 0 to 50 the scale is -2 and the offset -50; since the offset is added before
    // scaling, 50 lands on row 0 and 0 on row 100.
    const LONG rows = DrawRect().bottom - DrawRect().top - 1;
    // Before the first rectangle there are no rows to scale to; SetRect calls again once there
    // are.
    if (!kept || rows <= 0) return;
    // Rows down from the maximum, as a vertical strip counts them.
    SetSideRange(side, {-rows / (kept->maximum - kept->minimum), -kept->maximum});
}

int ChannelPane::DisplayRange(IHostTestObject* source, LONG record)
{
    if ((RangeFlags & RangeFromChannel) == 0) return 1;
    if (source == nullptr) return 0;
    VazorValueRead read;
    read.firstRecord = record;
    read.lastRecord = record;
    if (FAILED(source->ReadValues(Sources[0].requestFlags | ReadTransform, Sources[0].channel,
                                  &read)))
        return 0;
    // The offset is added before the scale is applied: offset 100 and scale 0.01 give a top of 321
    // and a bottom of -319.
    double top = (32000 + read.transform.offset) * read.transform.scale;
    double bottom = (-32000 + read.transform.offset) * read.transform.scale;
    // Equal ends leave nothing to show, yet the lane still counts as having taken the range.
    if (top == bottom) return 1;
    if (!Unscaled(Scales[0].valueKind)) {
        top *= Scales[0].displayScale;
        bottom *= Scales[0].displayScale;
    }
    if (m_leftStrip) {
        if (m_leftAxis) m_leftAxis->SetLimits(top, bottom);
        // The limits are renewed on each call, but the view is set only while the strip waits for
        // its first range, so a view it already shows is kept.
        if ((State & 1) != 0) PushRange(1, bottom, top);
    }
    return 1;
}

HRESULT ChannelPane::RefreshUnits(LONG firstRecord, LONG lastRecord)
{
    if (FixedTransform != 0) return S_OK;
    // The earlier result is wiped first, so a lane whose units now agree does not stay marked as
    // mixed.
    State &= ~2u;
    FirstMixedRecord = -1;
    VazorChannelInformation first;
    bool known = false;
    for (LONG record = firstRecord; record <= lastRecord; ++record) {
        VazorChannelInformation information;
        // S_FALSE passes this test, so a record for which only a derived trace reported still
        // counts with its unit.
        if (FAILED(ChannelInformation(record, record, 0, &information))) continue;
        if (!known) {
            first = information;
            known = true;
        } else if (information.unit != first.unit) {
            State |= 2;
            FirstMixedRecord = record;
            // One difference is enough. With units mV, mV, V from record 4 on, FirstMixedRecord
            // becomes 6 and later records are not read.
            break;
        }
    }
    // Without a single readable record nothing is sent, though the mixed mark has been cleared.
    if (!known) return S_FALSE;
    if (m_leftStrip && (RangeFlags & RangeToStrip) != 0) {
        // The strip gets the unit of the first record that could be read, also when the lane is
        // mixed.
        if (const auto axis = MOX::Query<IGraphAxis>(m_leftStrip.Get(), IID_IGraphAxis))
            axis->SetUnits(nullptr, first.unit.CStr());
        if (first.hasRange) {
            if (m_leftAxis) m_leftAxis->SetLimits(first.maximum, first.minimum);
            if (m_rightAxis) m_rightAxis->SetLimits(first.maximum, first.minimum);
        }
    }
    ULONG rangeId = 0, unitsId = 0;
    MsgIdClass<&VazorDrawMsgGUID, 1>::TryGetMsgId(rangeId);
    MsgIdClass<&VazorDrawMsgGUID, 2>::TryGetMsgId(unitsId);
    // Both notices go out on each successful pass, whether or not the unit or range changed, and
    // carry the lane itself.
    m_pane->Notify(rangeId, this);
    m_pane->Notify(unitsId, this);
    return S_OK;
}

}  // namespace VazorDraw
