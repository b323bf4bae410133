#pragma once

// A comment on the host's vazor: its stored state, accessors, position rules and comparisons.
// Drawing is the derived classes'.

#include "foundation/wide_string.h"
#include "kymora/vazor/vazor_comment.h"

#include <atomic>

// A comment whose flags hold this shows its text on the vazor beside its marker.
inline constexpr ULONG TextOnVazorFlag = 0x80000;

class VazorCommentBase : public IVazorCommentEx, public IVSKComment {
public:
    VazorCommentBase(const VSK::String& text, LONG channel, LONG tick, LONG record, ULONG type);
    VazorCommentBase(const VazorCommentBase&) = delete;
    VazorCommentBase& operator=(const VazorCommentBase&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    // At 0 the count is marked dead (0xC0000001) and the comment deleted.
    ULONG Release() override;

    // IVazorCommentEx
    HRESULT GetInfo(CommentPosition* position, LONG* channel, ULONG* flags,
                    IVSKString** text) override;
    HRESULT GetRecordAndTick(LONG* record, LONG* tick) override;
    HRESULT GetRecord(LONG* record) override;
    HRESULT GetTypeWord(ULONG* type) override;
    HRESULT GetChannel(LONG* channel) override;
    HRESULT GetFlags(ULONG* flags) override;
    HRESULT SetFlags(ULONG flags) override;
    HRESULT SetChannel(ULONG reserved, LONG channel) override;
    HRESULT GetTickAndRecord(LONG* tick, LONG* record) override;
    HRESULT SetEventSource(IVazorEventSource* source) override;
    HRESULT GetEventSource(IVazorEventSource** source) override;
    HRESULT GetPosition64(LONGLONG* position) override;
    HRESULT SetText(IVSKString* text) override;
    HRESULT Reserved1() override { return E_FAIL; }
    HRESULT Reserved2() override { return E_FAIL; }
    HRESULT Order(IVazorCommentEx* other) override;
    HRESULT Differ(IVazorCommentEx* other) override;
    HRESULT GetAbsoluteTick(LONG* tick) override;
    HRESULT SetRecord(LONG record) override;
    HRESULT GetSourcePosition(LONG* record, LONG* position) override;
    HRESULT HitTest(const VazorCommentDraw* draw, VazorPoint point, ULONG reserved,
                    ULONG* code) override;
    // The popup under a 10-pixel square at the position's x, 10 pixels from the top.
    HRESULT ShowPopupAt(HWND window, VazorPoint position, const wchar_t* timeText,
                        ICommentPopupWindow** popup) override;
    // Only for a window shown normal or maximised whose event point is not covered: an ellipse
    // from 50 pixels around the marker down to it.
    HRESULT Locate(HWND window, VazorPoint eventPoint, LONG duration) override;
    // An event's values: the event comments' own.
    HRESULT GetEventValue(ULONG*) override { return E_NOTIMPL; }
    HRESULT SetEventValue(ULONG) override { return E_NOTIMPL; }
    HRESULT GetTypeId(ULONG*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(ULONG*, ULONG*, ULONG*) override { return E_NOTIMPL; }
    HRESULT GetEventPair(ULONG*, ULONG*) override { return E_NOTIMPL; }
    HRESULT ShowPopup(HWND window, const wchar_t* timeText, const VazorRect* rect,
                      ICommentPopupWindow** popup) override;
    HRESULT ZoomRectangle(HWND window, const VazorRect* from, const VazorRect* to,
                          LONG duration) override;
    HRESULT ZoomEllipse(HWND window, const VazorRect* from, const VazorRect* to,
                        LONG duration) override;
    HRESULT Zoom(HWND window, ULONG shape, const VazorRect* from, const VazorRect* to,
                 LONG duration) override;

    // IVSKComment
    HRESULT GetInfo(LONG* absoluteTick, LONG* channel, ULONG* flags, IVSKString** text) override;
    HRESULT GetShowText(ULONG* show) override;

protected:
    virtual ~VazorCommentBase() = default;

    const VSK::String& Text() const noexcept { return text_; }
    ULONG ShowText() const noexcept { return showText_; }
    void SetShowText(ULONG show) noexcept { showText_ = show; }

private:
    // The tick the comment stands at: its source's current one (-1 when the source answers
    // nothing), else the stored one.
    LONG CurrentTick() const;

    std::atomic<ULONG> count_{1};
    ULONG type_;
    ULONG flags_ = 0;
    LONG record_;
    LONG channel_;
    VSK::String text_;
    ULONG showText_ = 0;
    IVazorEventSource* source_ = nullptr;
    LONG tick_;
};
