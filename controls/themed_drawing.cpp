#include "controls/themed_drawing.h"

#include "foundation/system_version.h"
#include "foundation/xvsk.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"

namespace VSKLinkingUtils {
namespace {

bool ThemedOnVista() { return IsAppThemed() && VSK::IsWindowsVistaOrLater(); }

void DrawClassicText(HDC dc, const VSK::String& text, DWORD format, RECT& rect)
{
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.CStr(), -1, &rect, format);
}

void DrawThemedFrame(ThemeData& tooltip, HDC dc, int part, int state,
                     const BalloonGeometry& geometry)
{
    constexpr const wchar_t* failure = L"Error calling UxThemeDLL::DrawThemeBackground()";
    tooltip.DrawBackground(dc, part, state, geometry.body, failure);
    tooltip.DrawBackground(dc, TooltipStemPart, BalloonStemState(geometry.quadrant), geometry.stem,
                           failure);
}

HRGN ThemedBalloonRegion(ThemeData& tooltip, HDC dc, const BalloonShape& shape,
                         BalloonGeometry& geometry)
{
    const int state = BalloonStemState(shape.quadrant);
    const bool below = shape.quadrant == 2 || shape.quadrant == 3;
    SIZE stem{21, 21};
    try {
        stem = tooltip.GetPartSize(dc, TooltipStemPart, state, ThemeSizeDraw);
    } catch (const XVSK&) {
    }
    // The stem hangs from its tip, or stands on it when the balloon is above the anchor.
    POINT origin{shape.stem[1].x, shape.stem[1].y - (below ? shape.stemHeight : 0)};
    if (shape.quadrant == 0 || shape.quadrant == 3) origin.x -= stem.cx;
    RECT body = shape.window;
    if (below)
        body.bottom -= stem.cy;
    else
        body.top += stem.cy;
    geometry = {{origin.x, origin.y, origin.x + stem.cx, origin.y + stem.cy}, body, shape.quadrant};

    const HRGN bodyRegion = tooltip.GetBackgroundRegion(dc, TooltipBalloonPart, 1, geometry.body);
    HRGN stemRegion = nullptr;
    try {
        stemRegion = tooltip.GetBackgroundRegion(dc, TooltipStemPart, state, geometry.stem);
    } catch (const XVSK&) {
        DeleteObject(bodyRegion);
        throw;
    }
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(region, bodyRegion, stemRegion, RGN_OR);
    DeleteObject(bodyRegion);
    DeleteObject(stemRegion);
    return region;
}

}  // namespace

int BalloonStemState(int quadrant)
{
    switch (quadrant) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 6;
    case 3: return 4;
    default: return -1;
    }
}

void DrawCloseButton(ThemeData& tooltip, HDC dc, const RECT& rect, int state)
{
    if (IsAppThemed()) {
        try {
            tooltip.DrawBackground(dc, TooltipClosePart, state, rect);
            return;
        } catch (const XVSK&) {
        }
    }
    RECT box = rect;
    DrawFrameControl(dc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT);
}

void MeasureText(ThemeData& theme, HDC dc, int part, int state, const VSK::String& text,
                 DWORD format, RECT& rect)
{
    if (IsAppThemed())
        rect = theme.GetTextExtent(dc, part, state, text, format, rect);
    else
        DrawClassicText(dc, text, format, rect);
}

void DrawText(ThemeData& theme, HDC dc, int part, int state, const VSK::String& text, DWORD format,
              RECT& rect)
{
    if (IsAppThemed())
        theme.DrawText(dc, part, state, text, format, rect);
    else
        DrawClassicText(dc, text, format, rect);
}

void MeasureLink(ThemeData& textStyle, HDC dc, const VSK::String& text, DWORD format, RECT& rect)
{
    if (IsAppThemed())
        rect = textStyle.GetTextExtent(dc, TextStyleHyperlinkPart, TextStyleHyperlinkNormal, text,
                                       format, rect);
    else
        DrawClassicLink(dc, text, format | DT_CALCRECT, rect);
}

