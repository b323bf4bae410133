#pragma once

// Icons and images: the system icons (our own drawings, at any size) and bitmaps from RT_BITMAP
// resources. An icon is a 32-bit image with alpha.

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"
#include "platform/win32/resource.h"
#include "platform/win32/window_class.h"

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_INFORMATION IDI_ASTERISK

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

// The system icons at 32 × 32, one handle each for the process.
PLATFORM_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// IMAGE_ICON: a system icon (null instance) at the size asked (0: the system's size); shared
// with LR_SHARED. IMAGE_BITMAP: an RT_BITMAP resource of 1, 4, 8, 24 or 32 bits as a 32-bit
// bitmap. Files are not read here (ERROR_NOT_SUPPORTED).
PLATFORM_API HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                               UINT flags);
PLATFORM_API HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// A width or height of 0 takes the icon's own (or the system's with DI_DEFAULTSIZE).
PLATFORM_API BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                             HBRUSH flicker, UINT flags);
PLATFORM_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// A shared icon stays.
PLATFORM_API BOOL DestroyIcon(HICON icon);
