#pragma once

// Drawing that tries the visual styles first and falls back to classic GDI drawing: the pieces
// of the balloon help window (close button, texts, link, frame and region). The themed way is
// taken when IsAppThemed() holds (the frame and region also need Windows Vista or later).
// Where the themed way fails, the close button and the frame fall back to the classic way; the
// texts, the link and the region let the XVSK through.

#include "controls/theme_data.h"
#include "platform/win32/system_colors.h"

namespace VSKLinkingUtils {

// The TOOLTIP theme's parts.
constexpr int TooltipBalloonPart = 3;
constexpr int TooltipBalloonTitlePart = 4;
constexpr int TooltipClosePart = 5;
constexpr int TooltipStemPart = 6;
// The TEXTSTYLE theme's hyperlink.
constexpr int TextStyleHyperlinkPart = 6;
constexpr int TextStyleHyperlinkNormal = 2;
constexpr int ThemeSizeDraw = 2;  // TS_DRAW
// The classic link's colour: dark blue.
constexpr COLORREF ClassicLinkColor = 0x840000;

// The stem's state for the quadrant of the anchor: 0 -> 3 (up, right wall), 1 -> 1 (up, left
// wall), 2 -> 6 (down, left wall), 3 -> 4 (down, right wall); -1 for another.
int BalloonStemState(int quadrant);

// What the themed region left for the themed frame: the stem and body rectangles.
struct BalloonGeometry {
    RECT stem{};
    RECT body{};
    int quadrant = 0;
};

// The balloon's outline in window coordinates.
struct BalloonShape {
    RECT window{};    // {0, 0, W, H}
    RECT body{};      // the window less the stem's height
    POINT stem[3]{};  // base, tip, base
    int stemHeight = 0;
    int quadrant = 0;
    int margin = 0;
};

// The classic frame's window, colours (OLE colours) and whether its client area is spared.
struct BalloonFrame {
    HWND window = nullptr;
    OLE_COLOR foreground = 0;
    OLE_COLOR background = 0;
    bool spareClient = false;
};

// The close button: TOOLTIP part 5 in `state`, else the flat caption close glyph.
void DrawCloseButton(ThemeData& tooltip, HDC dc, const RECT& rect, int state);
// The text's rectangle (the format given with DT_CALCRECT for the classic way).
void MeasureText(ThemeData& theme, HDC dc, int part, int state, const VSK::String& text,
                 DWORD format, RECT& rect);
void DrawText(ThemeData& theme, HDC dc, int part, int state, const VSK::String& text, DWORD format,
              RECT& rect);
// The link: the theme's hyperlink text, else dark blue and underlined.
void MeasureLink(ThemeData& textStyle, HDC dc, const VSK::String& text, DWORD format, RECT& rect);
void DrawLink(ThemeData& textStyle, HDC dc, const VSK::String& text, DWORD format, RECT& rect);
// The balloon's background: body in (part, state) and stem as the geometry says, else the
// classic frame.
void DrawBalloonFrame(ThemeData& tooltip, HDC dc, int part, int state,
                      const BalloonGeometry& geometry, const BalloonFrame& frame);
// A new region of the balloon; the themed way replaces `geometry`.
HRGN BalloonRegion(ThemeData& tooltip, HDC dc, const BalloonShape& shape,
                   BalloonGeometry& geometry);

// The classic ways, as the fallbacks draw them.
void DrawClassicLink(HDC dc, const VSK::String& text, DWORD format, RECT& rect);
void DrawClassicFrame(HDC dc, const BalloonFrame& frame);
HRGN ClassicBalloonRegion(const BalloonShape& shape);

}  // namespace VSKLinkingUtils
