#pragma once

// The lane of one channel in a data pane: a child pane whose drawers draw the channel's grid,
// trace and events, with a drag-to-rescale strip and an axis object on either side (none
// unless the pane is given them). It is the IDragScaleObserver of its strips.

#include <optional>

#include "foundation/ibin_stream.h"
#include "graph/graph_services_interfaces.h"
#include "kymora/services/vazor_data.h"
#include "settings/vazordraw/child_pane_base.h"
#include "settings/vazordraw/drawer_data_pane.h"

struct IHostTestObject;

namespace VazorDraw {

class DataPane;

// Main flags.
inline constexpr ULONG LaneOwnAxis = 0x80000000;
inline constexpr ULONG LaneAxisPlacedElsewhere = 0x10000000;
// Option flags.
inline constexpr ULONG LaneInset = 0x00004000;
// Range flags.
inline constexpr ULONG RangeFromChannel = 0x40000000;
inline constexpr ULONG RangeToStrip = 0x80000000;
// No source channel on a side.
inline constexpr LONG NoSourceChannel = static_cast<LONG>(0x80000000);

// A side's display scale: applied to its range unless its value kind is 0, 1 or 8.
struct LaneScale {
    double displayScale = 0;
    ULONG valueKind = 0;
};

// The lane's own settings, copied whole when the lane is cloned.
struct ChannelPaneInit {
    HWND AttachWindow = nullptr;
    LONG AttachValue = 0;
    ULONG MainFlags = 0;
    ULONG OptionFlags = 0;
    // Not zero: the lane's value transform is fixed and its units are not checked.
    ULONG FixedTransform = 0;
    struct Source {
        LONG channel = NoSourceChannel;
        ULONG requestFlags = 0xC0000000;
    } Sources[2];
    ULONG RangeFlags = RangeFromChannel | RangeToStrip;
    // Bit 0: the left strip waits for its range; bit 1: the lane's records differ in units.
    ULONG State = 0;
    LONG FirstMixedRecord = -1;  // the first record whose unit differs
    LaneScale Scales[2];         // left, right
};

class ChannelPane : public ChildPaneBase, public ChannelPaneInit {
public:
    ChannelPane(DataPane* owner, LONG channel, ULONG mainFlags, ULONG optionFlags);
    ~ChannelPane() override;

    // As the observer of its strips: a press and a release of the owner's pointer, and the
    // strips' new ranges.
    HRESULT OnBeginDrag(LONG id, LONG value) override;
    HRESULT OnEndDrag(LONG id, LONG value) override;
    HRESULT OnScalingChanged(LONG id, LONG value, LONG extra) override;
    HRESULT OnAutoScale(LONG id, LONG value) override;

    // Under the owner's lock every drawer gets the range of side 1 or 2 with that side's strip;
    // when one takes it the lane is repainted.
    HRESULT SetSideRange(LONG side, const VazorValueTransform& range);
    // The options of side 1's or 2's axis object; E_FAIL for another side or no object. A
    // changed channel is announced first.
    HRESULT QueryAxis(LONG side, ULONG* options);
    // The least and largest value the drawers report over the records; S_FALSE, leaving them
    // alone, when none reports. `raw`, when given: -1 while no drawer transforms its values.
    HRESULT ValueRange(LONG firstRecord, LONG lastRecord, double* minimum, double* maximum,
                       SHORT* raw);
    // The rectangle, inset by 2 pixels vertically with LaneInset; the strips beside it.
    HRESULT SetRect(const RECT& rect, LONG axisWidth, LONG axisGap);
    HRESULT StripsChanged(ULONG mask);
    // Version 2's ranges are read and dropped; a version above 3 throws XVSK 0xA0048205 and
    // changes nothing.
    void Load(IBinInStream* stream);
    void Save(IBinOutStream* stream) const;
    HRESULT GetLeftScaleStrip(IDragScale** strip) const;
    HRESULT GetRightScaleStrip(IDragScale** strip) const;
    // A copy with one reference: the settings, the drawers cloned, the strips shared.
    HRESULT Clone(ChannelPane** copy) const;
    HRESULT Attach(HWND window, LONG value);
    HRESULT Detach();
    // Asks the host for the channel's settings; E_FAIL without the owner's sender or subject.
    HRESULT RequestChannelSettings(ULONG argument);
    // A record of the lane's data as the owner's record timeline places it; E_POINTER without
    // a timeline.
    HRESULT GetRecordInfo(LONG record, VazorRecordInfo* info) const;
    // Marks the lane mixed when its records' units differ and hands the unit to the strips.
    HRESULT RefreshUnits(LONG firstRecord, LONG lastRecord);

    // What the drawers tell of the channel: the first complete report.
    HRESULT ChannelInformation(LONG firstRecord, LONG lastRecord, ULONG requestFlags,
                               VazorChannelInformation* information);
    // Side 1's or 2's strip shows [minimum, maximum]. A side without a strip keeps the range
    // itself: its drawers show it over the lane's rows, maximum at the top, from now on and
    // after each new rectangle.
    HRESULT PushRange(LONG side, double minimum, double maximum);
    // The range of raw samples +-32000 in the channel's units, from `source` for a record; 1
    // when the lane takes it, 0 otherwise.
    int DisplayRange(IHostTestObject* source, LONG record);
    // Keeps the strip of side 1 or 2; the first strip also gives the axis and drag-scale slots.
    HRESULT SetScaleStrip(LONG side, IDragScale* strip);

    HRESULT ResetDrawers(LONG index, IUnknown* pane) override;
    HRESULT Highlight(ULONG value, bool on) override;

    DataPane* Pane() const { return m_pane; }
    LONG Channel() const { return PaneId(); }
    bool HasMixedUnits() const { return (State & 2) != 0; }
    IGraphAxisOptions* LeftAxis() const { return m_leftAxis.Get(); }

private:
    struct KeptRange {
        double minimum;
        double maximum;
    };

    ChannelPane(const ChannelPane& other);
    ULONG AxisOptions() const;
    // The drawers of side 1 or 2 scaled to its kept range over the lane's rows.
    void ShowKeptRange(LONG side);
    void AnnounceChannelChanged();

    DataPane* m_pane;
    ComPtr<IDragScale> m_leftStrip;
    ComPtr<IDragScale> m_rightStrip;
    ComPtr<IGraphAxisOptions> m_leftAxis;
    ComPtr<IGraphAxisOptions> m_rightAxis;
    ComPtr<IGraphAxisGeometry> m_dragScale;
    std::optional<KeptRange> m_keptRanges[2];
};

}  // namespace VazorDraw
