#pragma once

// Window classes: registered per module instance by name, or system classes that every
// process has ("Static", "Button", "#32770" and the others come with the class-library issue).

#include "platform/platform_api.h"
#include "platform/win32/messages.h"
#include "platform/win32/windows_types.h"

struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
using ATOM = WORD;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;
constexpr UINT CS_DROPSHADOW = 0x00020000;

constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;

constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_INDEX = 1413;

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// A background brush may be a system colour index + 1. cbSize must be sizeof(WNDCLASSEXW);
// a name taken by the same instance fails (ERROR_CLASS_ALREADY_EXISTS). Names compare without
// case.
PLATFORM_API ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
PLATFORM_API ATOM RegisterClassW(const WNDCLASSW* windowClass);
// Fails while windows of the class exist (ERROR_CLASS_HAS_WINDOWS).
PLATFORM_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
PLATFORM_API BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* info);
PLATFORM_API int GetClassNameW(HWND window, LPWSTR name, int size);
PLATFORM_API ULONG_PTR GetClassLongPtrW(HWND window, int index);
PLATFORM_API ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value);
