/*
 * Turns marker and window geometry into hit results, popups and zoom outlines. HitTest and Locate
 * both start from the rectangle GetMarkerRect gives; ShowPopupAt leads into ShowPopup, and Locate
 * and the two shape-specific zooms end in Zoom. S_FALSE means that nothing was hit, shown or
 * drawn, while errors come back as failure codes.
 */
#include <memory>

#include "analysis/comment_zoom.h"
#include "analysis/vazor_comment_base.h"
#include "host/comment_popup.h"
#include "platform/win32/geometry.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"

// What a comment does beyond its state: hit-testing its marker, opening its popup, and the
// zoom that leads the eye to it.

namespace {

constexpr ULONG MarkerHit = 4;
constexpr int LocateReach = 50;

}  // namespace

HRESULT VazorCommentBase::HitTest(const VazorCommentDraw* draw, VazorPoint point, ULONG,
                                  ULONG* code)
{
    VazorRect marker{};
    const HRESULT measured = GetMarkerRect(draw, &marker);
    if (FAILED(measured)) return measured;
    const RECT rect{marker.left, marker.top, marker.right, marker.bottom};
    // PtInRect leaves out the right and bottom edges: a marker from 10 to 20 is hit at 10 through
    // 19, not at 20.
    const bool hit = PtInRect(&rect, POINT{point.x, point.y}) != FALSE;
    if (code != nullptr) *code = hit ? MarkerHit : 0;
    return hit ? S_OK : S_FALSE;
}

HRESULT VazorCommentBase::ShowPopupAt(HWND window, VazorPoint position, const wchar_t* timeText,
                                      ICommentPopupWindow** popup)
{
    // Only the x of position counts. For x = 100 the square is 100..110 by 10..20, which ShowPopup
    // turns into an anchor at (105, 10) and a height of 10.
    const VazorRect rect{position.x, 10, position.x + 10, 20};
    return ShowPopup(window, timeText, &rect, popup);
}

HRESULT VazorCommentBase::Locate(HWND window, VazorPoint eventPoint, LONG duration)
{
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires the length to be set before the call.
    placement.length = sizeof placement;
    if (GetWindowPlacement(window, &placement) == FALSE) return S_FALSE;
    if (placement.showCmd != SW_SHOWNORMAL && placement.showCmd != SW_SHOWMAXIMIZED) return S_FALSE;
    VazorDrawSurface surface{GetDC(window), nullptr};
    surface.reference = surface.dc;
    const VazorCommentDraw draw{&surface, eventPoint, 0, 0};
    VazorRect marker{};
    const HRESULT measured = GetMarkerRect(&draw, &marker);
    // The device context serves the measuring alone and is released before the result is checked,
    // so the failure return gives it back too.
    ReleaseDC(window, surface.dc);
    if (FAILED(measured)) return measured;
    // A marker spanning 200..210 gives an outer rectangle spanning 150..260.
    const VazorRect around{marker.left - LocateReach, marker.top - LocateReach,
                           marker.right + LocateReach, marker.bottom + LocateReach};
    POINT onScreen{eventPoint.x, eventPoint.y};
    // WindowFromPoint takes screen coordinates, so the client point is converted first. A child
    // window found at the point counts as covering it, since its handle differs from window.
    ClientToScreen(window, &onScreen);
    // A covered event is not pointed at.
    if (WindowFromPoint(onScreen) != window) return S_FALSE;
    return ZoomEllipse(window, &around, &marker, duration);
}

HRESULT VazorCommentBase::ShowPopup(HWND window, const wchar_t* timeText, const VazorRect* rect,
                                    ICommentPopupWindow** popup)
{
    if (rect == nullptr || popup == nullptr) return E_POINTER;
    *popup = nullptr;
    ULONG flags = 0;
    GetFlags(&flags);
    // The text already stands on the vazor then, so no popup is made and *popup stays null.
    if ((flags & TextOnVazorFlag) != 0) return S_FALSE;
    // The anchor is the middle of the rectangle's top edge, converted from client to screen
    // coordinates.
    POINT anchor{(rect->left + rect->right) / 2, rect->top};
    ClientToScreen(window, &anchor);
    auto* created = new CommentPopup(OWL::TWindow::FromHandle(window), anchor, this,
                                     rect->bottom - rect->top, timeText);
    return created->QueryInterface(IID_ICommentPopupWindow, reinterpret_cast<void**>(popup));
}

HRESULT VazorCommentBase::ZoomRectangle(HWND window, const VazorRect* from, const VazorRect* to,
                                        LONG duration)
{
    return Zoom(window, static_cast<ULONG>(VazorClient::ZoomShape::Rectangle), from, to, duration);
}

HRESULT VazorCommentBase::ZoomEllipse(HWND window, const VazorRect* from, const VazorRect* to,
                                      LONG duration)
{
    return Zoom(window, static_cast<ULONG>(VazorClient::ZoomShape::Ellipse), from, to, duration);
}

HRESULT VazorCommentBase::Zoom(HWND window, ULONG shape, const VazorRect* from, const VazorRect* to,
                               LONG duration)
{
    if (from == nullptr || to == nullptr) return E_POINTER;
    // The shape arrives as a plain number, so values above Ellipse are refused before the cast to
    // the enum.
    if (shape > static_cast<ULONG>(VazorClient::ZoomShape::Ellipse)) return E_INVALIDARG;
    const bool drawn = VazorClient::ZoomOutline(window, static_cast<VazorClient::ZoomShape>(shape),
                                                *from, *to, duration);
    return drawn ? S_OK : S_FALSE;
}
