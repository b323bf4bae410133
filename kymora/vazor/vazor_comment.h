#pragma once

// The comments the host's vazor shows: a short text at a position of a record, optionally on
// one channel, drawn as a marker with the text beside it. A comment may follow an event source,
// whose current event then gives its position. Slot order is the contract.

#include "foundation/ivsk_string.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

// {6F1B2C43-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_IVazorCommentEx = {0x6F1B2C43, 0x8A31, 0x4D7E,
                                            {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};
// {6F1B2C44-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_IVSKComment = {0x6F1B2C44, 0x8A31, 0x4D7E,
                                        {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};
// {6F1B2C45-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_IVazorEventSource = {0x6F1B2C45, 0x8A31, 0x4D7E,
                                              {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};

// A comment's place: tick within its record.
struct CommentPosition {
    LONG tick;
    LONG record;
};

// The vazor's drawing surface, as the host hands it to a comment.
struct VazorDrawSurface;

struct VazorPoint {
    LONG x;
    LONG y;
};

struct VazorRect {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// What a comment is asked to draw: where its event lies on the surface, the draw flags and the
// height of the drawing area (read when flag bit 25 is set).
struct VazorCommentDraw {
    VazorDrawSurface* surface;
    VazorPoint position;
    ULONG flags;
    LONG height;
};

// The event stream a comment follows, as the vazor walks it.
struct IVazorEventSource : IUnknown {
    // Tick of the event the source stands on.
    virtual HRESULT GetCurrentTick(LONG* tick) = 0;
    // Ticks from the document's start to the start of the current event's record.
    virtual HRESULT GetCurrentOffset(LONG* offset) = 0;
    virtual HRESULT GetPosition(LONG* position) = 0;
    virtual HRESULT GetPosition64(LONGLONG* position) = 0;

protected:
    ~IVazorEventSource() = default;
};

struct IVazorCommentEx : IUnknown {
    // Each out pointer may be null; the text comes with a reference.
    virtual HRESULT GetInfo(CommentPosition* position, LONG* channel, ULONG* flags,
                            IVSKString** text) = 0;
    virtual HRESULT GetRecordAndTick(LONG* record, LONG* tick) = 0;
    virtual HRESULT GetRecord(LONG* record) = 0;
    virtual HRESULT GetTypeWord(ULONG* type) = 0;
    virtual HRESULT GetChannel(LONG* channel) = 0;
    virtual HRESULT Draw(const VazorCommentDraw* draw) = 0;
    // The draw flags.
    virtual HRESULT GetFlags(ULONG* flags) = 0;
    virtual HRESULT SetFlags(ULONG flags) = 0;
    virtual HRESULT SetChannel(ULONG reserved, LONG channel) = 0;
    virtual HRESULT GetTickAndRecord(LONG* tick, LONG* record) = 0;
    // Follows `source` (no reference is kept); null stops following it.
    virtual HRESULT SetEventSource(IVazorEventSource* source) = 0;
    // S_FALSE with null when the comment follows none.
    virtual HRESULT GetEventSource(IVazorEventSource** source) = 0;
    virtual HRESULT GetPosition64(LONGLONG* position) = 0;
    virtual HRESULT SetText(IVSKString* text) = 0;
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    // S_OK (0) when this comment sorts before `other`, else S_FALSE (1).
    virtual HRESULT Order(IVazorCommentEx* other) = 0;
    // S_OK (0) when both are the same comment, else S_FALSE (1).
    virtual HRESULT Differ(IVazorCommentEx* other) = 0;
    virtual HRESULT GetAbsoluteTick(LONG* tick) = 0;
    virtual HRESULT SetRecord(LONG record) = 0;
    virtual HRESULT GetSourcePosition(LONG* record, LONG* position) = 0;
    // The marker's fill colour (0x00BBGGRR).
    virtual HRESULT GetMarkerColor(BOOL selected, ULONG* color) = 0;
    virtual HRESULT GetMarkerRect(const VazorCommentDraw* draw, VazorRect* rect) = 0;

protected:
    ~IVazorCommentEx() = default;
};

struct IVSKComment : IUnknown {
    // The absolute tick (-1 when the comment follows no source); each out pointer may be null.
    virtual HRESULT GetInfo(LONG* absoluteTick, LONG* channel, ULONG* flags,
                            IVSKString** text) = 0;
    virtual HRESULT GetChannel(LONG* channel) = 0;
    virtual HRESULT GetAbsoluteTick(LONG* tick) = 0;
    virtual HRESULT GetShowText(ULONG* show) = 0;

protected:
    ~IVSKComment() = default;
};
