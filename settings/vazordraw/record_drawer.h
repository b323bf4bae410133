#pragma once

// The record drawers of the preview vazor: one reference-counted object per kind of thing drawn
// in a record (grid, trace, events, time labels), each behind IVazorRecordDrawer, which the
// child panes hold and call in the order of their kind words. Operations are numbered as the
// drawers' users count them, IUnknown's three first.

#include "host/vazor_drawing_data.h"
#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"

struct IVazorTimeAxis;

// {EBC056C0-A1C3-4C23-824D-3945B4A48428}
inline constexpr IID IID_IVazorRecordDrawer = {0xEBC056C0, 0xA1C3, 0x4C23,
                                               {0x82, 0x4D, 0x39, 0x45, 0xB4, 0xA4, 0x84, 0x28}};
// {BF07F426-499A-42D4-B577-A39D44F16469}
inline constexpr IID IID_IVazorDrawerPane = {0xBF07F426, 0x499A, 0x42D4,
                                             {0xB5, 0x77, 0xA3, 0x9D, 0x44, 0xF1, 0x64, 0x69}};

namespace VazorDraw {

// A channel as the drawers name it: its index (-1 none) and its kind word.
struct VazorChannel {
    LONG index = -1;
    ULONG kind = 0;

    friend bool operator==(const VazorChannel&, const VazorChannel&) = default;
};
// The kind word of a channel the host makes (and of the time labels' no channel).
inline constexpr ULONG HostChannelKind = 0xC0000000;
// A secondary channel index that is unset: the primary channel stands for it.
inline constexpr LONG UnsetChannelIndex = static_cast<LONG>(0x80000000);

// One record's piece of a pane, as the data pane's walk hands it to the panes and they to
// their drawers: the pane's pixel columns [left, right) show the record from `position` on (a
// record position is a column at the compression, 0 at the record's trigger point).
struct VazorRecordPiece {
    LONG record = 0;
    LONG left = 0;
    LONG right = 0;
    LONGLONG position = 0;
};

// Kind words: the drawer's layer (0 to 7) times 256 plus its order within the layer.
inline constexpr ULONG GridKindWord = 1;
inline constexpr ULONG TimeLabelsKindWord = 1;
inline constexpr ULONG TraceKindWord = 513;
inline constexpr ULONG EventsKindWord = 1026;
inline constexpr int LayerOfKindWord(ULONG kindWord) { return static_cast<int>(kindWord / 256); }

// Requirement modes (GetRequirements). A pane skips a drawer whose mode has SkipWhenFast when
// it paints with PaintFast, and one whose mode has SkipWhenNoUpdate when the update rectangle
// is empty; RemoveDrawers selects drawers by these bits.
inline constexpr ULONG GridRequirement = 0x80000000;
inline constexpr ULONG TraceRequirement = 0x60000000;
inline constexpr ULONG EventsRequirement = 0x40000000;
inline constexpr ULONG TimeLabelsRequirement = 0;
inline constexpr ULONG SkipWhenFast = 0x40000000;
inline constexpr ULONG SkipWhenNoUpdate = 0x20000000;

// Draw flags given at construction: the grid, trace and event drawers 0x2000, the time labels 0.
inline constexpr ULONG RecordDrawFlags = 0x2000;
// Flags of a Draw call: read the data anew (the pane's walk gives every record this), and keep
// nothing read for the next call.
inline constexpr ULONG DrawAnew = 0x08000000;
inline constexpr ULONG DrawKeepNothing = 0x80000000;

}  // namespace VazorDraw

// What a drawer's pane answers beside IUnknown: the source of the data the drawer draws, which
// the drawer keeps as its {AD6CD303-...} interface (IHostTestObject).
struct IVazorDrawerPane : IUnknown {
    virtual HRESULT GetDataSource(IUnknown** source) = 0;

protected:
    ~IVazorDrawerPane() = default;
};

