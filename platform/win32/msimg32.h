#pragma once

// The blends of msimg32: alpha blending, a transparent colour, and gradients.

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
constexpr ULONG GRADIENT_FILL_RECT_H = 0x00;
constexpr ULONG GRADIENT_FILL_RECT_V = 0x01;
constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x02;

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

using COLOR16 = USHORT;

struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};

struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};

// The source over the destination, its alpha premultiplied (AC_SRC_ALPHA) or ignored, times the
// constant alpha.
PLATFORM_API BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source,
                             int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                             BLENDFUNCTION blend);
// The source without the pixels of the transparent colour.
PLATFORM_API BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                 int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                 UINT transparent);
// Rectangles shaded left to right (RECT_H) or top to bottom (RECT_V) between their two corners'
// colours; triangles are not drawn here (FALSE, ERROR_NOT_SUPPORTED).
PLATFORM_API BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh,
                               ULONG meshCount, ULONG mode);
