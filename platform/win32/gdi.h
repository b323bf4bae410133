#pragma once

// GDI: device contexts of windows, the screen, memory bitmaps, the printer and enhanced
// metafiles, drawn through cairo.
//
// Pixels are exact: GDI primitives are not antialiased; a cosmetic line runs through pixel
// centres and leaves out its end point; FillRect, Rectangle and Ellipse leave out the right
// and bottom edges. Fonts of every face are DejaVu Sans, loaded from its file; lfHeight > 0 is
// the cell height and < 0 the em height; metrics are whole pixels. ROPs and blits composite with
// cairo and never read the destination back, so they draw the same into a PDF or a metafile.
// 32-bit bitmaps hold premultiplied alpha. A call the stand-in cannot honour (a ROP it cannot
// composite, a cosmetic pen wider than one pixel, a bitmap cairo cannot make) fails.

#include "platform/platform_api.h"
#include "platform/win32/geometry.h"
#include "platform/win32/window.h"
#include "platform/win32/windows_types.h"

using COLORREF = DWORD;
using HGDIOBJ = void*;
struct HDC__;
using HDC = HDC__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HRGN__;
using HRGN = HRGN__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red | (green << 8) | (blue << 16));
}
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color & 0xFF); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>((color >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>((color >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int GDI_ERROR = static_cast<int>(0xFFFFFFFF);
inline HGDIOBJ const HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1));

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Object types.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;
constexpr DWORD OBJ_ENHMETADC = 12;
constexpr DWORD OBJ_ENHMETAFILE = 13;

// Pens.
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_USERSTYLE = 7;
constexpr UINT PS_ALTERNATE = 8;
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;

// Brushes.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

struct EXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
};

// Fonts.
constexpr int LF_FACESIZE = 32;
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for a variable-pitch font
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// Bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Device context state.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOP = 11;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Raster operations of the blits.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// Where the source is black the brush, elsewhere the destination as it was (PSDPxax).
constexpr DWORD ROP_PSDPXAX = 0x00B8074A;

// Device capabilities.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int SHADEBLENDCAPS = 120;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_METAFILE = 5;

// Regions.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Objects.
PLATFORM_API HGDIOBJ GetStockObject(int index);
// Answers the object selected before; a region selects the clip region (answering its kind).
PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted; an object selected into a DC is not deleted (FALSE).
PLATFORM_API BOOL DeleteObject(HGDIOBJ object);
PLATFORM_API int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
PLATFORM_API DWORD GetObjectType(HGDIOBJ object);
PLATFORM_API HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Pens and brushes. A PS_DOT (or other styled) pen wider than 1 draws solid; a cosmetic pen
// from ExtCreatePen wider than 1 fails (ERROR_INVALID_PARAMETER).
PLATFORM_API HPEN CreatePen(int style, int width, COLORREF color);
PLATFORM_API HPEN CreatePenIndirect(const LOGPEN* pen);
PLATFORM_API HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count,
                               const DWORD* entries);
PLATFORM_API HBRUSH CreateSolidBrush(COLORREF color);
PLATFORM_API HBRUSH CreateHatchBrush(int hatch, COLORREF color);
PLATFORM_API HBRUSH CreatePatternBrush(HBITMAP bitmap);
PLATFORM_API HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
PLATFORM_API COLORREF SetDCBrushColor(HDC dc, COLORREF color);
PLATFORM_API COLORREF GetDCBrushColor(HDC dc);
PLATFORM_API COLORREF SetDCPenColor(HDC dc, COLORREF color);

// Device contexts. A memory DC starts with a 1 × 1 monochrome bitmap, so a bitmap compatible
// with it is monochrome, as on Windows; it has the resolution of the DC it is made compatible
// with and, made for a printer, the printer's technology. "DISPLAY" names the screen; "WINSPOOL" (or no driver)
// with any device name the printer: A4 at 600 dpi, printed to a PDF file (printing.h).
PLATFORM_API HDC CreateCompatibleDC(HDC dc);
PLATFORM_API HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* devmode);
PLATFORM_API BOOL DeleteDC(HDC dc);
PLATFORM_API int SaveDC(HDC dc);
// A negative level counts back from the last save.
PLATFORM_API BOOL RestoreDC(HDC dc, int level);
PLATFORM_API int GetDeviceCaps(HDC dc, int index);
PLATFORM_API HWND WindowFromDC(HDC dc);
PLATFORM_API int SetMapMode(HDC dc, int mode);
PLATFORM_API int GetMapMode(HDC dc);
PLATFORM_API BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
PLATFORM_API BOOL GetWindowOrgEx(HDC dc, POINT* origin);
PLATFORM_API BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
PLATFORM_API BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
PLATFORM_API BOOL GetViewportOrgEx(HDC dc, POINT* origin);
PLATFORM_API BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
// Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC.
PLATFORM_API BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
PLATFORM_API BOOL GetWindowExtEx(HDC dc, SIZE* extent);
PLATFORM_API BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
PLATFORM_API BOOL GetViewportExtEx(HDC dc, SIZE* extent);
PLATFORM_API BOOL LPtoDP(HDC dc, POINT* points, int count);
PLATFORM_API BOOL DPtoLP(HDC dc, POINT* points, int count);
PLATFORM_API COLORREF SetTextColor(HDC dc, COLORREF color);
PLATFORM_API COLORREF GetTextColor(HDC dc);
PLATFORM_API COLORREF SetBkColor(HDC dc, COLORREF color);
PLATFORM_API COLORREF GetBkColor(HDC dc);
// The colour the device shows for `color`: itself, or black or white on a monochrome bitmap.
PLATFORM_API COLORREF GetNearestColor(HDC dc, COLORREF color);
PLATFORM_API int SetBkMode(HDC dc, int mode);
PLATFORM_API int GetBkMode(HDC dc);
// R2_COPYPEN, R2_NOT, R2_XORPEN, R2_BLACK, R2_WHITE, R2_NOP, R2_MASKPEN and R2_MERGEPEN; others
// fail (0, ERROR_NOT_SUPPORTED).
PLATFORM_API int SetROP2(HDC dc, int mode);
PLATFORM_API int GetROP2(HDC dc);
PLATFORM_API int SetStretchBltMode(HDC dc, int mode);
PLATFORM_API int GetStretchBltMode(HDC dc);
PLATFORM_API int SetPolyFillMode(HDC dc, int mode);
PLATFORM_API BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
PLATFORM_API UINT SetTextAlign(HDC dc, UINT align);
PLATFORM_API UINT GetTextAlign(HDC dc);
PLATFORM_API BOOL GetCurrentPositionEx(HDC dc, POINT* position);

