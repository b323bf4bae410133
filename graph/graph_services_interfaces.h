#pragma once

// The host's graph services as the graph library calls them: the process-wide services object,
// the axis objects it makes and the drag-to-rescale strips. The host implements them; the
// module only calls. Shown values: an axis's view, limits and extent are the values it shows;
// a data value v shows as v × f, f the factor of the axis's unit record.

#include "graph/transform.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/win32/geometry.h"

struct HDC__;
using HDC = HDC__*;

struct IGraphAxis;
struct IGraphAxisOptions;
struct IDragScale;
struct IDragScaleObserver;

// {EBAD47D2-A398-11D3-80C0-005004AD3C53}
inline constexpr IID IID_IGraphServices = {0xEBAD47D2, 0xA398, 0x11D3,
                                           {0x80, 0xC0, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {1C45D95C-8B20-4CC7-A819-DECAB585342D}
inline constexpr IID IID_IGraphAxis = {0x1C45D95C, 0x8B20, 0x4CC7,
                                       {0xA8, 0x19, 0xDE, 0xCA, 0xB5, 0x85, 0x34, 0x2D}};
// {EBAD47D1-A398-11D3-80C0-005004AD3C53}
inline constexpr IID IID_IGraphAxisOptions = {0xEBAD47D1, 0xA398, 0x11D3,
                                              {0x80, 0xC0, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {CDD20818-F236-4416-88AC-3631F931A539}
inline constexpr IID IID_IGraphAxisGeometry = {0xCDD20818, 0xF236, 0x4416,
                                               {0x88, 0xAC, 0x36, 0x31, 0xF9, 0x31, 0xA5, 0x39}};
// {9C765387-7BB5-4682-9487-92314C562C96}
inline constexpr IID IID_IGraphAxisSpan = {0x9C765387, 0x7BB5, 0x4682,
                                           {0x94, 0x87, 0x92, 0x31, 0x4C, 0x56, 0x2C, 0x96}};
// {7215DC2E-F88B-4BC7-93B5-5FB01061DFB6}
inline constexpr IID IID_IGraphAxisFont = {0x7215DC2E, 0xF88B, 0x4BC7,
                                           {0x93, 0xB5, 0x5F, 0xB0, 0x10, 0x61, 0xDF, 0xB6}};
// {3E5D7C21-94B6-4A0F-8C2E-61D0B7A45F93}
inline constexpr IID IID_IGraphTimeGrid = {0x3E5D7C21, 0x94B6, 0x4A0F,
                                           {0x8C, 0x2E, 0x61, 0xD0, 0xB7, 0xA4, 0x5F, 0x93}};
// {E79604C1-08FA-4D41-8FB9-BB8433733B33}
inline constexpr IID IID_IDragScale = {0xE79604C1, 0x08FA, 0x4D41,
                                       {0x8F, 0xB9, 0xBB, 0x84, 0x33, 0x73, 0x3B, 0x33}};
// {EBAD47D0-A398-11D3-80C0-005004AD3C53}
inline constexpr IID IID_IDragScaleObserver = {0xEBAD47D0, 0xA398, 0x11D3,
                                               {0x80, 0xC0, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};

// The kinds of axis CreateAxis makes.
inline constexpr LONG GraphAxisKindX = 0x43;
inline constexpr LONG GraphAxisKindY = 0x40;
// The axis property that is its extent across the strip, in pixels.
inline constexpr LONG GraphAxisPropertyExtent = 5;
// The axis property that is the resolution, in dots per inch, of the device it is laid out for:
// the screen's until it is set (a page's, when a graph is rendered for one).
inline constexpr LONG GraphAxisPropertyResolution = 6;
// The option bit of an axis drawn inside the graph's back buffer.
inline constexpr ULONG GraphAxisDrawnInBuffer = 0x8000;

// The process's graph services; one object, never destroyed. Operations are numbered counting
// IUnknown's three; 8 is a placeholder.
struct IGraphServices : IUnknown {
    // A new axis, one reference for the caller: kind GraphAxisKindX or GraphAxisKindY.
    virtual HRESULT CreateAxis(LONG reserved1, LONG reserved2, LONG kind, IGraphAxis** axis) = 0;
    // A drag-to-rescale strip, a child window of `parent`, one reference for the caller. `a`
    // gives its direction (110035 horizontal, for an x axis; 110032 vertical, for a y axis), `b`
    // its window id and the id its notifications carry; `c` and `d` are reserved (0, -1).
    virtual HRESULT CreateDragScale(HWND parent, LONG c, LONG d, LONG a, LONG b,
                                    IDragScale** control) = 0;
    // A question of four numbers and its 64-bit answer; 0 for a question the host does not know.
    virtual LONGLONG Query(LONG what, LONG first, LONG second, LONG third) = 0;
    // 7: the value axis a vazor lane shows of its own channel, one reference for the caller: the
    // channel, how far its strip is set in from the lane's top and bottom, its option flags and
    // a reserved 1.
    virtual HRESULT CreateChannelAxis(LONG channel, LONG topInset, LONG bottomInset, ULONG options, LONG reserved,
                                      IGraphAxisOptions** axis) = 0;
    virtual HRESULT Operation8() = 0;
    // 9: a new time-grid generator (IGraphTimeGrid, IGraphAxisGeometry), one reference for the
    // caller; the three numbers are reserved (0).
    virtual HRESULT CreateTimeGrid(LONG reserved1, LONG reserved2, LONG reserved3,
                                   IUnknown** generator) = 0;

protected:
    ~IGraphServices() = default;
};

// One tick, as the grid reads it: its pixel offset from the plot's left (x) or top (y) edge,
// and 1 when the axis writes a label at it.
struct GraphAxisTick {
    LONG offset;
    LONG labelled;
};

// An axis: a strip beside the plot rectangle with the ticks and labels of a view.
struct IGraphAxis : IUnknown {
    // The unit record {factor, offset} and the unit text; a null argument leaves its part.
    virtual HRESULT SetUnits(const MGraph1::Transform* scale, const wchar_t* text) = 0;
    // `scale` comes in filled with a default and goes out as the axis's; `text` is a new BSTR
    // (null when the axis has no unit text).
    virtual HRESULT GetUnits(MGraph1::Transform* scale, BSTR* text) = 0;
    // The shown range, largest first.
    virtual HRESULT SetView(double max, double min) = 0;
    // The strip's rectangle in the graph's window.
    virtual HRESULT SetRect(const RECT* rect) = 0;
    // The data-to-pixel transform of the strip; `transform` comes in as {1.0, 0.0}.
    virtual HRESULT GetTransform(MGraph1::Transform* transform) = 0;
    // A numbered property: GraphAxisPropertyExtent takes the extent wanted and writes back
    // the extent the axis took; GraphAxisPropertyResolution takes a resolution (0: the
    // screen's) and writes back the one the axis lays out for.
    virtual HRESULT SetProperty(LONG id, LONG* value) = 0;
    virtual HRESULT SetTitle(const wchar_t* title) = 0;
    // VARIANT_TRUE shows the axis's labels and title, VARIANT_FALSE only its ticks.
    virtual HRESULT SetSwitch(SHORT on) = 0;
    // Into `dc` (its device read from `second` when given); `buffered` is VARIANT_TRUE on the
    // screen's paths and VARIANT_FALSE when a graph is rendered for a page or a metafile.
    virtual HRESULT Draw(HDC dc, HDC second, SHORT buffered) = 0;
    // Regular grid lines: the shown value at the line farthest from the plot edge, that line's
    // pixel offset, and the (negative) pixel step back towards the edge.
    virtual HRESULT GetRegularTicks(double* first, double* offset, double* step) = 0;

protected:
    ~IGraphAxis() = default;
};

struct IGraphAxisOptions : IUnknown {
    // The range automatic scaling returns to, largest first.
    virtual HRESULT SetLimits(double max, double min) = 0;
    virtual HRESULT SetExtent(double max, double min) = 0;
    // The least span a drag may stretch the view to, and a reserved 0.0.
    virtual HRESULT SetMinimumSpan(double span, double reserved) = 0;
    virtual HRESULT GetOptions(ULONG* options) = 0;
    virtual HRESULT SetOptions(ULONG options) = 0;
    // A plain axis with this one's state, one reference for the caller.
    virtual HRESULT Clone(IGraphAxis** axis) = 0;

protected:
    ~IGraphAxisOptions() = default;
};

// What an axis tells of its place and ticks, and a time grid of its steps; operations are
// numbered counting IUnknown's three. An object answers E_NOTIMPL to what it has not.
struct IGraphAxisGeometry : IUnknown {
    // S_OK with the strip's rectangle; E_FAIL before it has one.
    virtual HRESULT GetRect(RECT* rect) = 0;
    virtual HRESULT GetTickCount(LONG* count) = 0;
    // The first `count` ticks, in order of their values.
    virtual HRESULT GetTicks(LONG count, GraphAxisTick* ticks) = 0;
    // 7 and 8: the two limits of the axis's values (the range automatic scaling returns to).
    virtual HRESULT GetFirstLimit(double* value) = 0;
    virtual HRESULT GetSecondLimit(double* value) = 0;
    // 9: the steps of a time grid over `width` pixels. In: *ratio the time one pixel spans
    // (seconds, > 0) and *offset the time at pixel 0. Out: *step the time between minor lines,
    // *ratio the time a pixel spans, *offset the time at pixel 0 in pixels (time / ratio), so
    // that time t lies at pixel t / ratio - offset, and *minorCount the minor steps a major
    // step holds.
    virtual HRESULT GetTimeStep(LONG width, double* step, double* ratio, double* offset,
                                LONG* minorCount) = 0;

protected:
    ~IGraphAxisGeometry() = default;
};

// The time-grid generator of the settings preview's grid: the steps of its vertical lines come
// through its IGraphAxisGeometry (GetTimeStep). Operations are numbered counting IUnknown's
// three; 4 to 11 are placeholders.
struct IGraphTimeGrid : IUnknown {
    virtual HRESULT Operation4() = 0;
    virtual HRESULT Operation5() = 0;
    virtual HRESULT Operation6() = 0;
    virtual HRESULT Operation7() = 0;
    virtual HRESULT Operation8() = 0;
    virtual HRESULT Operation9() = 0;
    virtual HRESULT Operation10() = 0;
    virtual HRESULT Operation11() = 0;
    // 12: the grid of a channel, its minor lines at least `spacing` pixels apart; *style comes
    // in as the caller's grid style and goes out as the generator's.
    virtual HRESULT SetGridStyle(LONG spacing, LONG reserved, LONG channel, LONG* style) = 0;
    // The context the grid is drawn into and, for a print preview, the printer's context that
    // gives its resolution (null otherwise); spacings grow with that resolution / 96.
    virtual HRESULT SetOutputContext(HDC dc, HDC attributes, ULONG flags) = 0;

protected:
    ~IGraphTimeGrid() = default;
};

struct IGraphAxisSpan : IUnknown {
    // The view as (width, start).
    virtual HRESULT SetSpan(double width, double start) = 0;

protected:
    ~IGraphAxisSpan() = default;
};

struct IGraphAxisFont : IUnknown {
    // In: the size in points the graph would use; out: the size of the axis's labels.
    virtual HRESULT FontSize(LONG* points) = 0;

protected:
    ~IGraphAxisFont() = default;
};

// A drag-to-rescale strip. It is also the axis it shows (IGraphAxis) and answers IOleWindow
// with its window. Dragging shifts its view, or stretches it when grabbed near an end; a double
// click asks for automatic scaling.
struct IDragScale : IUnknown {
    // The pixel transform of the current view; `reserved` is 0.
    virtual HRESULT GetScaling(MGraph1::Transform* scaling, LONG reserved) = 0;
    // The view as (max, min).
    virtual HRESULT GetRange(double range[2]) = 0;
    virtual HRESULT Advise(IDragScaleObserver* observer) = 0;
    virtual HRESULT Unadvise(IDragScaleObserver* observer) = 0;
    // The value the strip's notifications carry beside its id; `reserved` is 0.
    virtual HRESULT SetValue(LONG reserved, LONG value) = 0;

protected:
    ~IDragScale() = default;
};

// What a strip tells its observers; each answers S_OK.
struct IDragScaleObserver : IUnknown {
    virtual HRESULT OnBeginDrag(LONG id, LONG value) = 0;
    virtual HRESULT OnEndDrag(LONG id, LONG value) = 0;
    // `extra` is 1 when the user's drag changed the scaling, 0 when its view was set.
    virtual HRESULT OnScalingChanged(LONG id, LONG value, LONG extra) = 0;
    virtual HRESULT OnAutoScale(LONG id, LONG value) = 0;
    virtual HRESULT Reserved() = 0;

protected:
    ~IDragScaleObserver() = default;
};
