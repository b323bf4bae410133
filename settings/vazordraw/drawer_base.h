#pragma once

// The base of every record drawer: reference counting (made with no reference; the last
// Release deletes it) and the state each drawer carries, with the operations whose behaviour
// the drawers share. A drawer supplies GetRequirements, SetRange, Invalidate, Draw and
// MakeCopy, and overrides what it does differently.

#include "host/host_test_object.h"
#include "host/simple_unknown.h"
#include "platform/com/com_ptr.h"
#include "settings/vazordraw/record_drawer.h"

template <>
struct InterfaceId<IVazorRecordDrawer> {
    static constexpr const IID& iid = IID_IVazorRecordDrawer;
};

namespace VazorDraw {

// The state of every drawer, in this order.
struct DrawerBaseInit {
    RECT Bounds{};  // the drawer's area in the pane, 0 until SetBounds
    ULONG KindWord = 0;
    // Bits 12-13 cleared by a trace with a UserValue; the low byte takes the channel kind's when
    // the drawer asks for records.
    ULONG DrawFlags = 0;
    ULONG PaneFlags = 0;
    LONG Layer = -2;  // under which the drawer asks its time axis for the axis state
    VazorChannel Primary;
    VazorChannel Secondary{UnsetChannelIndex, 0};
    LONG HighlightCookie = -1;  // its address goes to the data source when highlighting starts
    ULONG UserValue = 0;        // also where the time axis writes the axis state
    ULONG HighlightValue = 0;
    bool HighlightOn = false;
    bool HighlightActive = false;
    ComPtr<IUnknown> Pane;
    ComPtr<IHostTestObject> DataSource;
    IVazorTimeAxis* TimeAxis = nullptr;  // no reference
};

class DrawerBase : public SimpleUnknownImp1<IVazorRecordDrawer, 0>, protected DrawerBaseInit {
public:
    DrawerBase(ULONG kindWord, ULONG drawFlags, VazorChannel primary,
               VazorChannel secondary = {UnsetChannelIndex, 0});

    HRESULT SetPane(IUnknown* pane) override;
    HRESULT SetBounds(ULONG paneFlags, const RECT* rect) override;
    HRESULT GetKindWord(ULONG* kindWord) override;
    HRESULT GetChannel(VazorChannel* channel) override;
    HRESULT HitTest(ULONG, LONGLONG, double* value, ULONG*) override;
    HRESULT GetRecords(ULONG argument, IUnknown** records) override;
    HRESULT PreparePreTrigger(ULONG) override { return S_OK; }
    HRESULT StartHighlight(ULONG value, USHORT on) override;
    HRESULT GetMarkedPosition(LONGLONG*) override { return S_FALSE; }
    HRESULT StopHighlight(LONG, LONGLONG) override;
    HRESULT SamplingChanged(USHORT) override { return S_OK; }
    HRESULT SinkNotice(LONG, LONG) override { return S_OK; }
    HRESULT ReadValues(ULONG, ULONG, void*) override { return S_FALSE; }
    HRESULT GetChannelSetId(ULONG*) override { return E_NOTIMPL; }
    HRESULT DropSource() override { return E_NOTIMPL; }
    HRESULT GetSecondaryChannel(VazorChannel* channel) override;
    HRESULT SetLayer(LONG, LONG layer) override;
    HRESULT ApplySettings(IUnknown*, IUnknown*, LONG) override { return S_OK; }
    HRESULT HitTestRect(ULONG setId, LONGLONG position, double* value, ULONG* kind,
                        const RECT*) override;
    HRESULT SetTimeAxis(IVazorTimeAxis* axis) override;
    HRESULT Operation28() override { return E_NOTIMPL; }
    HRESULT Operation29() override { return E_NOTIMPL; }
    HRESULT Clone(ULONG flags, IVazorRecordDrawer** copy) override;
    HRESULT SetUserValue(ULONG value) override;
    HRESULT GetExtraInterface(void** extra) override;

protected:
    // The bounds, words, channels, layer and user value; no interfaces, no highlight.
    DrawerBase(const DrawerBase& other);
    // A new drawer of the same kind copied from this one, with no reference (Clone's flags).
    virtual DrawerBase* MakeCopy(ULONG flags) const = 0;
};

}  // namespace VazorDraw
