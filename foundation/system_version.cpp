#include "foundation/system_version.h"

namespace VSK {
namespace {

SystemInfoCache AskSystem()
{
    SystemInfoCache cache{};
    GetSystemInfo(&cache.system);
    cache.version.dwOSVersionInfoSize = sizeof cache.version;
    GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&cache.version));
    cache.granularityMask = 0u - cache.system.dwAllocationGranularity;
    return cache;
}

} // namespace

const SystemInfoCache& GetSystemInfoCached()
{
    static const SystemInfoCache cache = AskSystem();
    return cache;
}

bool IsWindowsXPOrLater(const OSVERSIONINFOEXW& version)
{
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           (version.dwMajorVersion > 5 ||
            (version.dwMajorVersion == 5 && version.dwMinorVersion == 1));
}

bool IsWindowsVistaOrLater(const OSVERSIONINFOEXW& version)
{
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 6;
}

bool IsWindowsXPOrLater() { return IsWindowsXPOrLater(GetSystemInfoCached().version); }

bool IsWindowsVistaOrLater() { return IsWindowsVistaOrLater(GetSystemInfoCached().version); }

bool IsWindows8Point1OrGreater()
{
    OSVERSIONINFOEXW wanted{};
    wanted.dwOSVersionInfoSize = sizeof wanted;
    wanted.dwMajorVersion = 6;
    wanted.dwMinorVersion = 3;
    wanted.wServicePackMajor = 0;
    ULONGLONG conditions = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
    conditions = VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
    conditions = VerSetConditionMask(conditions, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                              conditions) != FALSE;
}

} // namespace VSK
