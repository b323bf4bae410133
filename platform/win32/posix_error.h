#pragma once

// The Win32 error that a failed POSIX call's errno stands for.

#include "platform/win32/windows_types.h"

namespace win32_detail {

DWORD error_from_errno(int error_number);
// Sets the last error from errno; for the failure path of a BOOL function.
BOOL fail_with_errno();
// Sets the last error; for the failure path of a BOOL function.
BOOL fail_with(DWORD error);

}  // namespace win32_detail
