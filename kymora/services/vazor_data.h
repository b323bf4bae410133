#pragma once

// The host's vazor data: a data source that tells its sinks what sampling brings and makes
// record timelines, and the record timeline that lays a document's records out as columns at
// a horizontal compression (data points per column).
//
// Columns. The compression is num / den (both positive). A record of L ticks takes
// ceil(L x den / num) columns (none while it is empty) and the records lie end to end in
// record order, each from a column of its own: the record r starts at C(r), the sum of the
// columns of the records before it, and its tick t lies at column C(r) + floor(t x den / num).
// Products are formed in 128 bits, so that compressions below 1 (several columns a tick) and
// long recordings stay exact. The newest column N is one past the last column of the data: a
// view whose right edge is N shows the newest data at its right end.

#include "kymora/services/online_data.h"

// {C47AC054-C513-41B9-B1D1-BFDD20264311}
inline constexpr IID IID_IVazorTimelineSource = {0xC47AC054, 0xC513, 0x41B9,
                                             {0xB1, 0xD1, 0xBF, 0xDD, 0x20, 0x26, 0x43, 0x11}};
// {FE913931-DD28-46A8-B32A-B0838F5FAB98}
inline constexpr IID IID_IVazorRecordTimeline = {
    0xFE913931, 0xDD28, 0x46A8, {0xB3, 0x2A, 0xB0, 0x83, 0x8F, 0x5F, 0xAB, 0x98}};
// {C47AC055-C513-41B9-B1D1-BFDD20264311}
inline constexpr IID IID_IVazorDataProvider = {0xC47AC055, 0xC513, 0x41B9,
                                               {0xB1, 0xD1, 0xBF, 0xDD, 0x20, 0x26, 0x43, 0x11}};
// {9BC31240-8993-40B9-B4A2-6D23DC5B68B5}
inline constexpr IID IID_IVazorRecordPositions = {
    0x9BC31240, 0x8993, 0x40B9, {0xB4, 0xA2, 0x6D, 0x23, 0xDC, 0x5B, 0x68, 0xB5}};

// What a timeline tells of one record.
struct VazorRecordInfo {
    LONGLONG startColumn = 0;
    LONGLONG columns = 0;       // the columns its ticks take
    double startTime = 0;       // seconds, as the document keeps it
    double sampleInterval = 0;  // seconds a tick
    double duration = -1.0;     // seconds of its ticks
};

struct IVazorRecordTimeline : IUnknown {
    // The data source the timeline reads (a vazor data source of the host); `flags` are the
    // caller's. E_INVALIDARG for an object that is no such source.
    virtual HRESULT SetSource(ULONG flags, IUnknown* source) = 0;
    // E_INVALIDARG, the compression kept, unless both are above 0.
    virtual HRESULT SetCompression(LONGLONG numerator, LONGLONG denominator) = 0;
    virtual HRESULT GetCompression(LONGLONG* numerator, LONGLONG* denominator) = 0;
    // S_OK: `column` lies in `record`, `offset` columns from its start. S_FALSE: it lies
    // before the data (the first record, a negative offset) or at or after the newest column
    // (the last record, an offset at or past its columns); without data the record is -1.
    virtual HRESULT Locate(LONGLONG column, LONG* record, LONGLONG* offset) = 0;
    // The next record that holds data; S_FALSE (-1) after the last.
    virtual HRESULT NextRecord(LONG record, LONG* next) = 0;
    // E_INVALIDARG for a record the document lacks.
    virtual HRESULT GetRecordInfo(LONG record, VazorRecordInfo* info) = 0;
    // S_FALSE, with 0, while there is no data.
    virtual HRESULT GetNewestColumn(LONGLONG* column) = 0;
    // The column of tick `tick` counted from the start of `record` (ticks past its end run on
    // into the records after it). E_INVALIDARG for a record the document lacks.
    virtual HRESULT ColumnOfTick(LONG record, LONGLONG tick, LONGLONG* column) = 0;
    // What changed since the last call, as a pane's invalidation mask (0xFF000000: everything);
    // the mask is cleared.
    virtual HRESULT TakePendingChanges(ULONG* mask) = 0;

    // The online data sink's notices, passed on by the pane that draws through the timeline.
    virtual HRESULT SamplingStarted(ULONG argument) = 0;
    virtual HRESULT BlockStarted(LONG record, LONGLONG time1, LONGLONG time2, LONGLONG time3,
                                 LONG value2, LONG value3, LONG value4, WORD newRecord) = 0;
    virtual HRESULT NewData(ULONG argument) = 0;
    virtual HRESULT BlockEnded(LONG record, LONG position) = 0;
    virtual HRESULT SamplingStopped(WORD argument) = 0;
    virtual HRESULT SinkNotice(ULONG first, ULONG second) = 0;

protected:
    ~IVazorRecordTimeline() = default;
};

// The timeline as the record drawers reach it through their pane (the pane's second data
// interface): its operations, then where columns lie in the document. Operations are numbered
// as the drawers count them, IUnknown's three first; 19 and 20 are placeholders.
struct IVazorRecordPositions : IVazorRecordTimeline {
    virtual HRESULT Operation19() = 0;
    virtual HRESULT Operation20() = 0;
    // 21: the document position (ticks along the whole document) of the first tick at or
    // after column `column` of `record` (counted from the record's start); a column before the
    // record gives its first tick. E_INVALIDARG for a record the document lacks.
    virtual HRESULT GetFirstPosition(LONG record, LONGLONG column, LONGLONG* position) = 0;

protected:
    ~IVazorRecordPositions() = default;
};

struct IVazorTimelineSource : IUnknown {
    // The sink hears the source's document sample (IOnlineDataSink), kept without a reference
    // until Unadvise; S_FALSE for a sink already advised (or not advised, to Unadvise).
    virtual HRESULT Advise(ULONG flags, IOnlineDataSink* sink) = 0;
    virtual HRESULT Unadvise(ULONG flags, IOnlineDataSink* sink) = 0;
    // A new timeline over the source's records, at the compression 10/1, one reference for the
    // caller.
    virtual HRESULT CreateTimeline(ULONG flags, IVazorRecordTimeline** timeline) = 0;

protected:
    ~IVazorTimelineSource() = default;
};

// What a host document answers: the vazor data of its records, which is not the document itself.
struct IVazorDataProvider : IUnknown {
    // A vazor data source (IVazorTimelineSource) over the document, one reference for the caller.
    virtual HRESULT CreateVazorData(ULONG flags, IUnknown** source) = 0;

protected:
    ~IVazorDataProvider() = default;
};
