#pragma once

// Wide file names as the UTF-8 paths of the POSIX calls.

#include <string>

#include "platform/win32/windows_types.h"

namespace win32_detail {

// False, with the last error set, for a null name (ERROR_INVALID_PARAMETER), an empty one
// (ERROR_PATH_NOT_FOUND) or one holding a unit that is no character (ERROR_INVALID_NAME:
// converting it would name another file).
bool posix_path(LPCWSTR name, std::string& path);

// What ENOENT on `path` means: ERROR_FILE_NOT_FOUND when its folder exists, else
// ERROR_PATH_NOT_FOUND.
DWORD missing_file_error(const std::string& path);

}  // namespace win32_detail
