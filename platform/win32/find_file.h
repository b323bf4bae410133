#pragma once

// Looking up one file by name, as FindFirstFileW does for a name without wildcards.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};

// The entry of the file or folder `name` names: its last component as spelled on disk (names
// are case-sensitive here, so as given), attributes, times and size. Wildcards are not
// offered (ERROR_NOT_SUPPORTED); a missing entry gives ERROR_FILE_NOT_FOUND, or
// ERROR_PATH_NOT_FOUND when its folder is missing. The handle is closed with FindClose.
PLATFORM_API HANDLE FindFirstFileW(LPCWSTR name, WIN32_FIND_DATAW* data);
PLATFORM_API BOOL FindClose(HANDLE search);
