#pragma once

// The comment of an event: a vazor comment drawn as a coloured marker at its event, with its
// text beside it when the comment shows its text.

#include "analysis/vazor_comment_base.h"

class EventCommentBase : public VazorCommentBase {
public:
    EventCommentBase(const VSK::String& text, LONG channel, LONG tick, LONG record, ULONG type,
                     ULONG color);

    // The text when the comment shows it, then the marker.
    HRESULT Draw(const VazorCommentDraw* draw) override;
    // 0 (black) for a selected comment, else the comment's colour.
    HRESULT GetMarkerColor(BOOL selected, ULONG* color) override;
    HRESULT GetMarkerRect(const VazorCommentDraw* draw, VazorRect* rect) override;
    // The popup under the marker as drawn on the window.
    HRESULT ShowPopupAt(HWND window, VazorPoint position, const wchar_t* timeText,
                        ICommentPopupWindow** popup) override;

    virtual void DrawCommentText(const VazorCommentDraw& draw);
    virtual void DrawEventMarker(const VazorCommentDraw& draw);

protected:
    void SetColor(ULONG color) noexcept { color_ = color; }
    // The marker's rectangle on the surface; false when it cannot be measured there.
    virtual bool MarkerRect(const VazorCommentDraw& draw, VazorRect& rect);

private:
    ULONG color_;
};
