#include <algorithm>
#include <cwchar>

#include "analysis/dpi_font_map.h"
#include "analysis/event_comment_base.h"
#include "platform/win32/gdi_text.h"

// The vazor's drawing of event comments: the marker (a grey line down from the event and a
// dot in the comment's colour), the text beside it, and the marker's rectangle.

namespace {

constexpr ULONG MarkerLineFlags = 0x900000;
constexpr ULONG SelectedFlag = 1u << 24;
constexpr ULONG HeightGivenFlag = 1u << 25;
constexpr COLORREF LineColour = 0xC0C0C0;

HDC SurfaceOf(const VazorCommentDraw& draw)
{
    return draw.surface != nullptr ? draw.surface->dc : nullptr;
}

// A screen line on the DC the vazor measures against, when that is a display: a cosmetic pen
// can be one pixel wide only. Elsewhere (a printer, a metafile) the line is as wide as the DPI
// asks.
HPEN MarkerPen(const VazorCommentDraw& draw)
{
    const HDC dc = SurfaceOf(draw);
    const LOGBRUSH brush{BS_SOLID, LineColour, 0};
    const bool screen =
        dc == draw.surface->reference && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
    if (screen) return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
    const auto width = static_cast<DWORD>(std::max(1, GetDeviceCaps(dc, LOGPIXELSX) / 96));
    return ExtCreatePen(PS_GEOMETRIC | PS_DOT, width, &brush, 0, nullptr);
}

}  // namespace

void EventCommentBase::DrawCommentText(const VazorCommentDraw& draw)
{
    const HDC dc = SurfaceOf(draw);
    const VSK::String& text = Text();
    if (dc == nullptr || (draw.flags & TextOnVazorFlag) == 0 || std::wcslen(text.CStr()) == 0)
        return;
    const auto& fonts = VazorClient::CommentFonts().Lookup(GetDeviceCaps(dc, LOGPIXELSX));
    const HGDIOBJ previousFont = SelectObject(dc, fonts.normal->GetHandle());
    const COLORREF previousColour = SetTextColor(dc, RGB(0, 0, 0));
    const UINT previousAlign = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const int length = static_cast<int>(std::wcslen(text.CStr()));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.CStr(), length, &extent);
    TextOutW(dc, draw.position.x - extent.cx - 2, draw.position.y - 1, text.CStr(), length);
    SetBkMode(dc, previousMode);
    SetTextAlign(dc, previousAlign);
    SetTextColor(dc, previousColour);
    SelectObject(dc, previousFont);
}

void EventCommentBase::DrawEventMarker(const VazorCommentDraw& draw)
{
    const HDC dc = SurfaceOf(draw);
    if (dc == nullptr) return;
    if ((draw.flags & MarkerLineFlags) != 0) {
        LONG bottom = draw.height;
        if ((draw.flags & HeightGivenFlag) == 0 || draw.height < 1) {
            RECT area{};
            GetClipBox(dc, &area);
            bottom = area.bottom;
        }
        const HPEN pen = MarkerPen(draw);
        const HGDIOBJ previous = SelectObject(dc, pen);
        MoveToEx(dc, draw.position.x, draw.position.y, nullptr);
        LineTo(dc, draw.position.x, bottom);
        SelectObject(dc, previous);
        DeleteObject(pen);
    }
    VazorRect rect{};
    ULONG colour = 0;
    if (GetMarkerRect(&draw, &rect) != S_OK) return;
    GetMarkerColor((draw.flags & SelectedFlag) != 0 ? TRUE : FALSE, &colour);
    const HBRUSH fill = CreateSolidBrush(colour);
    const HGDIOBJ previous = SelectObject(dc, fill);
    Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, previous);
    DeleteObject(fill);
}

bool EventCommentBase::MarkerRect(const VazorCommentDraw& draw, VazorRect& rect)
{
    const HDC dc = SurfaceOf(draw);
    if (dc == nullptr) return false;
    // Three pixels each side at 96 DPI, scaled by the DPI above it (never shrunk).
    const double scale = std::max(1.0, GetDeviceCaps(dc, LOGPIXELSX) / 96.0);
    const auto w = static_cast<LONG>(scale * 3);
    rect = {draw.position.x - w, draw.position.y, draw.position.x + 1 + w,
            draw.position.y + 2 * w + 1};
    return true;
}