// S_OK done, S_FALSE (1) nothing done, E_NOTIMPL where a drawer has no such operation.
struct IVazorRecordDrawer : IUnknown {
    // 4: the pane (a reference kept) and, through IVazorDrawerPane, its data source.
    virtual HRESULT SetPane(IUnknown* pane) = 0;
    // 5: the pane's flags and the drawer's area in the pane.
    virtual HRESULT SetBounds(ULONG paneFlags, const RECT* rect) = 0;
    virtual HRESULT GetKindWord(ULONG* kindWord) = 0;
    // 7: the requirement mode and the margins in pixels the drawer needs either side of a span;
    // `dc` (may be null) for drawers that measure.
    virtual HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC dc) = 0;
    virtual HRESULT GetChannel(VazorDraw::VazorChannel* channel) = 0;
    // 9: the value at a document position of the channel set `setId` and its kind; S_FALSE,
    // with NaN, when the drawer has none there.
    virtual HRESULT HitTest(ULONG setId, LONGLONG position, double* value, ULONG* kind) = 0;
    // 10: the records of the primary channel, from the data source.
    virtual HRESULT GetRecords(ULONG argument, IUnknown** records) = 0;
    // 11: the value range of the channel set `setId`; `source` the set's tick provider.
    virtual HRESULT SetRange(ULONG setId, const VazorDraw::VazorValueTransform* range,
                             IUnknown* source) = 0;
    virtual HRESULT Invalidate(ULONG mask) = 0;
    // 13: paints the drawer's part of one record's piece: pane columns [x0, x1) (the span the
    // pane repaints widened by the drawer's margins), `first` the record position at x0,
    // `pixelX` the pane column where the piece begins, `update` the span without the margins
    // (left == right when nothing is to be updated), `flags` the pane's paint flags.
    virtual HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG pixelX,
                         const VazorDraw::VazorRecordPiece* range, ULONG flags,
                         const RECT* update) = 0;
    // 14: prepares what the part of a record before its trigger point needs.
    virtual HRESULT PreparePreTrigger(ULONG argument) = 0;
    // 15: a record starts (`value`, `on` 0xFFFF or 0): highlighting begins.
    virtual HRESULT StartHighlight(ULONG value, USHORT on) = 0;
    // 16: the record position the drawer marks (the end drawn, the highlighted event).
    virtual HRESULT GetMarkedPosition(LONGLONG* position) = 0;
    // 17: the record ended at `position`: highlighting stops.
    virtual HRESULT StopHighlight(LONG record, LONGLONG position) = 0;
    // 18: sampling started or stopped (0xFFFF or 0).
    virtual HRESULT SamplingChanged(USHORT running) = 0;
    // 19: a notice of the online data sink, passed on.
    virtual HRESULT SinkNotice(LONG first, LONG second) = 0;
    // 20: the values of the channel set `setId` read for the caller.
    virtual HRESULT ReadValues(ULONG flags, ULONG setId, void* values) = 0;
    virtual HRESULT GetChannelSetId(ULONG* setId) = 0;
    // 22: lets go of what the drawer reads its data through (point source, events).
    virtual HRESULT DropSource() = 0;
    // 23: the secondary channel, or the primary one when the secondary is unset.
    virtual HRESULT GetSecondaryChannel(VazorDraw::VazorChannel* channel) = 0;
    virtual HRESULT SetLayer(LONG ignored, LONG layer) = 0;
    // 25: the drawing settings and the host (colours, preferences) for `channel` (-1 any).
    virtual HRESULT ApplySettings(IUnknown* settings, IUnknown* host, LONG channel) = 0;
    // 26: HitTest with its first four arguments, for a rectangle.
    virtual HRESULT HitTestRect(ULONG setId, LONGLONG position, double* value, ULONG* kind,
                                const RECT* rect) = 0;
    // 27: the pane's time axis, kept without a reference.
    virtual HRESULT SetTimeAxis(IVazorTimeAxis* axis) = 0;
    virtual HRESULT Operation28() = 0;
    virtual HRESULT Operation29() = 0;
    // 30: a new drawer of the same kind and settings, without the pane's interfaces and caches,
    // with one reference for the caller; flag bit 30 asks for a copy that draws into a
    // metafile. A null `copy` does nothing.
    virtual HRESULT Clone(ULONG flags, IVazorRecordDrawer** copy) = 0;
    virtual HRESULT SetUserValue(ULONG value) = 0;
    // 32: an extra record of the drawer (the grid's time-axis preferences), null for others.
    virtual HRESULT GetExtraInterface(void** extra) = 0;
    // 33: destruction, at the last Release.
    virtual ~IVazorRecordDrawer() = default;
};
