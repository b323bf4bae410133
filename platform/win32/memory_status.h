#pragma once

// What the process learns of its memory: the available amounts GlobalMemoryStatusEx reports
// are the ones a test sets (by default the machine's physical memory and a 64-bit address
// space), and a test can make both calls fail with a given error.

#include <cstdint>

#include "platform/platform_api.h"
#include "platform/win32/windows_types.h"

using DWORDLONG = std::uint64_t;

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};

// FALSE with ERROR_INVALID_PARAMETER unless dwLength is the record's size.
PLATFORM_API BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
PLATFORM_API HANDLE GetCurrentProcess();
// (SIZE_T)-1 for both sizes trims the working set; nothing else is kept.
PLATFORM_API BOOL SetProcessWorkingSetSize(HANDLE process, SIZE_T minimum, SIZE_T maximum);

namespace standin {

STANDIN_API void set_available_virtual_memory(std::uint64_t bytes);
// Until called with 0, both calls fail with `error` as the last error.
STANDIN_API void fail_memory_calls(DWORD error);
// Back to the machine's figures, nothing failing.
STANDIN_API void reset_memory_status();

}  // namespace standin
