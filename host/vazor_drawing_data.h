#pragma once

// What the host's data object ({AD6CD303-...}, host_test_object.h) hands the preview vazor's
// record drawers: the records of a value read, the point source a trace draws and the events a
// mark drawer walks. The host implements the interfaces; the drawers only call.
//
// Positions. A document position (the data object's slot 44) counts ticks along the whole
// document: the ticks of the records before, then the tick. A record column is a column of the
// record at the vazor's compression num / den (ticks per column): its tick t lies at column
// floor(t x den / num) (docs/vazor-data.md).

#include "foundation/wide_string.h"
#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"

// {5B0E8D6A-6C1F-4E0B-9A57-3F1C2D4E8A10}
inline constexpr IID IID_IVazorPointSource = {0x5B0E8D6A, 0x6C1F, 0x4E0B,
                                              {0x9A, 0x57, 0x3F, 0x1C, 0x2D, 0x4E, 0x8A, 0x10}};
// {5B0E8D6B-6C1F-4E0B-9A57-3F1C2D4E8A10}
inline constexpr IID IID_IVazorEventEnum = {0x5B0E8D6B, 0x6C1F, 0x4E0B,
                                            {0x9A, 0x57, 0x3F, 0x1C, 0x2D, 0x4E, 0x8A, 0x10}};

namespace VazorDraw {

// A value range as the drawers take it: pixel = (offset + value) x scale.
struct VazorValueTransform {
    double scale = 1.0;
    double offset = 0.0;
};

// Request flags of a value read: the value transform of the channel, its unit text, the
// least and largest value over the records.
inline constexpr ULONG ReadTransform = 0x2000;
inline constexpr ULONG ReadUnit = 0x4000;
inline constexpr ULONG ReadRange = 0x10000;

struct VazorValueRead {
    LONG firstRecord = 0;
    LONG lastRecord = 0;
    VazorValueTransform transform;  // ReadTransform
    VSK::String unit;               // ReadUnit
    double minimum = 0;             // ReadRange
    double maximum = 0;
    // The drawer draws a channel derived from another: only its unit counts.
    bool derived = false;
};

// What a point source reduces a record to: the record and its compression.
struct VazorPointDisplay {
    LONG record = 0;
    LONGLONG numerator = 10;  // ticks per column: numerator / denominator
    LONGLONG denominator = 1;
};

// The kind of points a source gives: a vertical pair per column.
inline constexpr ULONG ColumnPairPoints = 0;

// One event of a channel: where it lies (tick and fraction of its record) and its type's key
// (0: none).
struct VazorEvent {
    LONG record = 0;
    LONG tick = 0;
    float fraction = 0;
    ULONG kind = 0;
};

}  // namespace VazorDraw

// A channel's samples reduced to screen points, column by column from a position of a record.
struct IVazorPointSource : IUnknown {
    // Points of at most `columns` columns from the source's position, at most `capacity` of
    // them: per column one vertical pair, from the row of the least to one row past the row of
    // the largest of its samples and the last sample before it, so that a line between the two
    // inks both. Column c of the record lies at x + (c - position), rows count from `top`.
    // A column without samples of its own holds the last one; a column past the record's last
    // sample gives no pair. `consumed` columns are passed, at least one while columns are asked
    // for, and the position moves on by them.
    virtual HRESULT GetPoints(LONG x, LONG top, LONG columns, POINT* points, ULONG capacity,
                              ULONG* given, LONG* consumed) = 0;
    // The record and its column at which the next GetPoints starts.
    virtual HRESULT GetPosition(LONG* record, LONGLONG* column) = 0;
    virtual HRESULT GetPointKind(ULONG* kind) = 0;
    // The columns passed since the source was made.
    virtual HRESULT GetExtent(LONGLONG* columns) = 0;

protected:
    ~IVazorPointSource() = default;
};

// A channel's events in document order, from a document position on.
struct IVazorEventEnum : IUnknown {
    // Up to `count` events; S_FALSE when fewer came because the events (or the range asked
    // for) ended.
    virtual HRESULT Next(ULONG count, VazorDraw::VazorEvent* events, ULONG* fetched) = 0;

protected:
    ~IVazorEventEnum() = default;
};