// Clipping, in logical coordinates except SelectClipRgn's region (device coordinates).
PLATFORM_API int SelectClipRgn(HDC dc, HRGN region);
PLATFORM_API int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
PLATFORM_API int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API int OffsetClipRgn(HDC dc, int dx, int dy);
PLATFORM_API int GetClipBox(HDC dc, RECT* rect);
// 1 and a copy when the DC has a clip region, 0 when it has none, -1 on error.
PLATFORM_API int GetClipRgn(HDC dc, HRGN region);
PLATFORM_API BOOL PtVisible(HDC dc, int x, int y);
PLATFORM_API BOOL RectVisible(HDC dc, const RECT* rect);

// Regions.
PLATFORM_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
PLATFORM_API HRGN CreateRectRgnIndirect(const RECT* rect);
PLATFORM_API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
PLATFORM_API HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width,
                                     int height);
PLATFORM_API HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
PLATFORM_API BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
PLATFORM_API int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
PLATFORM_API int OffsetRgn(HRGN region, int dx, int dy);
PLATFORM_API BOOL PtInRegion(HRGN region, int x, int y);
PLATFORM_API BOOL RectInRegion(HRGN region, const RECT* rect);
PLATFORM_API BOOL EqualRgn(HRGN first, HRGN second);
PLATFORM_API int GetRgnBox(HRGN region, RECT* rect);
PLATFORM_API BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
PLATFORM_API BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
PLATFORM_API BOOL PaintRgn(HDC dc, HRGN region);
PLATFORM_API BOOL InvertRgn(HDC dc, HRGN region);

// Lines and shapes.
PLATFORM_API BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
PLATFORM_API BOOL LineTo(HDC dc, int x, int y);
PLATFORM_API BOOL Polyline(HDC dc, const POINT* points, int count);
PLATFORM_API BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
// `polylines` polylines one after another in `points`, `counts` giving each one's length (at
// least 2).
PLATFORM_API BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts,
                               DWORD polylines);
PLATFORM_API BOOL Polygon(HDC dc, const POINT* points, int count);
PLATFORM_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
PLATFORM_API BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width,
                            int height);
PLATFORM_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
PLATFORM_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
PLATFORM_API BOOL InvertRect(HDC dc, const RECT* rect);
PLATFORM_API BOOL DrawFocusRect(HDC dc, const RECT* rect);
PLATFORM_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
PLATFORM_API BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
// Reads only from memory DCs; other DCs answer CLR_INVALID.
PLATFORM_API COLORREF GetPixel(HDC dc, int x, int y);

// Bitmaps and blits. A blit whose ROP cannot be composited fails (ERROR_NOT_SUPPORTED).
PLATFORM_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 or 32 bits per pixel; 1-bit rows are padded to 16 bits, their 1 bits are white.
PLATFORM_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                  const void* bits);
// 1-bit (with its two colours) or 32-bit (BI_RGB, either row order); the bits stay the
// caller's to write between GDI calls.
PLATFORM_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                      HANDLE section, DWORD offset);
PLATFORM_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                           BITMAPINFO* info, UINT usage);
PLATFORM_API int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX,
                               int sourceY, int sourceWidth, int sourceHeight, const void* bits,
                               const BITMAPINFO* info, UINT usage, DWORD rop);
PLATFORM_API BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source,
                         int sourceX, int sourceY, DWORD rop);
PLATFORM_API BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source,
                             int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                             DWORD rop);
PLATFORM_API BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

PLATFORM_API BOOL GdiFlush();

namespace standin {

// What tests count: GDI objects made and deleted since the process began, by object type
// (OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_REGION, ...; stock objects not counted), and the
// PolyPolyline calls that drew.
STANDIN_API long gdi_objects_made(DWORD type);
STANDIN_API long gdi_objects_deleted(DWORD type);
STANDIN_API long poly_polyline_calls();
// The drawings that wrote their pixels straight into an image surface, and a switch that sends
// every drawing through cairo instead, so that tests can compare the two.
STANDIN_API long direct_pixel_drawings();
STANDIN_API void set_direct_pixels(bool enabled);

}  // namespace standin
