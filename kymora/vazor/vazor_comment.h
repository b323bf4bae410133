#pragma once

// The comments the host's vazor shows: a short text at a position of a record, optionally on
// one channel, drawn as a marker with the text beside it. A comment may follow an event source,
// whose current event then gives its position. Slot order is the contract.

#include "foundation/ivsk_string.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"
#include "platform/win32/gdi.h"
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

// The vazor's drawing surface, as the host hands it to a comment: the DC to draw on and the
// DC the vazor measures against (a screen line is drawn as such only on that one).
struct VazorDrawSurface {
    HDC dc;
    HDC reference;
};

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

// {2DE99796-4D8F-4666-97C0-4F6F7203229E}
inline constexpr IID IID_IEventTypeColour = {0x2DE99796, 0x4D8F, 0x4666,
                                             {0x97, 0xC0, 0x4F, 0x6F, 0x72, 0x03, 0x22, 0x9E}};
// {6F1B2C46-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_ICommentPopupWindow = {0x6F1B2C46, 0x8A31, 0x4D7E,
                                                {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};

// What the host's class registry gives for an event type's key: the colour of its markers and
// their size (0 millimetres: the drawer's own).
struct IEventTypeColour : IUnknown {
    virtual HRESULT GetColour(ULONG* colour) = 0;
    virtual HRESULT GetSize(double* millimetres) = 0;

protected:
    ~IEventTypeColour() = default;
};

// The event stream a comment follows, as the vazor walks it.
struct IVazorEventSource : IUnknown {
    // Tick of the event the source stands on.
    virtual HRESULT GetCurrentTick(LONG* tick) = 0;
    // Ticks from the document's start to the start of the current event's record.
    virtual HRESULT GetCurrentOffset(LONG* offset) = 0;
    virtual HRESULT GetPosition(LONG* position) = 0;
    virtual HRESULT GetPosition64(LONGLONG* position) = 0;
    // The text of an event type (`flags` 0xC0000000: its display text); S_FALSE with null
    // when the source has none.
    virtual HRESULT GetTypeText(ULONG flags, ULONG typeKey, IVSKString** text) = 0;
    // For the event of (first, second): a value the source keeps for it, and whether its
    // comment shows its text on the vazor (non-zero).
    virtual HRESULT GetEventWords(ULONG first, ULONG second, ULONG* value, ULONG* showText) = 0;

protected:
    ~IVazorEventSource() = default;
};

struct IVazorCommentEx;

// The popup a comment opens beside its marker.
struct ICommentPopupWindow : IUnknown {
    // E_INVALIDARG for a null out pointer; else the comment with a reference.
    virtual HRESULT GetComment(IVazorCommentEx** comment) = 0;
    // Paints the whole popup again at once.
    virtual HRESULT Refresh() = 0;

protected:
    ~ICommentPopupWindow() = default;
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
    // S_OK with code 4 when the point lies in the marker, else S_FALSE with code 0; the code is
    // written only when asked for.
    virtual HRESULT HitTest(const VazorCommentDraw* draw, VazorPoint point, ULONG reserved,
                            ULONG* code) = 0;
    // The comment's popup beside its marker at `position` of the window.
    virtual HRESULT ShowPopupAt(HWND window, VazorPoint position, const wchar_t* timeText,
                                ICommentPopupWindow** popup) = 0;
    // Draws the eye to the marker of the event at `eventPoint` of the window.
    virtual HRESULT Locate(HWND window, VazorPoint eventPoint, LONG duration) = 0;
    virtual HRESULT GetEventValue(ULONG* value) = 0;
    virtual HRESULT SetEventValue(ULONG value) = 0;
    virtual HRESULT GetTypeId(ULONG* typeId) = 0;
    virtual HRESULT GetTypeInfo(ULONG* typeId, ULONG* sourceValue, ULONG* reserved) = 0;
    virtual HRESULT GetEventPair(ULONG* first, ULONG* second) = 0;
    // The popup beside `rect` of the window; S_FALSE with null when the comment shows its text
    // on the vazor.
    virtual HRESULT ShowPopup(HWND window, const wchar_t* timeText, const VazorRect* rect,
                              ICommentPopupWindow** popup) = 0;
    virtual HRESULT ZoomRectangle(HWND window, const VazorRect* from, const VazorRect* to,
                                  LONG duration) = 0;
    virtual HRESULT ZoomEllipse(HWND window, const VazorRect* from, const VazorRect* to,
                                LONG duration) = 0;
    // Ten steps from `from` to `to` (window coordinates) over `duration` milliseconds, drawn
    // and undone on the window DC of the window's first ancestor with a sizing border: shape 0
    // a rectangle's outline, 1 an ellipse. S_FALSE when nothing could be drawn.
    virtual HRESULT Zoom(HWND window, ULONG shape, const VazorRect* from, const VazorRect* to,
                         LONG duration) = 0;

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
