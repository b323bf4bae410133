#pragma once

// The temporary folder and unique file names in it.

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

// The folder named by TMPDIR when that is an absolute path in UTF-8, else "/tmp/", always
// ending with '/'. Answers the units written without the terminator, or, when `size` units do
// not hold it and its terminator, the units needed (buffer untouched).
PLATFORM_API DWORD GetTempPathW(DWORD size, LPWSTR buffer);

// `folder` + up to three units of `prefix` + four hex digits + ".TMP" into `name` (MAX_PATH
// units). With `unique` 0 a free number is found and the file is created, empty, with mode
// 0600 and never over an existing file or link; else only the name is made from the low word
// of `unique`. Answers the number used; 0 on failure: ERROR_BUFFER_OVERFLOW (folder longer
// than MAX_PATH - 14), ERROR_FILE_EXISTS (every number taken), or the creation's error.
PLATFORM_API UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name);
