#pragma once

// Points, sizes and rectangles, and the rectangle arithmetic of the window manager. A rectangle
// holds its left and top edges and leaves out its right and bottom ones.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

PLATFORM_API BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
PLATFORM_API BOOL SetRectEmpty(RECT* rect);
PLATFORM_API BOOL CopyRect(RECT* destination, const RECT* source);
// Empty when the width or the height is 0 or negative.
PLATFORM_API BOOL IsRectEmpty(const RECT* rect);
PLATFORM_API BOOL EqualRect(const RECT* first, const RECT* second);
PLATFORM_API BOOL OffsetRect(RECT* rect, int dx, int dy);
PLATFORM_API BOOL InflateRect(RECT* rect, int dx, int dy);
// An empty intersection sets the empty rectangle and answers FALSE.
PLATFORM_API BOOL IntersectRect(RECT* destination, const RECT* first, const RECT* second);
// An empty rectangle adds nothing; two empty ones give the empty rectangle (FALSE).
PLATFORM_API BOOL UnionRect(RECT* destination, const RECT* first, const RECT* second);
PLATFORM_API BOOL SubtractRect(RECT* destination, const RECT* first, const RECT* second);
PLATFORM_API BOOL PtInRect(const RECT* rect, POINT point);
// number × numerator / denominator rounded half away from zero, in 64 bits; -1 for a zero
// denominator or a result beyond 32 bits.
PLATFORM_API int MulDiv(int number, int numerator, int denominator);

inline constexpr WORD LOWORD(ULONG_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(ULONG_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline constexpr BYTE LOBYTE(ULONG_PTR value) { return static_cast<BYTE>(value & 0xFF); }
inline constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(low) & 0xFFFF) |
                                                  (static_cast<DWORD>(high) & 0xFFFF) << 16));
}
inline constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(low, high)));
}
inline constexpr LONG MAKELONG(int low, int high)
{
    return static_cast<LONG>(MAKELPARAM(low, high));
}
inline constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<SHORT>(LOWORD(value)); }
inline constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<SHORT>(HIWORD(value)); }
