#pragma once

// Image lists: equal-sized images kept in one list and drawn by index, transparent where their
// mask (or their alpha) says so.

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_class.h"

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

PLATFORM_API HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
PLATFORM_API BOOL ImageList_Destroy(HIMAGELIST list);
PLATFORM_API int ImageList_GetImageCount(HIMAGELIST list);
PLATFORM_API BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Adds as many images as the bitmap is wide; a monochrome mask marks with 1 what is transparent
// (lists with ILC_MASK). Answers the first new index, -1 on failure.
PLATFORM_API int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour become transparent.
PLATFORM_API int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Index -1 appends the icon.
PLATFORM_API int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
PLATFORM_API COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
// The background colour (CLR_NONE: transparent) fills under masked pixels unless
// ILD_TRANSPARENT.
PLATFORM_API BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
