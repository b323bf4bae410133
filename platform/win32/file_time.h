#pragma once

// POSIX times as FILETIME: 100-nanosecond intervals since 1 January 1601 (UTC).

#include "platform/win32/windows_types.h"

#include <ctime>

namespace win32_detail {

// Times before 1601 give 0.
FILETIME filetime_from(const timespec& time);

}  // namespace win32_detail