void DrawLink(ThemeData& textStyle, HDC dc, const VSK::String& text, DWORD format, RECT& rect)
{
    if (IsAppThemed())
        textStyle.DrawText(dc, TextStyleHyperlinkPart, TextStyleHyperlinkNormal, text, format,
                           rect);
    else
        DrawClassicLink(dc, text, format, rect);
}

void DrawBalloonFrame(ThemeData& tooltip, HDC dc, int part, int state,
                      const BalloonGeometry& geometry, const BalloonFrame& frame)
{
    if (ThemedOnVista()) {
        try {
            DrawThemedFrame(tooltip, dc, part, state, geometry);
            return;
        } catch (const XVSK&) {
        }
    }
    DrawClassicFrame(dc, frame);
}

HRGN BalloonRegion(ThemeData& tooltip, HDC dc, const BalloonShape& shape, BalloonGeometry& geometry)
{
    return ThemedOnVista() ? ThemedBalloonRegion(tooltip, dc, shape, geometry)
                           : ClassicBalloonRegion(shape);
}

void DrawClassicLink(HDC dc, const VSK::String& text, DWORD format, RECT& rect)
{
    SetBkMode(dc, TRANSPARENT);
    const COLORREF previous = SetTextColor(dc, ClassicLinkColor);
    const int height = DrawTextW(dc, text.CStr(), -1, &rect, format);
    SetTextColor(dc, previous);
    if ((format & DT_CALCRECT) != 0) {
        rect.bottom = rect.top + height + 1;
        return;
    }
    const HPEN pen = CreatePen(PS_SOLID, 1, ClassicLinkColor);
    const HGDIOBJ previousPen = SelectObject(dc, pen);
    MoveToEx(dc, rect.left, rect.top + height, nullptr);
    LineTo(dc, rect.right + 1, rect.top + height);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

void DrawClassicFrame(HDC dc, const BalloonFrame& frame)
{
    // Drawn on a copy of the target's clip box, which goes back whole.
    RECT clip{};
    GetClipBox(dc, &clip);
    const int width = clip.right - clip.left;
    const int height = clip.bottom - clip.top;
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    const HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, clip.left, clip.top, SRCCOPY);
    SetWindowOrgEx(memory, clip.left, clip.top, nullptr);

    COLORREF foreground = 0;
    COLORREF background = 0;
    OleTranslateColor(frame.foreground, nullptr, &foreground);
    OleTranslateColor(frame.background, nullptr, &background);
    RECT windowRect{};
    GetWindowRect(frame.window, &windowRect);
    if (frame.spareClient) {
        RECT client{};
        GetClientRect(frame.window, &client);
        MapWindowPoints(frame.window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        OffsetRect(&client, -windowRect.left, -windowRect.top);
        ExcludeClipRect(memory, client.left, client.top, client.right, client.bottom);
    }
    OffsetRect(&windowRect, -windowRect.left, -windowRect.top);
    SetBkColor(memory, background);
    ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &windowRect, L"", 0, nullptr);
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(frame.window, region) != ERROR) {
        const HBRUSH brush = CreateSolidBrush(foreground);
        FrameRgn(memory, region, brush, 1, 1);
        DeleteObject(brush);
    }
    DeleteObject(region);

    BitBlt(dc, clip.left, clip.top, width, height, memory, clip.left, clip.top, SRCCOPY);
    SelectObject(memory, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

HRGN ClassicBalloonRegion(const BalloonShape& shape)
{
    const HRGN stem = CreatePolygonRgn(shape.stem, 3, ALTERNATE);
    const int corner = 3 * shape.margin;
    const HRGN body = CreateRoundRectRgn(shape.body.left, shape.body.top, shape.body.right,
                                         shape.body.bottom, corner, corner);
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(region, stem, body, RGN_OR);
    DeleteObject(stem);
    DeleteObject(body);
    return region;
}

}  // namespace VSKLinkingUtils
