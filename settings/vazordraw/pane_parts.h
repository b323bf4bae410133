#pragma once

// The smaller parts of the data pane that others call: the comments observer, the lane
// rectangles and count, printing, the objects that live on the pane (cursors, markers) and the
// listener told when sampling starts and stops.

#include <utility>
#include <vector>

#include "foundation/ibin_stream.h"
#include "platform/com/variant.h"
#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"

struct IVazorRecordTimeline;

// {23DF2022-2D41-4B34-821B-5A53D11F1E08}
inline constexpr IID IID_ICommentsObserver = {0x23DF2022, 0x2D41, 0x4B34,
                                              {0x82, 0x1B, 0x5A, 0x53, 0xD1, 0x1F, 0x1E, 0x08}};
// {9A1B4167-3821-4B09-9D24-FBDDB06E08D6}
inline constexpr IID IID_IVazorInteractiveObject = {
    0x9A1B4167, 0x3821, 0x4B09, {0x9D, 0x24, 0xFB, 0xDD, 0xB0, 0x6E, 0x08, 0xD6}};
// {81598368-E0C7-4B4F-BF3F-9E84580D34C0}
inline constexpr IID IID_IVazorDraggable = {0x81598368, 0xE0C7, 0x4B4F,
                                            {0xBF, 0x3F, 0x9E, 0x84, 0x58, 0x0D, 0x34, 0xC0}};

// A comment of the host document changed.
struct ICommentsObserver : IUnknown {
    virtual HRESULT OnCommentsChanged(ULONG change, IUnknown* comment) = 0;

protected:
    ~ICommentsObserver() = default;
};

// An object that lives on a data pane and hears it: a cursor, a marker. The pane tells its
// objects in the order of their keys.
struct IVazorInteractiveObject : IUnknown {
    // What the pane tells its objects of (PaneChanged).
    enum Change : ULONG {
        SettingsApplied = 1,
        Invalidated = 2,
        ScaleStripsSet = 3,
    };

    // The pane's record timeline (null when it has none), then, when the pane gets a window,
    // that window.
    virtual HRESULT SetTimeline(IVazorRecordTimeline* timeline) = 0;
    virtual HRESULT Attach(HWND window) = 0;
    virtual HRESULT SamplingChanged(bool running) = 0;
    // The view moved or data came: the object shows itself again.
    virtual HRESULT Refresh() = 0;
    virtual HRESULT PaneChanged(ULONG change, ULONG argument) = 0;
    virtual HRESULT PrePaint(HDC dc) = 0;
    virtual HRESULT Paint(HDC dc, const RECT* rect) = 0;
    // S_OK when the object takes the mouse event or the key.
    virtual HRESULT HitTest(POINT point, ULONG flags) = 0;
    virtual HRESULT Key(UINT key, ULONG flags) = 0;
    // A cursor's column: S_OK with it, S_FALSE for a cursor without a position, E_NOTIMPL for
    // an object that is no cursor.
    virtual HRESULT GetCursorColumn(LONGLONG* column) = 0;
    // The object's record in the pane's state.
    virtual HRESULT Load(IBinInStream* stream) = 0;
    virtual HRESULT Save(IBinOutStream* stream) = 0;

protected:
    ~IVazorInteractiveObject() = default;
};

// An object that can be dragged along the data.
struct IVazorDraggable : IUnknown {
    // S_OK while it is dragged, with its column.
    virtual HRESULT GetDragColumn(LONGLONG* column) = 0;

protected:
    ~IVazorDraggable() = default;
};

namespace VazorDraw {

// Sets the lanes' rectangles: each lane from a top and a height (pixels).
class IVSKDraggableRects {
public:
    virtual HRESULT SetLaneRects(const std::vector<int>& tops, const std::vector<int>& heights) = 0;

protected:
    ~IVSKDraggableRects() = default;
};

// The number of lanes (channel panes) of a pane.
class IVSKVazorLanes {
public:
    virtual int GetLaneCount() = 0;
    virtual HRESULT SetLaneCount(int count) = 0;

protected:
    ~IVSKVazorLanes() = default;
};

// A pane that draws for a printer between BeginPrint and EndPrint.
class IDrawPrintable {
public:
    virtual HRESULT BeginPrint(HDC dc) = 0;
    virtual HRESULT EndPrint() = 0;
    // -1 while it prints, else 0; S_OK while it prints, S_FALSE otherwise.
    virtual HRESULT IsPrinting(VARIANT_BOOL* printing) const = 0;

protected:
    ~IDrawPrintable() = default;
};

// The printing part of a pane: the target it prints to, kept from BeginPrint to EndPrint.
class DrawPrintableBase : public IDrawPrintable {
public:
    HRESULT BeginPrint(HDC dc) override
    {
        PrintTarget = dc;
        return S_OK;
    }
    HRESULT EndPrint() override
    {
        PrintTarget = nullptr;
        return S_OK;
    }
    HRESULT IsPrinting(VARIANT_BOOL* printing) const override
    {
        if (printing != nullptr) *printing = PrintTarget != nullptr ? VARIANT_TRUE : VARIANT_FALSE;
        return PrintTarget != nullptr ? S_OK : S_FALSE;
    }

protected:
    ~DrawPrintableBase() = default;

    HDC PrintTarget = nullptr;
};

// How a pane's lanes and the host's channels answer each other: a lane index as a channel
// reference (index, kind), a lane index as a channel index, and a channel reference as the
// pane shows it. 0x80000000 names no channel.
class PaneChannelPolicy {
public:
    virtual std::pair<ULONG, ULONG> ChannelOfIndex(ULONG index) const = 0;
    virtual ULONG MapIndex(ULONG index) const = 0;
    virtual std::pair<ULONG, ULONG> MapChannel(ULONG index, ULONG kind) const = 0;

protected:
    ~PaneChannelPolicy() = default;
};

class DataPane;

// Sets a pane up as a copy of another, to draw what that one shows on another surface (a
// printer, a metafile): its data and place in it, its compression and colours, its lanes with
// their settings and copies of their drawers (cloned with `cloneFlags`, bit 30 for a
// metafile), and the original's scale strips. Its time scale keeps its own labels.
class DataPaneInitOnCopy {
public:
    virtual void InitOnCopy(DataPane& original, ULONG cloneFlags) = 0;

protected:
    ~DataPaneInitOnCopy() = default;
};

// Answers in a pane's place for the scale strip of a lane's side (kind 1 left, any other
// right), as the drawer-facing interface hands it out.
class IScaleStripOverride {
public:
    virtual HRESULT GetChannelScaleStrip(LONG channel, LONG kind, IUnknown** strip) = 0;

protected:
    ~IScaleStripOverride() = default;
};

// The objects that live on a pane, by key; the pane keeps a reference to each.
class InteractiveObjectContainer {
public:
    // E_NOINTERFACE for an object that is no IVazorInteractiveObject; an object of a key
    // already held replaces it.
    virtual HRESULT AddObject(IUnknown* object, ULONG key) = 0;
    // S_FALSE when no object has the key.
    virtual HRESULT RemoveObject(ULONG key) = 0;

protected:
    ~InteractiveObjectContainer() = default;
};

// Told when sampling starts and stops.
class SamplingListener {
public:
    virtual void SamplingChanged(bool running) = 0;

protected:
    ~SamplingListener() = default;
};

}  // namespace VazorDraw
