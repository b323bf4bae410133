#pragma once

// Fonts of face "MS Shell Dlg 2": charset 1, pitch and family 0x22, weight 700 or 400, the
// escapement and orientation the angle, output precision 7 (TrueType only) unless the text is
// unrotated on a raster display. Without a DC the screen's is taken and released.

#include <memory>

#include "platform/owl/font.h"
#include "platform/win32/gdi.h"

namespace VSK {

// MulDiv(points, LOGPIXELSY, 72), then by the DC's vertical window extent over its viewport
// extent.
int PointsToFontHeight(HDC dc, int points);
// The point size a size of 0 stands for: 10, or 12 when the application's language is Chinese
// or Japanese.
int DefaultFontPoints();

// A font of the height (logical units); 0 takes the default point size.
std::unique_ptr<OWL::TFont> CreateShellDlgFont(int height, bool bold = false, bool italic = false,
                                               bool underline = false, int angle = 0,
                                               HDC dc = nullptr);
std::unique_ptr<OWL::TFont> CreateShellDlgFontFromPoints(int points, bool bold = false,
                                                         bool italic = false,
                                                         bool underline = false, int angle = 0,
                                                         HDC dc = nullptr);
// An HFONT the caller owns, of weight 400; false for a null out pointer.
bool CreateShellDlgFontHandle(HDC dc, HFONT* font, int height, const int* angle, bool italic);
bool CreateShellDlgFontForDC(HDC dc, HFONT* font, int points, const int* angle, bool italic);
// The LOGFONT all of them make.
LOGFONTW ShellDlgLogFont(HDC dc, int height, bool bold, bool italic, bool underline, int angle);

}  // namespace VSK
