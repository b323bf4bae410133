#pragma once

// Global memory blocks: fixed blocks are their own address; movable blocks are handles that
// GlobalLock turns into an address, counting locks, and that GlobalReAlloc may move while
// unlocked.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null with ERROR_NOT_ENOUGH_MEMORY when the memory cannot be had.
PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
// Null (ERROR_NOT_LOCKED) for a locked movable block.
PLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T size, UINT flags);
PLATFORM_API LPVOID GlobalLock(HGLOBAL block);
// TRUE while locks remain; FALSE with ERROR_SUCCESS when the last lock went.
PLATFORM_API BOOL GlobalUnlock(HGLOBAL block);
PLATFORM_API SIZE_T GlobalSize(HGLOBAL block);
// Null when freed; the block itself when it is not one (ERROR_INVALID_HANDLE).
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);
PLATFORM_API HGLOBAL GlobalHandle(LPCVOID memory);
