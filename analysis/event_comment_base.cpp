/*
 * Answers the vazor's calls for one event comment through overridable hooks. Draw passes on to
 * DrawCommentText and DrawEventMarker, while GetMarkerRect and ShowPopupAt both measure with
 * MarkerRect, so the popup is placed by the same rectangle.
 */
#include "analysis/event_comment_base.h"

#include "platform/win32/painting.h"

EventCommentBase::EventCommentBase(const VSK::String& text, LONG channel, LONG tick, LONG record,
                                   ULONG type, ULONG color)
    : VazorCommentBase(text, channel, tick, record, type), color_(color)
{
}

HRESULT EventCommentBase::Draw(const VazorCommentDraw* draw)
{
    if (draw == nullptr)
        return E_POINTER;
    if (ShowText() != 0)
        DrawCommentText(*draw);
    DrawEventMarker(*draw);
    return S_OK;
}

HRESULT EventCommentBase::GetMarkerColor(BOOL selected, ULONG* color)
{
    if (color == nullptr)
        return E_POINTER;
    *color = selected ? 0 : color_;
    return S_OK;
}

HRESULT EventCommentBase::GetMarkerRect(const VazorCommentDraw* draw, VazorRect* rect)
{
    if (draw == nullptr || rect == nullptr)
        return E_POINTER;
    *rect = VazorRect{0, 0, 0, 0};
    // DrawEventMarker leaves out the dot on any answer but S_OK.
    return MarkerRect(*draw, *rect) ? S_OK : E_NOTIMPL;
}

HRESULT EventCommentBase::ShowPopupAt(HWND window, VazorPoint position, const wchar_t* timeText,
                                      ICommentPopupWindow** popup)
{
    // The window's DC serves only for measuring and is released before the result is tested, so
    // the failure path does not leak it.
    VazorDrawSurface surface{GetDC(window), nullptr};
    surface.reference = surface.dc;
    VazorRect rect{};
    const bool measured = MarkerRect(VazorCommentDraw{&surface, position, 0, 0}, rect);
    ReleaseDC(window, surface.dc);
    if (!measured) return E_FAIL;
    return ShowPopup(window, timeText, &rect, popup);
}
