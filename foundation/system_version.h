#pragma once

#include "platform/win32/system_info.h"

namespace VSK {

struct SystemInfoCache {
    SYSTEM_INFO system;
    OSVERSIONINFOEXW version;
    // The negated allocation granularity: an address and'ed with it rounds down to a boundary.
    DWORD granularityMask;
};

// Asked of the system once.
const SystemInfoCache& GetSystemInfoCached();

bool IsWindowsXPOrLater();
bool IsWindowsVistaOrLater();
bool IsWindows8Point1OrGreater();

// The rules of the first two on a given version: NT and above 5 or exactly 5.1; NT and 6 on.
bool IsWindowsXPOrLater(const OSVERSIONINFOEXW& version);
bool IsWindowsVistaOrLater(const OSVERSIONINFOEXW& version);

} // namespace VSK
